#pragma once
// The colour scheme of a built floor. The wall colour stays readable in the
// colour of cell (0, 0), a frame wall: 7 grey, 15 snowy, 3 icy.

#include "core/floor.h"

enum class FloorPalette : int {
    Random = -1,  // icy 2 times in 9, snowy 3 in 9, grey 4 in 9
    Grey = 0,     // walls 7, floor 15
    Snowy = 1,    // walls 15, floor 15
    Icy = 2,      // walls 3, floor 11
};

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

// The wall colours of the palettes, as cell (0, 0) holds them.
constexpr std::uint16_t GreyWalls = 7;
constexpr std::uint16_t SnowyWalls = 15;
constexpr std::uint16_t IcyWalls = 3;

// The colour of an iceblock that an event, a trap or a skill makes on a built
// floor: 15 on grey and snowy floors, 11 on icy ones; a floor of any other
// wall colour keeps the cell's own colour.
std::uint16_t newIceblockColour(const Floor& floor, std::uint16_t cellColour);
// The colour of a cell made plain floor again: 11 on icy floors, 15 elsewhere.
std::uint16_t plainFloorColour(const Floor& floor);

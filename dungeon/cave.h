#pragma once
// The cave builder: random noise smoothed by a cellular automaton, kept only
// when its share of open floor lies in a narrow band and every open cell is
// connected. Its operations are members of Floor (core/floor.h).

#include "core/floor.h"

// The accepted band of open / closed cells, both ends included.
constexpr double CaveOpenRatioLow = 0.765;
constexpr double CaveOpenRatioHigh = 0.79;

// One smoothing pass over the inner cells (x 1..78, y 1..17), reading the
// cells as they were before the pass: a cell becomes '.' when at most 4 cells
// of its 3 x 3 block and at least 3 of its 5 x 5 block without the corners
// are not '.' (cells off the map not counted); otherwise '#'. The frame is
// left as it is.
void smoothCave(Floor& floor);

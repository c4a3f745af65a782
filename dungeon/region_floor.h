#pragma once
// The region builder: from one room it grows regions one at a time, each a
// chain of straight corridor segments ending in a room, drawn in a work grid
// with a letter per segment and kept only when it touches the old floor at
// its starting wall spot and nowhere else. Its operations are members of
// Floor (core/floor.h).

#include "core/floor.h"

struct LayoutGrid;

// Candidates rejected in a row before the region growth ends.
constexpr int RegionRetries = 2000;

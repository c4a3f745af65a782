#pragma once
// Demon floors: the last floor of every block of seven is laid from one of
// two fixed layouts. Floor::stampLayoutRow is declared with the floor
// (core/floor.h).

#include "core/floor.h"

struct DemonLayout {
    int floorIndex;
    char variant;  // 'A' or 'B'
    const char* rows[MapHeight];
};

constexpr int DemonLayoutCount = 10;
extern const DemonLayout demonLayouts[DemonLayoutCount];

// Whether the floor is a demon floor: the last of a block of seven.
inline bool isDemonFloor(int floorIndex) { return floorIndex % 7 == 6; }

// The layout of the floor and variant, or null.
const DemonLayout* findDemonLayout(int floorIndex, char variant);

// Lays the whole demon floor 6, 13, 20, 27 or 34; any other index does
// nothing.
void layDemonFloor(int floorIndex);

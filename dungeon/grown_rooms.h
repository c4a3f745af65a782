#pragma once
// The grown-room builder: from a 3 x 3 room it grows chains of one-cell
// corridors, each turning 90 degrees from the last, out of wall spots beside
// the floor; a chain ends in a 3 x 3 room or breaks into existing floor.
// Its operations are members of Floor (core/floor.h).

#include <cstdint>

#include "core/floor.h"
#include "dungeon/layout.h"

// Results of Floor::attachFeature.
constexpr int AttachDone = 1;
constexpr int AttachFailed = 0;
constexpr int AttachBrokeThrough = -50;
constexpr int AttachGaveUp = -1;  // the direction search reached its bound

// Chains rejected in a row before growth ends.
constexpr int GrownRoomFailureLimit = 2000;
// The least open / closed share of the left and right 32 columns.
constexpr double GrownRoomBalance = 0.175;

// Floor::findFeatureWallSpot with the counts of the floor: the same draws
// and the same answer.
bool findFeatureWallSpotCounted(const Floor& floor, const OpenCellCounts& counts, MapSpot& spot);
// Floor::attachFeature reading the floor's open cells from its counts.
int attachFeatureCounted(Floor& floor, const OpenCellCounts& counts, MapSpot& spot, LayoutGrid& grid, int type);

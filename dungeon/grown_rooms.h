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

// The number of '.' cells in the 3 x 3 and 5 x 5 blocks around every cell,
// kept up to date as cells open, and whether each cell is a wall spot a
// chain may grow from ('#' with exactly 3 and 5 open cells around), so that
// the spot search tests a cell in one look-up. Cells off the map count as
// not open.
struct OpenCellCounts {
    std::uint8_t near[LayoutCells];
    std::uint8_t wide[LayoutCells];
    std::uint8_t featureSpot[LayoutCells];

    void recount(const Floor& floor);
    // The cell (x, y) of the floor has just become '.'.
    void opened(const Floor& floor, int x, int y);
};

// Floor::findFeatureWallSpot with the counts of the floor: the same draws
// and the same answer.
bool findFeatureWallSpotCounted(const Floor& floor, const OpenCellCounts& counts, MapSpot& spot);

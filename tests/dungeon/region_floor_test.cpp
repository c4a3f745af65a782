/*
 * Tests how a new region is drafted on a letter grid and judged before it joins an existing floor.
 * Corridors and a room are carved with rising letters, starting at a wall beside old floor, and
 * validateRegionGrid then accepts or rejects the draft. The floor's generatorScratch carries the
 * direction of the last corridor into the next carving step, so the order of calls matters. Other
 * tests cover the placing of iceblocks and the bound on searches that cannot succeed.
 */
#include "dungeon/region_floor.h"

#include <functional>

#include "dungeon/layout.h"
#include "tests/dungeon/layout_fixture.h"

namespace region_floor_tests {

using namespace layout_test;

class RegionFloor : public LayoutTest {};

// One draft and its verdict: draw prepares both the old floor and the grid, and start is the only
// spot where a letter may touch old floor.
struct GridCase {
    const char* name;
    std::function<void(Floor&, LayoutGrid&)> draw;
    MapSpot start;
    bool valid;
};

// Old floor: a room at columns 5..9, rows 3..7. A region starts at (10, 5):
// a corridor 'a' east to (15, 5) and a room 'b' at columns 16..18.
void baseRegion(Floor& floor, LayoutGrid& grid) {
    // The room must be painted before the copy, since the grid learns of the old floor only
    // through copyFrom.
    paint(floor, 5, 3, 5, 5, '.');
    grid.copyFrom(floor);
    carveGridLine(East, 6, 10, 5, grid, 'a');
    for (int x = 16; x <= 18; ++x)
        for (int y = 4; y <= 6; ++y) grid.set(x, y, 'b');
}

const GridCase gridCases[] = {
    {"a region that meets the old floor only at its start", baseRegion, {10, 5}, true},
    {"a letter on the frame",
     [](Floor& f, LayoutGrid& g) {
         baseRegion(f, g);
         g.set(79, 12, 'b');
     },
     {10, 5}, false},
    {"old floor beside a letter that is not the start",
     [](Floor& f, LayoutGrid& g) {
         baseRegion(f, g);
         // This cell touches the old room at (9, 4), and the exemption covers the start spot
         // alone.
         g.set(10, 4, 'a');
     },
     {10, 5}, false},
    {"old floor beside the start spot only", baseRegion, {10, 5}, true},
    {"the same grid judged from another start", baseRegion, {11, 5}, false},
    {"three cells of the next letter",
     [](Floor&, LayoutGrid& g) {
         g.fill('#');
         // The limits differ by direction: a cell may have three neighbours of the next letter but
         // only two of the previous one. Diagonals count, as the cell at (19, 11) below shows by
         // turning the verdict.
         g.set(20, 10, 'a');
         g.set(21, 9, 'b');
         g.set(21, 10, 'b');
         g.set(21, 11, 'b');
     },
     {0, 0}, true},
    {"four cells of the next letter",
     [](Floor&, LayoutGrid& g) {
         g.fill('#');
         g.set(20, 10, 'a');
         g.set(21, 9, 'b');
         g.set(21, 10, 'b');
         g.set(21, 11, 'b');
         g.set(20, 11, 'b');
     },
     {0, 0}, false},
    {"two cells of the previous letter",
     [](Floor&, LayoutGrid& g) {
         g.fill('#');
         g.set(20, 10, 'd');
         g.set(19, 9, 'c');
         g.set(19, 10, 'c');
     },
     {0, 0}, true},
    {"three cells of the previous letter",
     [](Floor&, LayoutGrid& g) {
         g.fill('#');
         g.set(20, 10, 'd');
         g.set(19, 9, 'c');
         g.set(19, 10, 'c');
         g.set(19, 11, 'c');
     },
     {0, 0}, false},
    {"a single letter cell",
     [](Floor&, LayoutGrid& g) {
         g.fill('#');
         g.set(30, 9, 'a');
     },
     {0, 0}, false},
    {"a single letter cell on the start spot",
     [](Floor&, LayoutGrid& g) {
         g.fill('#');
         g.set(30, 9, 'a');
     },
     {30, 9}, false},
    {"no letter at all", [](Floor&, LayoutGrid& g) { g.fill('#'); }, {0, 0}, true},
};

TEST_F(RegionFloor, ValidateRegionGridCases) {
    for (const auto& c : gridCases) {
        SCOPED_TRACE(c.name);
        auto floor = std::make_unique<Floor>();
        LayoutGrid grid;
        grid.fill('#');
        c.draw(*floor, grid);
        EXPECT_EQ(floor->validateRegionGrid(grid, c.start.x, c.start.y), c.valid);
        // A grid whose letters are not all recorded is scanned whole, with
        // the same verdict.
        LayoutGrid scanned;
        // Filling with 'z' makes the grid lose track of its letters, and it stays that way after
        // all cells are overwritten. Both grids then hold the same glyphs but are judged by
        // different routes.
        scanned.fill('z');
        // Glyphs are stored column by column: index 195 is 10 * 19 + 5, the cell (10, 5).
        for (int i = 0; i < LayoutCells; ++i) scanned.set(i / MapHeight, i % MapHeight, grid.glyphs[i]);
        ASSERT_FALSE(scanned.lettersTracked());
        EXPECT_EQ(floor->validateRegionGrid(scanned, c.start.x, c.start.y), c.valid);
    }
}

TEST_F(RegionFloor, QuickValidationAgreesWithTheWholeScanOnRealCandidates) {
    int accepted = 0;
    for (int seed = 1; seed <= 300; ++seed) {
        rng.seed(static_cast<std::uint32_t>(seed));
        auto floor = std::make_unique<Floor>();
        paint(*floor, 30, 7, 5, 4, '.');
        LayoutGrid grid;
        grid.copyFrom(*floor);
        MapSpot start;
        ASSERT_TRUE(floor->randomWallBesideFloor(start));
        // digGridCorridor moves its spot on to the end of the corridor, so the start is kept apart
        // for the validation.
        MapSpot spot = start;
        ASSERT_TRUE(floor->digGridCorridor(spot, grid, 'a'));
        int segments = rng.below(4);
        // Letters rise by one per corridor: with two extra segments the corridors are 'a', 'b',
        // 'c' and the room gets 'd'.
        for (int k = 0; k < segments; ++k) ASSERT_TRUE(floor->digGridCorridor(spot, grid, static_cast<char>('b' + k)));
        if (spot.x > 75 || spot.y > 14) continue;  // the builder keeps rooms off the right and bottom edges
        ASSERT_TRUE(floor->carveGridRoom(spot.x, spot.y, grid, static_cast<char>('b' + segments)));
        LayoutGrid scanned;
        scanned.fill('z');
        for (int i = 0; i < LayoutCells; ++i) scanned.set(i / MapHeight, i % MapHeight, grid.glyphs[i]);
        bool quick = floor->validateRegionGrid(grid, start.x, start.y);
        EXPECT_EQ(quick, floor->validateRegionGrid(scanned, start.x, start.y)) << "seed " << seed;
        accepted += quick;
    }
    // Agreement would mean little if both routes rejected everything, so some drafts must have
    // passed.
    EXPECT_GT(accepted, 0);
}

TEST_F(RegionFloor, DigGridCorridorNeverTurnsBack) {
    // After a corridor north, a drawn south is drawn again.
    auto floor = std::make_unique<Floor>();
    floor->generatorScratch = North;
    LayoutGrid grid;
    grid.fill('#');
    MapSpot spot{40, 9};
    // A length is the draw plus 5 and comes before the direction, where 1 is south and 0 north.
    ScriptedDraws script{2, 1, 0, 0};  // length 7 south (reverse), then length 5 north
    ASSERT_TRUE(floor->digGridCorridor(spot, grid, 'a'));
    EXPECT_TRUE(script.drawsUsedUp());
    // Rows 9 down to 5 are carved and the spot ends one step beyond, on the cell where the next
    // piece begins.
    EXPECT_EQ(spot, (MapSpot{40, 4}));
    EXPECT_EQ(floor->generatorScratch, North);
    for (int y = 5; y <= 9; ++y) EXPECT_EQ(grid.get(40, y), 'a');

    rng.seed(11);
    for (int i = 0; i < 2000; ++i) {
        // The direction left by the previous call is read first, because the call overwrites it.
        int before = floor->generatorScratch;
        MapSpot s{10 + i % 60, 3 + i % 13};
        ASSERT_TRUE(floor->digGridCorridor(s, grid, 'a'));
        EXPECT_NE(floor->generatorScratch, reverseOf(before));
    }
}

TEST_F(RegionFloor, DigGridCorridorStaysInItsSafeArea) {
    // Near the top-left corner north and west never fit.
    auto floor = std::make_unique<Floor>();
    LayoutGrid grid;
    grid.fill('#');
    rng.seed(5);
    for (int i = 0; i < 500; ++i) {
        // Even the shortest corridor, 5 cells, would leave the map from here going north or west.
        MapSpot spot{3, 3};
        ASSERT_TRUE(floor->digGridCorridor(spot, grid, 'a'));
        EXPECT_TRUE(floor->generatorScratch == South || floor->generatorScratch == East);
        EXPECT_LT(spot.y, 18);
        EXPECT_LT(spot.x, 79);
        // Forgets the direction, so that each round starts without a reverse to avoid.
        floor->generatorScratch = 0;
    }
}

TEST_F(RegionFloor, CarveGridRoomWritesOverRockAndThePreviousLetterOnly) {
    auto floor = std::make_unique<Floor>();
    // The room grows away from the corridor: entered eastward at (20, 6), it spans columns 20 to
    // 23, and an offset of 1 puts its top row at 5.
    floor->generatorScratch = East;
    LayoutGrid grid;
    grid.fill('#');
    grid.set(21, 6, 'b');
    grid.set(22, 6, 'a');
    grid.set(23, 6, '.');
    // 4 x 3 room, offY 1: columns 20..23, rows 5..7; r 7, r2 7: no pillars.
    ScriptedDraws script{1, 0, 1, 7, 7};
    ASSERT_TRUE(floor->carveGridRoom(20, 6, grid, 'c'));
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(grid.get(20, 5), 'c');
    EXPECT_EQ(grid.get(21, 6), 'c');
    // The letter before 'c' is 'b', so the 'b' cell was taken over while 'a', two back, and the
    // old floor stay.
    EXPECT_EQ(grid.get(22, 6), 'a');
    EXPECT_EQ(grid.get(23, 6), '.');
    EXPECT_EQ(grid.get(23, 7), 'c');
    EXPECT_EQ(grid.get(24, 6), '#');
}

TEST_F(RegionFloor, PlaceMarkedIceblocksSkipsEveryFifthAndStopsAfterTheNineteenth) {
    // 25 straight one-cell passages, each a marked candidate with exactly
    // three open cells around it, plus a bend before them that is a
    // candidate but no straight passage and so counts for nothing.
    auto floor = std::make_unique<Floor>();
    paint(*floor, 2, 2, 1, 2, '.');
    paint(*floor, 3, 3, 1, 1, '.');
    floor->at(2, 3).iceblockCandidate = 1;
    std::vector<MapSpot> marked;
    // Rows 14 and 16 still have rock between them, so neither passage adds open cells around the
    // other's candidates.
    for (int y : {2, 6, 10, 14, 16}) {
        paint(*floor, 5, y, 70, 1, '.');
        for (int x = 10; x <= 70; x += 15) {
            floor->at(x, y).iceblockCandidate = 1;
            marked.push_back({x, y});
        }
    }
    ASSERT_EQ(marked.size(), 25u);
    floor->placeMarkedIceblocks();
    EXPECT_EQ(floor->at(2, 3).glyph, '.');
    for (int i = 0; i < 25; ++i) {
        int n = i + 1;
        // Candidates count row by row from 1. Of the first 19, numbers 5, 10 and 15 are skipped,
        // which leaves the 16 iceblocks counted below.
        bool iceblock = n <= 19 && n % 5 != 0;
        EXPECT_EQ(floor->at(marked[i].x, marked[i].y).glyph, iceblock ? '\'' : '.') << "candidate " << n;
    }
    EXPECT_EQ(countGlyph(*floor, '\''), 16);
}

}  // namespace region_floor_tests

namespace region_floor_tests {

TEST_F(RegionFloor, ARoomThatCanNeverFitGivesUpInsteadOfHanging) {
    // After a corridor east, a room at column 78 can never end within
    // column 78: the redraws stop at their bound.
    layoutLimits.searchTries = 1000;
    auto floor = std::make_unique<Floor>();
    floor->generatorScratch = East;
    LayoutGrid grid;
    grid.fill('#');
    EXPECT_FALSE(floor->carveGridRoom(78, 9, grid, 'c'));
    // Giving up must leave no trace: the grid is still solid rock, with no half-carved room in it.
    EXPECT_EQ(std::count(grid.glyphs, grid.glyphs + LayoutCells, '#'), LayoutCells);
}

}  // namespace region_floor_tests

/*
 * Checks the small steps that floor builders use: drawing directions, making rooms and pillars,
 * carving lines in a grid, copying it to the cells, choosing stairs and wall spots, and counting
 * open cells. Where random answers are scripted, drawsUsedUp() proves the number of draws as well
 * as the result. The searches run over many draws, or on floors with one fitting cell or none.
 * Where two routes should agree, such as pillars on a floor and in a grid, or masks and plain
 * counting, both get the same input.
 */
#include "dungeon/layout.h"

#include <algorithm>
#include <set>
#include <utility>

#include "tests/dungeon/layout_fixture.h"

namespace layout_tests {

using namespace layout_test;

using Offsets = std::set<std::pair<int, int>>;

// pillars holds offsets from the room's top left corner. draws holds the answers in the order they
// are taken; an empty list means that the size must draw nothing.
struct PillarCase {
    const char* name;
    int w;
    int h;
    std::initializer_list<int> draws;
    Offsets pillars;
};

// A 4x4 room draws for (1, 1), (2, 2), (2, 1) and (1, 2) in turn, and an answer other than 0 sets
// a pillar. For 4x5 and 5x4 a first answer of 0 takes the first pattern; otherwise a second answer
// picks one of the other two. A 5x5 room draws its shape once.
const PillarCase pillarCases[] = {
    {"3x3", 3, 3, {}, {{1, 1}}},
    {"3x4", 3, 4, {}, {{1, 1}, {1, 2}}},
    {"4x3", 4, 3, {}, {{1, 1}, {2, 1}}},
    {"4x4 first only", 4, 4, {1, 0, 0, 0}, {{1, 1}}},
    {"4x4 second only", 4, 4, {0, 2, 0, 0}, {{2, 2}}},
    {"4x4 third only", 4, 4, {0, 0, 1, 0}, {{2, 1}}},
    {"4x4 fourth only", 4, 4, {0, 0, 0, 2}, {{1, 2}}},
    {"4x4 none", 4, 4, {0, 0, 0, 0}, {}},
    {"4x5 first", 4, 5, {0}, {{1, 1}, {2, 1}, {1, 3}, {2, 3}}},
    {"4x5 second", 4, 5, {1, 0}, {{1, 1}, {1, 2}, {2, 2}, {2, 3}}},
    {"4x5 third", 4, 5, {1, 1}, {{2, 1}, {1, 2}, {2, 2}, {1, 3}}},
    {"5x4 first", 5, 4, {0}, {{1, 1}, {1, 2}, {3, 1}, {3, 2}}},
    {"5x4 second", 5, 4, {1, 0}, {{1, 1}, {2, 2}, {2, 1}, {3, 2}}},
    {"5x4 third", 5, 4, {1, 1}, {{1, 2}, {2, 2}, {2, 1}, {3, 1}}},
    {"5x5 shape 0", 5, 5, {0}, {{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}}},
    {"5x5 shape 1", 5, 5, {1}, {{1, 1}, {3, 3}, {1, 3}, {3, 1}}},
    {"5x5 shape 2", 5, 5, {2}, {{1, 1}, {1, 2}, {3, 2}, {3, 3}}},
    {"5x5 shape 3", 5, 5, {3}, {{1, 1}, {2, 1}, {2, 3}, {3, 3}}},
    {"5x5 shape 4", 5, 5, {4}, {{1, 1}, {3, 3}, {1, 2}, {1, 3}, {3, 1}, {3, 2}}},
    {"5x5 shape 5", 5, 5, {5}, {{1, 1}, {3, 3}, {2, 1}, {3, 1}, {1, 3}, {2, 3}}},
    {"6x6 none", 6, 6, {}, {}},
    {"3x5 none", 3, 5, {}, {}},
};

class LayoutPrimitives : public LayoutTest {};

TEST_F(LayoutPrimitives, RandomCarveDirectionMapsDrawsToNorthSouthEastWest) {
    // The codes do not rise with the draws: 2 gives East, which is 5, and 3 gives West, which is
    // 4.
    ScriptedDraws script{0, 1, 2, 3};
    EXPECT_EQ(randomCarveDirection(), 2);
    EXPECT_EQ(randomCarveDirection(), 3);
    EXPECT_EQ(randomCarveDirection(), 5);
    EXPECT_EQ(randomCarveDirection(), 4);
    EXPECT_TRUE(script.drawsUsedUp());
}

TEST_F(LayoutPrimitives, PillarPatternsOnTheFloorAndInTheGrid) {
    const int left = 30;
    const int top = 6;
    for (const auto& c : pillarCases) {
        SCOPED_TRACE(c.name);
        {
            auto floor = std::make_unique<Floor>();
            paint(*floor, left, top, c.w, c.h, '.');
            ScriptedDraws script(c.draws);
            addRoomPillarsAlt(*floor, left, top, c.w, c.h);
            EXPECT_TRUE(script.drawsUsedUp());
            Offsets found;
            for (int i = 0; i < c.w; ++i)
                for (int j = 0; j < c.h; ++j)
                    if (floor->at(left + i, top + j).glyph == '#') found.insert({i, j});
            EXPECT_EQ(found, c.pillars);
            // The whole floor is counted, so a cell opened outside the room shows up: a 4x5 room
            // with four pillars must leave 16.
            EXPECT_EQ(countGlyph(*floor, '.'), c.w * c.h - static_cast<int>(c.pillars.size()));
        }
        {
            LayoutGrid grid;
            // Unlike the floor above, the grid starts open everywhere, so a pillar written outside
            // the room raises walls and fails the count.
            grid.fill('.');
            ScriptedDraws script(c.draws);
            addRoomPillars(left, top, c.w, c.h, grid);
            EXPECT_TRUE(script.drawsUsedUp());
            Offsets found;
            int walls = 0;
            for (int i = 0; i < LayoutCells; ++i) walls += grid.glyphs[i] == '#';
            for (int i = 0; i < c.w; ++i)
                for (int j = 0; j < c.h; ++j)
                    if (grid.get(left + i, top + j) == '#') found.insert({i, j});
            EXPECT_EQ(found, c.pillars);
            EXPECT_EQ(walls, static_cast<int>(c.pillars.size()));
        }
    }
}

TEST_F(LayoutPrimitives, CarveRoomCheckerboardOnlyForLargeRoomsThatAreNotPlain) {
    {
        SCOPED_TRACE("5x5, not plain, r = 0: iceblock room");
        auto floor = std::make_unique<Floor>();
        ScriptedDraws script{0};
        floor->carveRoom(10, 4, 5, 5, false);
        EXPECT_TRUE(script.drawsUsedUp());  // no below(50) after the iceblock room
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                // Iceblocks keep one cell away from the room's edge and stand where i + j is even:
                // (1, 1), (1, 3), (2, 2), (3, 1) and (3, 3).
                bool inner = i >= 1 && i <= 3 && j >= 1 && j <= 3;
                char expected = inner && (i + j) % 2 == 0 ? '\'' : '.';
                EXPECT_EQ(floor->at(10 + i, 4 + j).glyph, expected) << i << "," << j;
            }
        }
        EXPECT_EQ(countGlyph(*floor, '.') + countGlyph(*floor, '\''), 25);
    }
    {
        SCOPED_TRACE("5x5, plain, r = 0: still draws below(50), which here adds pillars");
        auto floor = std::make_unique<Floor>();
        // The answers are r = 0, then 0 from below(50) for pillars, then shape 1 of the 5x5
        // patterns with four pillars. Offset (1, 1) from (10, 4) is the cell (11, 5).
        ScriptedDraws script{0, 0, 1};
        floor->carveRoom(10, 4, 5, 5, true);
        EXPECT_TRUE(script.drawsUsedUp());
        EXPECT_EQ(countGlyph(*floor, '\''), 0);
        EXPECT_EQ(countGlyph(*floor, '.'), 25 - 4);
        EXPECT_EQ(floor->at(11, 5).glyph, '#');
    }
    {
        SCOPED_TRACE("plain, r = 0, r2 = 7: all open");
        auto floor = std::make_unique<Floor>();
        ScriptedDraws script{0, 7};
        floor->carveRoom(10, 4, 6, 5, true);
        EXPECT_TRUE(script.drawsUsedUp());
        EXPECT_EQ(countGlyph(*floor, '.'), 30);
    }
    {
        SCOPED_TRACE("4 x 6, not plain, r = 0: too narrow for the checkerboard");
        auto floor = std::make_unique<Floor>();
        // The second answer must be taken: a room too narrow for iceblocks still goes on to
        // below(50).
        ScriptedDraws script{0, 3};
        floor->carveRoom(10, 4, 4, 6, false);
        EXPECT_TRUE(script.drawsUsedUp());
        EXPECT_EQ(countGlyph(*floor, '.'), 24);
    }
    {
        SCOPED_TRACE("6 x 6 with r2 = 0: no pattern for that size");
        auto floor = std::make_unique<Floor>();
        // r = 5 passes the iceblocks by and r2 = 0 asks for pillars, but 6 x 6 has no pattern and
        // takes no third draw.
        ScriptedDraws script{5, 0};
        floor->carveRoom(10, 4, 6, 6, false);
        EXPECT_TRUE(script.drawsUsedUp());
        EXPECT_EQ(countGlyph(*floor, '.'), 36);
    }
}

TEST_F(LayoutPrimitives, CarveGridLineWritesOnlyOverRockAndReturnsTheFullEnd) {
    LayoutGrid grid;
    grid.fill('#');
    grid.set(12, 5, '.');
    grid.set(13, 5, 'a');
    // The line covers columns 10 to 15. The '.' and the 'a' count towards its length but keep
    // their glyphs. The returned spot is the first cell after the line and is not written.
    MapSpot end = carveGridLine(East, 6, 10, 5, grid, 'b');
    EXPECT_EQ(end, (MapSpot{16, 5}));
    EXPECT_EQ(grid.get(10, 5), 'b');
    EXPECT_EQ(grid.get(11, 5), 'b');
    EXPECT_EQ(grid.get(12, 5), '.');
    EXPECT_EQ(grid.get(13, 5), 'a');
    EXPECT_EQ(grid.get(15, 5), 'b');
    EXPECT_EQ(grid.get(16, 5), '#');

    EXPECT_EQ(carveGridLine(North, 3, 20, 10, grid, 'c'), (MapSpot{20, 7}));
    EXPECT_EQ(grid.get(20, 8), 'c');
    EXPECT_EQ(grid.get(20, 7), '#');

    for (int length : {0, -3}) {
        LayoutGrid untouched;
        untouched.fill('#');
        EXPECT_EQ(carveGridLine(South, length, 30, 9, untouched, 'x'), (MapSpot{30, 9}));
        EXPECT_EQ(std::count(untouched.glyphs, untouched.glyphs + LayoutCells, '#'), LayoutCells);
    }
    // A line that runs off the map writes nothing outside it.
    LayoutGrid edge;
    edge.fill('#');
    // Columns 1 and 0 are on the map, -1 to -3 are not. The end is still 1 - 5 = -4, so a caller
    // has to test it before using it as a cell.
    EXPECT_EQ(carveGridLine(West, 5, 1, 3, edge, 'x'), (MapSpot{-4, 3}));
    EXPECT_EQ(edge.get(0, 3), 'x');
}

TEST_F(LayoutPrimitives, CopyGridToCellsOpensEveryLetter) {
    auto floor = std::make_unique<Floor>();
    floor->at(1, 1).glyph = '.';
    LayoutGrid grid;
    grid.copyFrom(*floor);
    grid.set(5, 5, 'a');
    grid.set(6, 5, 'k');
    grid.set(7, 5, 'x');
    grid.set(8, 5, '\'');
    grid.set(1, 1, '#');  // rock in the grid never closes floor
    // The letters and the '\'' all become plain floor. With (1, 1), which was open before, that
    // makes five cells.
    floor->copyGridToCells(grid);
    for (int x : {5, 6, 7, 8}) EXPECT_EQ(floor->at(x, 5).glyph, '.');
    EXPECT_EQ(floor->at(1, 1).glyph, '.');
    EXPECT_EQ(countGlyph(*floor, '.'), 5);
}

TEST_F(LayoutPrimitives, StairsUseTheOnlyQualifyingCell) {
    // A 3 x 3 hall: only its centre has eight open cells around it.
    auto floor = std::make_unique<Floor>();
    paint(*floor, 40, 8, 3, 3, '.');
    paint(*floor, 10, 3, 2, 9, '.');  // wide corridor: at most six open around
    // 2 asks for the up stairs '<'; the next test passes 3 for '>'.
    ASSERT_TRUE(floor->placeStairs(2));
    EXPECT_EQ(floor->at(41, 9).glyph, '<');
    EXPECT_EQ(countGlyph(*floor, '<'), 1);
}

TEST_F(LayoutPrimitives, DownStairsKeepOutOfTheSevenBySevenAroundUpStairs) {
    for (int seed = 1; seed <= 40; ++seed) {
        rng.seed(static_cast<std::uint32_t>(seed));
        auto floor = std::make_unique<Floor>();
        paint(*floor, 30, 4, 14, 10, '.');
        // This bars columns 31 to 37 in rows 5 to 11. The room reaches column 43 and row 13, so
        // fitting cells remain.
        floor->at(34, 8).glyph = '<';
        ASSERT_TRUE(floor->placeStairs(3));
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                if (floor->at(x, y).glyph != '>') continue;
                EXPECT_FALSE(std::abs(x - 34) <= 3 && std::abs(y - 8) <= 3) << x << "," << y;
            }
        }
    }
    // The only hall cell far enough from '<' is used.
    auto floor = std::make_unique<Floor>();
    // With the next block this makes a 6 by 3 hall, whose centres are columns 31 to 34 of row 6,
    // none more than 3 from '<' at (31, 6). Only (51, 6) is left.
    paint(*floor, 30, 5, 3, 3, '.');
    paint(*floor, 33, 5, 3, 3, '.');  // its centres all lie within 3 of '<'
    paint(*floor, 50, 5, 3, 3, '.');
    floor->at(31, 6).glyph = '<';
    ASSERT_TRUE(floor->placeStairs(3));
    EXPECT_EQ(floor->at(51, 6).glyph, '>');
}

TEST_F(LayoutPrimitives, SearchesWithoutAQualifyingCellGiveUpAtTheirBound) {
    // Solid rock has no fitting cell, so this bound is what ends both searches.
    layoutLimits.searchTries = 5000;
    auto floor = std::make_unique<Floor>();
    MapSpot spot{-7, -7};
    EXPECT_FALSE(floor->placeStairs(2));
    EXPECT_FALSE(floor->randomWallBesideFloor(spot));
    EXPECT_EQ(spot, (MapSpot{-7, -7}));
    EXPECT_EQ(countGlyph(*floor, '#'), LayoutCells);
}

TEST_F(LayoutPrimitives, WallSpotsNextToTheFrameReadNothingOffTheMap) {
    // Open floor on column 1 and row 1: the searches may pick spots on
    // column 0 and row 0, whose blocks reach past the map.
    auto floor = std::make_unique<Floor>();
    paint(*floor, 1, 1, 1, 17, '.');
    paint(*floor, 1, 1, 78, 1, '.');
    for (int i = 0; i < 200; ++i) {
        MapSpot spot;
        ASSERT_TRUE(floor->randomWallBesideFloor(spot));
        EXPECT_EQ(floor->at(spot.x, spot.y).glyph, '#');
        EXPECT_GE(countOpenAround(*floor, spot.x, spot.y, 1), 3);
    }
    // A rectangle that leaves the map gives 1 whatever it holds: the first crosses four '.' of
    // column 1, the third none. The last one lies on the map and holds only rock.
    EXPECT_EQ(floor->countFloorInRect(-1, 3, 5, 4), 1);
    EXPECT_EQ(floor->countFloorInRect(3, -1, 4, 5), 1);
    EXPECT_EQ(floor->countFloorInRect(76, 3, 5, 4), 1);
    EXPECT_EQ(floor->countFloorInRect(3, 16, 4, 5), 1);
    EXPECT_EQ(floor->countFloorInRect(2, 2, 5, 5), 0);
}

TEST_F(LayoutPrimitives, GridRestoreMatchesAFreshCopy) {
    auto floor = std::make_unique<Floor>();
    paint(*floor, 20, 5, 4, 4, '.');
    LayoutGrid grid;
    grid.copyFrom(*floor);
    carveGridLine(East, 8, 24, 6, grid, 'a');
    grid.set(3, 3, 'q');
    // After this the floor has the first line and (3, 3) open. restoreFrom must show those as
    // floor and turn the second line, which is not copied to the cells, back to rock.
    floor->copyGridToCells(grid);
    carveGridLine(South, 5, 10, 2, grid, 'b');
    grid.restoreFrom(*floor);
    LayoutGrid fresh;
    fresh.copyFrom(*floor);
    EXPECT_TRUE(std::equal(grid.glyphs, grid.glyphs + LayoutCells, fresh.glyphs));
    EXPECT_EQ(grid.drawnCount(), 0);
}

TEST_F(LayoutPrimitives, OpenCellMasksAnswerAsTheCellsDo) {
    rng.seed(77);
    auto floor = std::make_unique<Floor>();
    for (auto& cell : floor->cells) {
        // Iceblocks are mixed in to show that only '.' counts as open.
        int draw = rng.below(3);
        cell.glyph = draw == 0 ? '.' : draw == 1 ? '#' : '\'';
    }
    OpenCellMasks masks;
    masks.read(*floor);
    // The slow reference counts cell by cell; a cell off the map reads as rock and adds nothing.
    auto openIn = [&](int left, int top, int w, int h) {
        int n = 0;
        for (int x = left; x < left + w; ++x)
            for (int y = top; y < top + h; ++y) n += glyphOrRock(*floor, x, y) == '.';
        return n;
    };
    // The first round tests masks made by a full read(), the second the same masks after one patch
    // is read again.
    for (int round = 0; round < 2; ++round) {
        // Rectangles reaching past every edge, and every block on the map.
        for (int left = -6; left < MapWidth + 2; left += 3) {
            for (int top = -6; top < MapHeight + 2; top += 2) {
                for (auto [w, h] : {std::pair{1, 1}, {3, 3}, {5, 8}, {8, 5}, {0, 4}}) {
                    SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(w) + "x" +
                                 std::to_string(h));
                    ASSERT_EQ(masks.openInRect(left, top, w, h), openIn(left, top, w, h));
                    ASSERT_EQ(masks.anyOpenInRect(left, top, w, h), openIn(left, top, w, h) > 0);
                }
            }
        }
        for (int x = 0; x < MapWidth; ++x)
            for (int y = 0; y < MapHeight; ++y) {
                // All nine cells must be open, so a cell on the frame cannot pass: part of its
                // block is off the map.
                ASSERT_EQ(masks.blockOpen(x, y), openIn(x - 1, y - 1, 3, 3) == 9);
                ASSERT_EQ(masks.openAround(x, y), openIn(x - 1, y - 1, 3, 3)) << x << "," << y;
            }
        // Change a patch of the floor and read it again.
        for (int x = 30; x < 40; ++x)
            for (int y = 5; y < 12; ++y) floor->at(x, y).glyph = (x + y) % 2 ? '.' : '#';
        // Corner, width and height match the patch, columns 30 to 39 and rows 5 to 11. A smaller
        // rectangle would leave masks that answer for the old glyphs.
        masks.reread(*floor, 30, 5, 10, 7);
    }
}

}  // namespace layout_tests

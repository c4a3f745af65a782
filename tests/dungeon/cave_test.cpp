#include "dungeon/cave.h"

#include "tests/dungeon/layout_fixture.h"

namespace cave_tests {

using namespace layout_test;

class Cave : public LayoutTest {};

// The smoothing rule read straight from its description.
void smoothByTheBook(Floor& floor) {
    char next[MapWidth][MapHeight];
    for (int x = 1; x < MapWidth - 1; ++x) {
        for (int y = 1; y < MapHeight - 1; ++y) {
            int near = 0;
            int wide = 0;
            for (int dx = -2; dx <= 2; ++dx) {
                for (int dy = -2; dy <= 2; ++dy) {
                    if (std::abs(dx) == 2 && std::abs(dy) == 2) continue;
                    if (!onMap(x + dx, y + dy) || floor.at(x + dx, y + dy).glyph == '.') continue;
                    ++wide;
                    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) ++near;
                }
            }
            next[x][y] = near <= 4 && wide >= 3 ? '.' : '#';
        }
    }
    for (int x = 1; x < MapWidth - 1; ++x)
        for (int y = 1; y < MapHeight - 1; ++y) floor.at(x, y).glyph = next[x][y];
}

TEST_F(Cave, SmoothingLeavesOutTheCornersOfTheWideBlock) {
    // Open all round, with the four corners of (40, 9)'s 5 x 5 block and two
    // more of its cells closed: without the corners only two count.
    auto floor = std::make_unique<Floor>();
    paint(*floor, 1, 1, 78, 17, '.');
    for (auto [x, y] : {std::pair{38, 7}, {42, 7}, {38, 11}, {42, 11}, {40, 7}, {40, 11}}) floor->at(x, y).glyph = '#';
    smoothCave(*floor);
    EXPECT_EQ(floor->at(40, 9).glyph, '#');
}

TEST_F(Cave, SmoothingCountsNothingOffTheMapAndNeverChangesTheFrame) {
    // An open floor with an open frame: (1, 1) sees no closed cell at all,
    // though eight of its wide block lie off the map.
    auto floor = std::make_unique<Floor>();
    paint(*floor, 0, 0, 80, 19, '.');
    floor->at(5, 0).glyph = '#';
    smoothCave(*floor);
    EXPECT_EQ(floor->at(1, 1).glyph, '#');  // R2 = 0 < 3
    for (int x = 0; x < MapWidth; ++x) {
        EXPECT_EQ(floor->at(x, 0).glyph, x == 5 ? '#' : '.');
        EXPECT_EQ(floor->at(x, MapHeight - 1).glyph, '.');
    }
    for (int y = 0; y < MapHeight; ++y) {
        EXPECT_EQ(floor->at(0, y).glyph, '.');
        EXPECT_EQ(floor->at(MapWidth - 1, y).glyph, '.');
    }
}

TEST_F(Cave, SmoothingMatchesTheRuleOnRandomNoise) {
    for (int seed = 1; seed <= 50; ++seed) {
        rng.seed(static_cast<std::uint32_t>(seed));
        auto quick = std::make_unique<Floor>();
        for (auto& cell : quick->cells) {
            int draw = rng.below(100);
            cell.glyph = draw < 40 ? '#' : '.';
        }
        auto slow = std::make_unique<Floor>();
        for (int i = 0; i < LayoutCells; ++i) slow->cells[i].glyph = quick->cells[i].glyph;
        for (int pass = 0; pass < 3; ++pass) {
            smoothCave(*quick);
            smoothByTheBook(*slow);
        }
        for (int i = 0; i < LayoutCells; ++i) ASSERT_EQ(quick->cells[i].glyph, slow->cells[i].glyph) << seed << " " << i;
    }
}

TEST_F(Cave, FloodCountMarksAndCountsOneConnectedArea) {
    auto floor = std::make_unique<Floor>();
    paint(*floor, 1, 1, 78, 17, '.');  // 1326 open cells, one area
    paint(*floor, 40, 1, 1, 17, '#');  // a wall splits it: 39 x 17 to the west
    floor->at(41, 9).glyph = '#';
    floor->generatorScratch = 0;
    floor->floodCountOpenCells(1, 1);
    EXPECT_EQ(floor->generatorScratch, 39 * 17);
    EXPECT_EQ(floor->at(39, 9).wallDrawn, 1);
    EXPECT_EQ(floor->at(41, 8).wallDrawn, 0);
    // A diagonal step joins areas.
    floor->at(40, 5).glyph = '.';
    floor->clearWallDrawnFlags();
    floor->generatorScratch = 0;
    floor->floodCountOpenCells(78, 17);
    EXPECT_EQ(floor->generatorScratch, 78 * 17 - 17 - 1 + 1);
}

}  // namespace cave_tests

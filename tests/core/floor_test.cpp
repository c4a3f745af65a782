/*
 * Checks the cell grid of a Floor and the queries over it, then the lookups that go through the
 * globals dungeon, sages and player. Grid tests work on a fresh heap Floor from SetUp, while the
 * known-feature test writes to dungeon[3], since floorHasKnownFeature takes a floor index. Those
 * globals outlive a test, so the fixture empties sages before and after and blanks dungeon[3] at
 * the end. The sage test runs outside the fixture and cleans up for itself.
 */
#include "core/floor.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/globals.h"

namespace {

class FloorTest : public ::testing::Test {
protected:
    void SetUp() override {
        floor = std::make_unique<Floor>();
        sages.clear();
    }
    void TearDown() override {
        sages.clear();
        dungeon[3] = Floor{};
    }
    std::unique_ptr<Floor> floor;
};

TEST_F(FloorTest, NewFloorIsSolidRock) {
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            const Cell& c = floor->at(x, y);
            ASSERT_EQ(c.glyph, '#');
            ASSERT_EQ(c.memoryGlyph, ' ');
            ASSERT_TRUE(c.items.empty());
            ASSERT_EQ(c.seen | c.visible | c.remembered | c.inView, 0);
        }
    }
    EXPECT_EQ(floor->kind, 0);
    EXPECT_EQ(floor->weather, 0);
    // Column-major storage: (x, y) is element x * 19 + y.
    EXPECT_EQ(&floor->at(2, 5), &floor->cells[2 * 19 + 5]);
}

// Anything off the map counts as blocking: (80, 5) and (5, 19) lie one past the last column and
// row. (0, 0) blocks because a new floor is solid rock.
TEST_F(FloorTest, BlocksSight) {
    floor->at(5, 5).glyph = '.';
    floor->at(6, 5).glyph = '\'';
    floor->at(7, 5).glyph = '>';
    struct Case {
        int x, y;
        bool blocks;
    } cases[] = {{80, 5, true}, {5, 19, true}, {-1, 5, true}, {5, -1, true}, {5, 5, false},
                 {6, 5, true},  {7, 5, false}, {0, 0, true}};
    for (auto c : cases) EXPECT_EQ(floor->blocksSight(c.x, c.y), c.blocks) << c.x << "," << c.y;
}

TEST_F(FloorTest, MarkVisibleIgnoresCellsOffTheMap) {
    floor->markVisible(3, 4);
    EXPECT_EQ(floor->at(3, 4).inView, 1);
    floor->markVisible(-1, 4);
    floor->markVisible(80, 0);
    // Unchecked, (0, 19) would be element 0 * 19 + 19, which is cell (1, 0), so the write would
    // land inside the array. The count over all cells below would catch that.
    floor->markVisible(0, 19);
    int marked = 0;
    for (const Cell& c : floor->cells) marked += c.inView;
    EXPECT_EQ(marked, 1);
}

TEST_F(FloorTest, RectIsSolid) {
    struct Case {
        int x, y, w, h;
        bool solid;
    } cases[] = {
        {5, 5, 0, 3, true},    // no width
        {77, 16, 3, 3, true},  // reaches column 79 and row 18
        {78, 16, 3, 3, false}, // third column would be 80
        {77, 17, 3, 3, false}, // third row would be 19
        {0, 5, 3, 3, false},   // touches column 0
        {5, 0, 3, 3, false},   // touches row 0
        {1, 1, 3, 3, true},
    };
    for (auto c : cases) EXPECT_EQ(floor->rectIsSolid(c.x, c.y, c.w, c.h), c.solid) << c.x << "," << c.y;
    floor->at(10, 10).glyph = '.';
    EXPECT_FALSE(floor->rectIsSolid(9, 9, 3, 3));
    EXPECT_TRUE(floor->rectIsSolid(11, 11, 3, 3));
}

// A rectangle that touches row 0 or column 0, or runs past column 79, gives 1 although its cells
// here are rock, so a result of 1 does not prove an open cell. An empty rectangle gives 0.
TEST_F(FloorTest, CountFloorInRect) {
    floor->at(10, 10).glyph = '.';
    floor->at(11, 10).glyph = '.';
    EXPECT_EQ(floor->countFloorInRect(9, 9, 3, 3), 2);
    EXPECT_EQ(floor->countFloorInRect(10, 10, 1, 1), 1);
    EXPECT_EQ(floor->countFloorInRect(20, 5, 3, 3), 0);
    EXPECT_EQ(floor->countFloorInRect(5, 0, 3, 3), 1);   // touches row 0
    EXPECT_EQ(floor->countFloorInRect(0, 5, 3, 3), 1);   // touches column 0
    EXPECT_EQ(floor->countFloorInRect(78, 5, 3, 3), 1);  // beyond column 79
    EXPECT_EQ(floor->countFloorInRect(5, 5, 0, 3), 0);
}

TEST_F(FloorTest, SealBorderTurnsOnlyFrameFloorIntoWall) {
    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y) floor->at(x, y).glyph = '.';
    // These three glyphs sit on the frame and have to survive the sealing, while the '.' cells
    // around them turn into '#'.
    floor->at(0, 5).glyph = '<';
    floor->at(79, 7).glyph = '>';
    floor->at(30, 0).glyph = '_';
    floor->sealBorder();
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            bool frame = x == 0 || y == 0 || x == 79 || y == 18;
            char g = floor->at(x, y).glyph;
            if (!frame) {
                ASSERT_EQ(g, '.');
            } else if (g != '<' && g != '>' && g != '_') {
                ASSERT_EQ(g, '#') << x << "," << y;
            }
        }
    }
    EXPECT_EQ(floor->at(0, 5).glyph, '<');
    EXPECT_EQ(floor->at(79, 7).glyph, '>');
    EXPECT_EQ(floor->at(30, 0).glyph, '_');
}

TEST_F(FloorTest, ClearWallDrawnFlags) {
    for (Cell& c : floor->cells) c.wallDrawn = 1;
    floor->clearWallDrawnFlags();
    for (const Cell& c : floor->cells) ASSERT_EQ(c.wallDrawn, 0);
}

TEST_F(FloorTest, FloorHasKnownFeature) {
    Floor& f = dungeon[3];
    f = Floor{};
    EXPECT_FALSE(floorHasKnownFeature(3));
    EXPECT_FALSE(floorHasKnownFeature(35));
    EXPECT_FALSE(floorHasKnownFeature(-1));

    f.at(4, 4).glyph = '_';
    f.at(4, 4).colour = 7;
    EXPECT_FALSE(floorHasKnownFeature(3));  // not remembered yet
    f.at(4, 4).remembered = 1;
    EXPECT_TRUE(floorHasKnownFeature(3));
    f.at(4, 4).colour = 4;  // an underscore of another colour is no altar
    EXPECT_FALSE(floorHasKnownFeature(3));

    f.at(9, 9).glyph = '@';
    f.at(9, 9).remembered = 1;
    EXPECT_TRUE(floorHasKnownFeature(3));
    // The cell stays remembered but no longer counts, so the next true result can come only from
    // the sage.
    f.at(9, 9).glyph = '.';

    cSage sage;
    sage.x = 12;
    sage.y = 7;
    sage.floor = 3;
    sages.push_back(sage);
    f.at(12, 7).remembered = 1;
    EXPECT_TRUE(floorHasKnownFeature(3));
    f.kind = 6;  // such floors never count, even with a sage
    EXPECT_FALSE(floorHasKnownFeature(3));
}

TEST(SageTest, IsSageAtAndPlayerOffset) {
    sages.clear();
    EXPECT_FALSE(isSageAt(0, 0, 5, 5, 0));
    cSage sage;
    EXPECT_EQ(sage.x, -1);
    EXPECT_EQ(sage.price, 100);
    sage.x = 6;
    sage.y = 5;
    sage.floor = 2;
    sages.push_back(sage);
    // The offset is added to the position: 5 + 1 and 5 + 0 give (6, 5), the sage's cell. The floor
    // has to match as well.
    EXPECT_TRUE(isSageAt(1, 0, 5, 5, 2));
    EXPECT_FALSE(isSageAt(1, 0, 5, 5, 1));
    sage.x = 10;
    sage.y = 5;
    sage.floor = 3;
    sages.push_back(sage);
    EXPECT_TRUE(isSageAt(0, 0, 10, 5, 3));
    EXPECT_TRUE(isSageAt(1, -1, 9, 6, 3));
    EXPECT_FALSE(isSageAt(0, 0, 10, 5, 4));
    Player saved = player;
    player.x = 5;
    player.y = 6;
    player.floorIndex = 2;
    EXPECT_TRUE(isSageAtPlayerOffset(1, -1));
    EXPECT_FALSE(isSageAtPlayerOffset(0, -1));
    // The checks above are EXPECT, not ASSERT, so a failed one still gets here and the globals are
    // restored for later tests.
    player = saved;
    sages.clear();
}

}  // namespace

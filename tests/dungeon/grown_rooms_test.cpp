/*
 * Checks how a passage is attached to a floor and how the wall spot for it is searched. The attach
 * tests copy a small floor into a grid, script the random answers and compare result, spot,
 * direction and drawn letters. Each try takes a length and then a direction; answer 0 means length
 * 4. The search tests start the plain and the counted search from the same random state and expect
 * the same outcome. As the grid is a copy, it must be taken again when a test changes the floor
 * afterwards.
 */
#include "dungeon/grown_rooms.h"

#include "tests/dungeon/layout_fixture.h"

namespace grown_rooms_tests {

using namespace layout_test;

class GrownRooms : public LayoutTest {};

// Holds together what one attach call works on: the floor it reads, the grid that receives the
// letters, and the spot it moves on success.
struct Attach {
    std::unique_ptr<Floor> floor;
    LayoutGrid grid;
    MapSpot spot;
};

// scratch is the direction the new passage has to turn away from. attachFeature finds it in
// generatorScratch and stores the new direction there on success. An empty picture leaves solid
// rock.
Attach attachFixture(MapSpot spot, int scratch, const std::vector<std::string>& picture = {}, int left = 0,
                     int top = 0) {
    Attach a{floorFromPicture(picture, left, top), {}, spot};
    a.floor->generatorScratch = scratch;
    a.grid.copyFrom(*a.floor);
    return a;
}

// Passages are drawn in 'x', so this is the number of cells drawn; 0 shows that a failed call left
// nothing behind.
int gridLetters(const LayoutGrid& grid) {
    int n = 0;
    for (char c : grid.glyphs) n += c == 'x';
    return n;
}

TEST_F(GrownRooms, AttachFailsAtOnceWhenThePathHoldsFloor) {
    // North from (40, 12), length 4: the path covers rows 9..12.
    auto a = attachFixture({40, 12}, East, {"."}, 41, 10);
    // One length and one direction, and no more: floor in the path ends the call without another
    // try. The '.' is in column 41, so the path that is checked is wider than the single column
    // that is drawn.
    ScriptedDraws script{0, 0};
    EXPECT_EQ(a.floor->attachFeature(a.spot, a.grid, 1), AttachFailed);
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(gridLetters(a.grid), 0);
}

TEST_F(GrownRooms, EightUsedUpTriesGiveNothing) {
    // One '.' in the band beside the northern path: every try counts 1.
    auto a = attachFixture({40, 12}, East, {"."}, 38, 10);
    // Sixteen answers make eight tries of length 4 north. After the last, spot, direction and grid
    // are as they were.
    ScriptedDraws script{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(a.floor->attachFeature(a.spot, a.grid, 4), AttachFailed);
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(a.spot, (MapSpot{40, 12}));
    EXPECT_EQ(a.floor->generatorScratch, East);
    EXPECT_EQ(gridLetters(a.grid), 0);
}

TEST_F(GrownRooms, AUsedUpTryIsFollowedByTheNext) {
    // North counts 1; south, drawn next, is clear and attaches.
    auto a = attachFixture({40, 9}, East, {"."}, 38, 7);
    // The first try is length 4 north, the second length 5 south. That fills rows 9 to 13 and
    // leaves the spot just past the end, at 9 + 5 = 14.
    ScriptedDraws script{0, 0, 1, 1};
    EXPECT_EQ(a.floor->attachFeature(a.spot, a.grid, 1), AttachDone);
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(a.spot, (MapSpot{40, 14}));
    EXPECT_EQ(a.floor->generatorScratch, South);
    for (int y = 9; y <= 13; ++y) EXPECT_EQ(a.grid.get(40, y), 'x');
    EXPECT_EQ(gridLetters(a.grid), 5);
}

TEST_F(GrownRooms, BreakingIntoFloorAheadKeepsTheSpot) {
    // North from (40, 12), length 4: five '.' on row 8, one of them the cell
    // just past the end (40, 8).
    const std::vector<std::string> ahead = {"....."};
    {
        SCOPED_TRACE("type 3 breaks through");
        auto a = attachFixture({40, 12}, East, ahead, 38, 8);
        ScriptedDraws script{0, 0};
        // Breaking through draws the four cells but leaves spot and direction alone, so only the
        // result tells the caller that the grid has changed.
        EXPECT_EQ(a.floor->attachFeature(a.spot, a.grid, 3), AttachBrokeThrough);
        EXPECT_TRUE(script.drawsUsedUp());
        EXPECT_EQ(a.spot, (MapSpot{40, 12}));
        EXPECT_EQ(a.floor->generatorScratch, East);
        for (int y = 9; y <= 12; ++y) EXPECT_EQ(a.grid.get(40, y), 'x');
        EXPECT_EQ(gridLetters(a.grid), 4);
    }
    {
        SCOPED_TRACE("type 2 uses the try up");
        auto a = attachFixture({40, 12}, East, ahead, 38, 8);
        ScriptedDraws script{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(a.floor->attachFeature(a.spot, a.grid, 2), AttachFailed);
        EXPECT_TRUE(script.drawsUsedUp());
        EXPECT_EQ(gridLetters(a.grid), 0);
    }
    {
        SCOPED_TRACE("five beside the path but rock just past the end");
        auto a = attachFixture({40, 12}, East, {".", ".", ".", "."}, 38, 8);
        // The picture puts four '.' in column 38 and this is the fifth, while (40, 8) stays rock.
        // The grid was copied before this change and has to be renewed.
        a.floor->at(42, 9).glyph = '.';
        a.grid.copyFrom(*a.floor);
        ScriptedDraws script{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(a.floor->attachFeature(a.spot, a.grid, 4), AttachFailed);
        EXPECT_TRUE(script.drawsUsedUp());
    }
}

TEST_F(GrownRooms, AnyOtherCountAttachesAndMovesTheSpot) {
    // Counts 1 and 5 are left out because they have outcomes of their own, tested above.
    for (int open : {0, 2, 3, 4, 6}) {
        SCOPED_TRACE(open);
        auto a = attachFixture({40, 12}, West, {});
        // The '.' cells lie on column 38 and 42 beside the northern path.
        for (int i = 0; i < open; ++i) a.floor->at(i % 2 == 0 ? 38 : 42, 8 + i / 2).glyph = '.';
        a.grid.copyFrom(*a.floor);
        ScriptedDraws script{4, 0};  // length 8, north
        // Length 8 north needs y - 8 >= 2: from row 12 that holds.
        EXPECT_EQ(a.floor->attachFeature(a.spot, a.grid, 1), AttachDone);
        EXPECT_TRUE(script.drawsUsedUp());
        EXPECT_EQ(a.spot, (MapSpot{40, 4}));
        EXPECT_EQ(a.floor->generatorScratch, North);
    }
}

TEST_F(GrownRooms, TheDirectionAlwaysTurnsNinetyDegrees) {
    auto a = attachFixture({40, 9}, North, {});
    // The first 0 is the length. The other three are directions: a rejected one is drawn again
    // without a new length.
    ScriptedDraws script{0, 0, 1, 2};  // north (same) and south (reverse) are drawn again
    EXPECT_EQ(a.floor->attachFeature(a.spot, a.grid, 1), AttachDone);
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(a.floor->generatorScratch, East);

    rng.seed(17);
    auto b = attachFixture({40, 9}, North, {});
    for (int i = 0; i < 500; ++i) {
        int before = 2 + i % 4;
        b.floor->generatorScratch = before;
        b.grid.fill('#');
        MapSpot spot{30 + i % 20, 6 + i % 7};
        // A call that attaches nothing says nothing about turning, so it is skipped.
        if (b.floor->attachFeature(spot, b.grid, 1) != AttachDone) continue;
        EXPECT_NE(b.floor->generatorScratch, before);
        EXPECT_NE(b.floor->generatorScratch, reverseOf(before));
    }
}

TEST_F(GrownRooms, SpotsOnAndBesideTheFrameReadNothingOffTheMap) {
    // Floor reaching column 1 and row 1: spots on columns 0 and 1 and rows 0
    // and 1 look past the map through their paths and bands.
    auto floor = std::make_unique<Floor>();
    paint(*floor, 1, 4, 3, 3, '.');
    paint(*floor, 30, 1, 3, 3, '.');
    rng.seed(23);
    for (MapSpot start : {MapSpot{0, 5}, MapSpot{1, 8}, MapSpot{31, 0}, MapSpot{35, 1}, MapSpot{1, 1}, MapSpot{0, 0}}) {
        // -1 is none of the direction codes 2 to 5, and the call has to cope with it as well.
        for (int scratch : {-1, 2, 3, 4, 5}) {
            for (int type = 1; type <= 4; ++type) {
                LayoutGrid grid;
                grid.copyFrom(*floor);
                floor->generatorScratch = scratch;
                MapSpot spot = start;
                int result = floor->attachFeature(spot, grid, type);
                // Which of the three results comes back depends on the draws, so only an unknown
                // value fails.
                EXPECT_TRUE(result == AttachDone || result == AttachFailed || result == AttachBrokeThrough);
            }
        }
    }
    OpenCellCounts counts;
    counts.recount(*floor);
    layoutLimits.searchTries = 20000;
    for (int i = 0; i < 50; ++i) {
        MapSpot a;
        MapSpot b;
        std::uint32_t saved[5];
        // Both searches must start from the same random state, so its five words are put back
        // before the second one.
        std::copy(rng.state, rng.state + 5, saved);
        bool found = floor->findFeatureWallSpot(a);
        std::copy(saved, saved + 5, rng.state);
        EXPECT_EQ(findFeatureWallSpotCounted(*floor, counts, b), found);
        if (found) {
            EXPECT_EQ(a, b);
        }
    }
}

TEST_F(GrownRooms, KeptCountsMatchAFreshCount) {
    auto floor = std::make_unique<Floor>();
    OpenCellCounts kept;
    kept.recount(*floor);
    rng.seed(31);
    for (int i = 0; i < 400; ++i) {
        int x = rng.below(MapWidth);
        int y = rng.below(MapHeight);
        // opened() is told only of cells that have just become floor. A position drawn twice is
        // passed over, so no cell is reported twice.
        if (floor->at(x, y).glyph == '.') continue;
        floor->at(x, y).glyph = '.';
        kept.opened(*floor, x, y);
    }
    OpenCellCounts fresh;
    fresh.recount(*floor);
    EXPECT_TRUE(std::equal(kept.near, kept.near + LayoutCells, fresh.near));
    EXPECT_TRUE(std::equal(kept.wide, kept.wide + LayoutCells, fresh.wide));
    EXPECT_TRUE(std::equal(std::begin(kept.featureSpot), std::end(kept.featureSpot), fresh.featureSpot));
    EXPECT_TRUE(std::equal(std::begin(kept.wallBesideFloor), std::end(kept.wallBesideFloor), fresh.wallBesideFloor));
}

TEST_F(GrownRooms, CountedSpotSearchDrawsLikeThePlainOne) {
    for (int seed = 1; seed <= 8; ++seed) {
        rng.seed(static_cast<std::uint32_t>(seed));
        auto floor = std::make_unique<Floor>();
        ASSERT_TRUE(floor->generateGrownRooms());
        OpenCellCounts counts;
        counts.recount(*floor);
        std::uint32_t start[5];
        std::copy(rng.state, rng.state + 5, start);
        MapSpot plain;
        bool found = floor->findFeatureWallSpot(plain);
        std::uint32_t afterPlain[5];
        std::copy(rng.state, rng.state + 5, afterPlain);
        std::copy(start, start + 5, rng.state);
        MapSpot counted;
        ASSERT_EQ(findFeatureWallSpotCounted(*floor, counts, counted), found);
        if (found) {
            EXPECT_EQ(plain, counted);
        }
        // The random state must match too: an equal spot found with a different number of draws
        // would change everything drawn later.
        EXPECT_TRUE(std::equal(afterPlain, afterPlain + 5, rng.state));
    }
}

TEST_F(GrownRooms, PassageIceblocksGiveUpWhenThereIsNoPassage) {
    // A lone room has no passage to put iceblocks in, so it is this bound that ends the search.
    layoutLimits.searchTries = 20000;
    auto floor = std::make_unique<Floor>();
    paint(*floor, 10, 5, 5, 5, '.');
    EXPECT_FALSE(floor->placePassageIceblocks());
    EXPECT_EQ(countGlyph(*floor, '\''), 0);
}

}  // namespace grown_rooms_tests

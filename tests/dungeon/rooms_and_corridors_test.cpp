#include "dungeon/rooms_and_corridors.h"

#include "tests/dungeon/layout_fixture.h"

namespace rooms_and_corridors_tests {

using namespace layout_test;

class RoomsAndCorridors : public LayoutTest {};

int markCount(const Floor& floor) {
    int n = 0;
    for (const auto& cell : floor.cells) n += cell.iceblockCandidate;
    return n;
}

TEST_F(RoomsAndCorridors, AnOpenRunCarvesLengthPlusOneCellsAndMarksTheThird) {
    auto floor = std::make_unique<Floor>();
    ScriptedDraws script{37};
    MapSpot end = floor->carveCorridor(East, 5, {10, 9});
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(end, (MapSpot{16, 9}));
    for (int x = 10; x <= 15; ++x) EXPECT_EQ(floor->at(x, 9).glyph, '.') << x;
    EXPECT_EQ(floor->at(16, 9).glyph, '#');
    EXPECT_EQ(countGlyph(*floor, '.'), 6);
    EXPECT_EQ(floor->at(12, 9).iceblockCandidate, 1);
    EXPECT_EQ(markCount(*floor), 1);
}

TEST_F(RoomsAndCorridors, TheMarkMovesOnWhenItsDrawIsZero) {
    auto floor = std::make_unique<Floor>();
    ScriptedDraws script{0, 0, 55};
    floor->carveCorridor(South, 6, {30, 2});
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(floor->at(30, 6).iceblockCandidate, 1);  // c4
    EXPECT_EQ(markCount(*floor), 1);
}

TEST_F(RoomsAndCorridors, NoMarkDrawnOutsideTheInnerCells) {
    // L = 4: only k = 1 and k = 2 draw; with both 0 no cell is marked.
    auto floor = std::make_unique<Floor>();
    ScriptedDraws script{0, 0};
    floor->carveCorridor(West, 4, {40, 9});
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(markCount(*floor), 0);
}

TEST_F(RoomsAndCorridors, CorridorStopsShortOfOpenFloorUnlessItOpensWide) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;  // laid at (10, 8); the corridor runs east on row 9
        MapSpot end;
        int carved;  // cells of row 9 carved from x = 10 on
    };
    const Case cases[] = {
        {"floor ahead", {"      ", "     .", "      "}, {14, 9}, 4},
        {"floor beside the cell ahead", {"     .", "      ", "      "}, {14, 9}, 4},
        {"wide area ahead", {"     .", "     .", "     ."}, {15, 9}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto floor = floorFromPicture(c.picture, 10, 8);
        int openBefore = countGlyph(*floor, '.');
        rng.seed(3);
        MapSpot end = floor->carveCorridor(East, 8, {10, 9});
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(countGlyph(*floor, '.') - openBefore, c.carved);
        for (int x = 10; x < 10 + c.carved; ++x) EXPECT_EQ(floor->at(x, 9).glyph, '.');
        EXPECT_EQ(floor->at(10 + c.carved, 9).glyph, c.carved == 5 ? '.' : '#');
    }
}

TEST_F(RoomsAndCorridors, AMarkOnTheStopCellIsCleared) {
    // The mark lands on c2; the corridor stops there because c3 is open.
    auto floor = floorFromPicture({"."}, 13, 9);
    ScriptedDraws script{12};
    MapSpot end = floor->carveCorridor(East, 8, {10, 9});
    EXPECT_TRUE(script.drawsUsedUp());
    EXPECT_EQ(end, (MapSpot{12, 9}));
    EXPECT_EQ(floor->at(12, 9).glyph, '#');
    EXPECT_EQ(markCount(*floor), 0);
}

TEST_F(RoomsAndCorridors, ANegativeLengthCarvesNothing) {
    auto floor = std::make_unique<Floor>();
    ScriptedDraws script{};
    EXPECT_EQ(floor->carveCorridor(North, -1, {20, 10}), (MapSpot{20, 10}));
    EXPECT_EQ(countGlyph(*floor, '.'), 0);
    EXPECT_TRUE(script.drawsUsedUp());
}

TEST_F(RoomsAndCorridors, IceblockPassTakesEveryOtherOfTheFirstThirtyNineCandidates) {
    // Five long passages, 45 marked cells in all, each with exactly six walls
    // in its 3 x 3 block.
    auto floor = std::make_unique<Floor>();
    std::vector<MapSpot> marked;
    for (int y : {2, 5, 8, 11, 14}) {
        paint(*floor, 1, y, 78, 1, '.');
        for (int x = 4; x <= 68; x += 8) {
            floor->at(x, y).iceblockCandidate = 1;
            marked.push_back({x, y});
        }
    }
    ASSERT_EQ(marked.size(), 45u);
    // Column-major order of the walk.
    std::sort(marked.begin(), marked.end(),
              [](MapSpot a, MapSpot b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    placeCorridorIceblocks(*floor);
    for (int i = 0; i < 45; ++i) {
        bool iceblock = i < 39 && i % 2 == 0;
        EXPECT_EQ(floor->at(marked[i].x, marked[i].y).glyph, iceblock ? '\'' : '.') << "candidate " << i + 1;
    }
    EXPECT_EQ(countGlyph(*floor, '\''), 20);
}

TEST_F(RoomsAndCorridors, IceblockPassSkipsCellsWithoutSixWalls) {
    auto floor = std::make_unique<Floor>();
    paint(*floor, 10, 5, 3, 3, '.');
    floor->at(11, 6).iceblockCandidate = 1;  // open all round
    paint(*floor, 20, 5, 10, 1, '.');
    floor->at(22, 5).iceblockCandidate = 1;
    placeCorridorIceblocks(*floor);
    EXPECT_EQ(floor->at(11, 6).glyph, '.');
    EXPECT_EQ(floor->at(22, 5).glyph, '\'');  // the first that qualifies
}

TEST_F(RoomsAndCorridors, RoomAtCorridorEndShrinksAndGivesUp) {
    struct Case {
        const char* name;
        int direction;
        int w;
        int h;
        std::initializer_list<int> draws;  // the offset, then the shrink draws
    };
    const Case cases[] = {
        {"width below 4", South, 4, 6, {0, 2}},
        {"width down to its offset", South, 6, 4, {5, 1}},
        {"height down to its offset", East, 6, 5, {4, 5}},
        {"height below 4", West, 6, 4, {0, 7}},
        {"both sides shrink twice, then the width drops below 4", South, 6, 6, {0, 8, 11, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Open floor everywhere: the room never fits.
        auto floor = std::make_unique<Floor>();
        paint(*floor, 1, 1, 78, 17, '.');
        floor->generatorScratch = c.direction;
        ScriptedDraws script(c.draws);
        EXPECT_FALSE(floor->placeRoomAtCorridorEnd(40, 8, c.w, c.h));
        EXPECT_TRUE(script.drawsUsedUp());
        EXPECT_EQ(countGlyph(*floor, '.'), 78 * 17);
    }
}

TEST_F(RoomsAndCorridors, RoomAtCorridorEndFitsBeyondASouthCorridor) {
    auto floor = std::make_unique<Floor>();
    paint(*floor, 40, 2, 1, 6, '.');  // the corridor, ending above (40, 8)
    floor->generatorScratch = South;
    ScriptedDraws script{2, 9, 9};  // offX 2, then the room's two draws
    // The test area reaches row 7, where the corridor's last cell lies: one
    // open cell is allowed.
    EXPECT_TRUE(floor->placeRoomAtCorridorEnd(40, 8, 5, 4));
    EXPECT_TRUE(script.drawsUsedUp());
    for (int x = 38; x <= 42; ++x)
        for (int y = 8; y <= 11; ++y) EXPECT_EQ(floor->at(x, y).glyph, '.');
}

TEST_F(RoomsAndCorridors, RoomsAroundNeedSolidRockAndDrawOncePerFittingDirection) {
    auto floor = std::make_unique<Floor>();
    // All four directions fit on solid rock: four draws of below(10).
    ScriptedDraws all{1, 1, 1, 1};
    EXPECT_TRUE(floor->tryRoomsAround(40, 9));
    EXPECT_TRUE(all.drawsUsedUp());
    // Near the top-left corner only south and east have room.
    ScriptedDraws corner{5, 5};
    EXPECT_TRUE(floor->tryRoomsAround(3, 3));
    EXPECT_TRUE(corner.drawsUsedUp());
    // Open floor everywhere: nothing is solid and nothing is drawn.
    paint(*floor, 1, 1, 78, 17, '.');
    ScriptedDraws none{};
    EXPECT_FALSE(floor->tryRoomsAround(40, 9));
    EXPECT_TRUE(none.drawsUsedUp());
}

TEST_F(RoomsAndCorridors, CountRoomFitsNeedsTwoUnlessTheDrawIsZero) {
    // Only the room to the south is solid.
    auto floor = std::make_unique<Floor>();
    paint(*floor, 1, 1, 78, 17, '.');
    paint(*floor, 39, 9, 3, 4, '#');
    {
        ScriptedDraws script{0};
        EXPECT_TRUE(floor->countRoomFitsAround(40, 9, East));
    }
    {
        ScriptedDraws script{4};
        EXPECT_FALSE(floor->countRoomFitsAround(40, 9, East));
    }
    // Coming from the north the south side is the one left out.
    {
        ScriptedDraws script{0};
        EXPECT_FALSE(floor->countRoomFitsAround(40, 9, North));
    }
}

}  // namespace rooms_and_corridors_tests

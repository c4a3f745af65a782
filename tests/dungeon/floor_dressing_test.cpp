// Demon floors, floor kinds and their announcement, patches and slush, the
// layout reveal, and the items, gold and monsters of a floor.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "dungeon/demon_floors.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/patches.h"
#include "monsters/named_demons.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace floor_dressing_tests {

using Spot = std::pair<int, int>;

// Scans row by row, so the spots come out ordered by y and then by x. The lists in the layout
// table are compared whole and must be written in that order.
std::vector<Spot> spotsOf(const DemonLayout& layout, char code) {
    std::vector<Spot> spots;
    for (int y = 0; y < MapHeight; ++y)
        for (int x = 0; x < MapWidth; ++x)
            if (layout.rows[y][x] == code) spots.push_back({x, y});
    return spots;
}

int countOf(const DemonLayout& layout, char code) { return static_cast<int>(spotsOf(layout, code).size()); }

TEST(DemonLayouts, KeepTheirPositionsCountsAndShape) {
    // A down spot of {-1, -1} stands for a layout without down stairs, as both variants of floor
    // 34 have. The other spots are x, y pairs, x first, while a layout row is read as rows[y][x].
    const struct {
        int floor;
        char variant;
        Spot up;
        Spot down;
        Spot demon;
        std::vector<Spot> mirrors;
        std::vector<Spot> veils;
        int traps;
        int iceblocks;
    } table[] = {
        {6, 'A', {1, 1}, {78, 17}, {72, 17}, {}, {}, 1, 2},
        {6, 'B', {78, 17}, {1, 1}, {1, 7}, {}, {}, 1, 1},
        {13, 'A', {77, 2}, {2, 17}, {38, 11}, {{2, 2}, {77, 17}}, {}, 0, 0},
        {13, 'B', {1, 17}, {77, 1}, {39, 9}, {{1, 1}, {77, 17}}, {}, 0, 0},
        {20, 'A', {75, 9}, {3, 9}, {6, 9}, {{39, 1}, {39, 17}}, {{29, 9}, {49, 9}}, 15, 6},
        {20, 'B', {1, 9}, {78, 9}, {75, 9}, {{37, 17}, {42, 17}}, {{37, 1}, {42, 1}}, 14, 6},
        {27, 'A', {78, 1}, {1, 17}, {40, 9}, {{1, 1}, {78, 17}}, {}, 13, 4},
        {27, 'B', {1, 17}, {78, 1}, {40, 9}, {{7, 5}, {72, 13}}, {}, 10, 6},
        {34, 'A', {10, 9}, {-1, -1}, {78, 9}, {}, {}, 16, 1},
        {34, 'B', {69, 12}, {-1, -1}, {12, 3}, {}, {}, 17, 4},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.floor) + row.variant);
        const DemonLayout* layout = findDemonLayout(row.floor, row.variant);
        ASSERT_NE(layout, nullptr);
        for (int y = 0; y < MapHeight; ++y) ASSERT_EQ(std::string(layout->rows[y]).size(), 80u) << y;
        EXPECT_EQ(spotsOf(*layout, '<'), std::vector<Spot>{row.up});
        if (row.down.first < 0) {
            EXPECT_EQ(countOf(*layout, '>'), 0);
        } else {
            EXPECT_EQ(spotsOf(*layout, '>'), std::vector<Spot>{row.down});
        }
        EXPECT_EQ(spotsOf(*layout, '&'), std::vector<Spot>{row.demon});
        EXPECT_EQ(spotsOf(*layout, 'P'), row.mirrors);
        EXPECT_EQ(spotsOf(*layout, '-'), row.veils);
        EXPECT_EQ(countOf(*layout, '^'), row.traps);
        EXPECT_EQ(countOf(*layout, '\''), row.iceblocks);
        EXPECT_GE(countOf(*layout, '.'), 60);
        for (int x = 0; x < MapWidth; ++x) {
            EXPECT_EQ(layout->rows[0][x], '#');
            EXPECT_EQ(layout->rows[18][x], '#');
        }
        for (int y = 0; y < MapHeight; ++y) {
            EXPECT_EQ(layout->rows[y][0], '#');
            EXPECT_EQ(layout->rows[y][79], '#');
        }
        // '<' reaches the demon and the down stairs over anything but rock.
        std::vector<char> seen(MapWidth * MapHeight, 0);
        // Flood fill from '<' in eight directions, with cells numbered y * MapWidth + x. A cell is
        // marked when pushed, so none is stacked twice; onMap comes first in the test because the
        // later parts index by nx and ny.
        std::vector<Spot> stack{row.up};
        seen[row.up.second * MapWidth + row.up.first] = 1;
        while (!stack.empty()) {
            auto [x, y] = stack.back();
            stack.pop_back();
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    int nx = x + dx;
                    int ny = y + dy;
                    if (!onMap(nx, ny) || seen[ny * MapWidth + nx] || layout->rows[ny][nx] == '#') continue;
                    seen[ny * MapWidth + nx] = 1;
                    stack.push_back({nx, ny});
                }
        }
        EXPECT_TRUE(seen[row.demon.second * MapWidth + row.demon.first]);
        if (row.down.first >= 0) {
            EXPECT_TRUE(seen[row.down.second * MapWidth + row.down.first]);
        }
    }
    // Layout 6 A as drawn.
    const DemonLayout* sixA = findDemonLayout(6, 'A');
    // The way winds: the iceblock at x = 78 in row 2 leads to row 3, and the one at x = 1 in row
    // 16 leads down to row 17, where the trap, the demon at x = 72 and the stairs at x = 78 wait.
    EXPECT_STREQ(sixA->rows[2], "##############################################################################'#");
    EXPECT_STREQ(sixA->rows[16], "#'##############################################################################");
    EXPECT_STREQ(sixA->rows[17], "#^......................................................................&.....>#");
    for (int y = 3; y <= 15; y += 2) EXPECT_EQ(std::string(sixA->rows[y]), "#" + std::string(78, '.') + "#");
    for (int y = 4; y <= 14; y += 2) EXPECT_EQ(std::string(sixA->rows[y]), "#." + std::string(76, '#') + ".#");
}

class DemonFloorTest : public GameTest {};

TEST_F(DemonFloorTest, StampingMakesTheCellsAndOneDemonFirst) {
    for (int f : {6, 13, 20, 27, 34}) {
        for (int pick : {0, 1}) {
            SCOPED_TRACE(f * 10 + pick);
            resetGameState();
            rng.seed(3);
            const DemonLayout* layout = findDemonLayout(f, pick ? 'B' : 'A');
            // The scripted answer settles the variant, 0 for 'A' and 1 for 'B', matching the
            // layout looked up above; the draws after it come from the seeded generator.
            scriptRandomAnswers({pick});
            layDemonFloor(f);
            clearScriptedAnswers();
            const Floor& floor = dungeon[f];
            ASSERT_NE(monsterList, nullptr);
            EXPECT_EQ(monsterList->next, nullptr);
            EXPECT_TRUE(isNamedDemon(monsterList->name));
            auto demon = spotsOf(*layout, '&').front();
            EXPECT_EQ(monsterList->x, demon.first);
            EXPECT_EQ(monsterList->y, demon.second);
            EXPECT_EQ(floor.at(0, 0).colour, 3);
            EXPECT_EQ(floor.layout, 0);
            EXPECT_EQ(floor.kind, 0);
            // On floors 20 and 27 the walls may be stained too, so the wall colour is checked only
            // on the other three.
            bool fixedStains = f == 20 || f == 27;
            for (int y = 0; y < MapHeight; ++y)
                for (int x = 0; x < MapWidth; ++x) {
                    char code = layout->rows[y][x];
                    const Cell& cell = floor.at(x, y);
                    if (code == 'P') {
                        EXPECT_EQ(cell.glyph, '+');
                        EXPECT_EQ(cell.colour, 9);
                        EXPECT_EQ(cell.featureState, 1);
                    } else if (code == '-') {
                        EXPECT_EQ(cell.colour, 7);
                        EXPECT_EQ(cell.featureState, 1);
                    } else if (code == '#') {
                        if (!fixedStains) {
                            EXPECT_EQ(cell.colour, 3);
                        }
                    } else if (f == 13) {
                        EXPECT_EQ(cell.colour, 11);  // never stained
                    }
                    // A '^' in the layout turns into trap kind 14 under a plain '.', so a trap can
                    // only be told from its trapKind, and every other cell must have kind 0. The
                    // demon's cell is plain floor as well, because the demon itself lives in
                    // monsterList.
                    EXPECT_EQ(cell.trapKind, code == '^' ? 14 : 0);
                    if (code == '^' || code == '&') {
                        EXPECT_EQ(cell.glyph, '.');
                    }
                }
            if (f == 27) {
                // The demon's cell (40, 9) and its four straight neighbours form a blood cross;
                // both variants of floor 27 put the demon there.
                for (auto [x, y] : {Spot{40, 9}, {40, 8}, {40, 10}, {41, 9}, {39, 9}}) EXPECT_EQ(floor.at(x, y).colour, 4);
            }
        }
    }
}

TEST_F(DemonFloorTest, RandomStainsTakeBloodColours) {
    rng.seed(9);
    scriptRandomAnswers({0});
    layDemonFloor(6);
    clearScriptedAnswers();
    for (int x = 1; x <= 78; ++x) {
        int colour = dungeon[6].at(x, 17).colour;
        if (dungeon[6].at(x, 17).glyph == '.') {
            EXPECT_TRUE(colour == 4 || colour == 12) << x;
        }
    }
    layDemonFloor(5);  // not a demon floor
    EXPECT_EQ(dungeon[5].at(1, 1).glyph, '#');
}

class FloorKindTest : public GameTest {};

// A first draw of 1 gives kind 0 at once; after a 0 the second draw picks the kind, and some picks
// need more draws. Pick 10 gives kind 12 under wall colour 7 but is drawn again under 15, so 0,
// 10, 10, 4 ends in kind 5. Picks 15 and 16 take a third draw: 16 then 5 gives kind 16, 16 then 6
// gives 17.
TEST_F(FloorKindTest, ChooseKindMapsTheDraws) {
    const struct {
        std::vector<int> draws;
        int wall;
        int kind;
    } cases[] = {
        {{1}, 7, 0},          {{0, 0}, 7, 1},       {{0, 1}, 7, 2},        {{0, 2}, 7, 3},
        {{0, 3}, 7, 4},       {{0, 4}, 7, 5},       {{0, 5}, 7, 6},        {{0, 6}, 7, 9},
        {{0, 7}, 7, 8},       {{0, 8}, 7, 10},      {{0, 9}, 7, 11},       {{0, 10}, 7, 12},
        {{0, 11}, 7, 7},      {{0, 12}, 7, 13},     {{0, 13}, 7, 14},      {{0, 14}, 7, 15},
        {{0, 17}, 7, 16},     {{0, 18}, 7, 17},     {{0, 15, 0}, 7, 2},    {{0, 15, 5}, 15, 12},
        {{0, 16, 5}, 7, 16},  {{0, 16, 6}, 7, 17},  {{0, 10, 10, 4}, 15, 5},
    };
    for (const auto& c : cases) {
        Floor& floor = dungeon[4];
        floor.at(0, 0).colour = static_cast<std::uint16_t>(c.wall);
        // 99 is a kind that no case expects, so the result must have been written by the call,
        // even where it is 0.
        floor.kind = 99;
        scriptRandomAnswers(c.draws);
        floor.chooseKind(5);
        EXPECT_EQ(scriptedAnswersLeft(), 0u) << c.kind;
        clearScriptedAnswers();
        EXPECT_EQ(floor.kind, c.kind) << c.draws[1];
    }
    // Entrance floors and every seventh floor draw nothing.
    for (auto [number, mode] : {std::pair{1, 0}, {8, 1}, {7, 0}, {14, 1}, {35, 0}}) {
        // Floor 1 is the entrance in start mode 0 and floor 8 in mode 1; 7, 14 and 35 divide by
        // seven. Two answers wait, and both must still be there afterwards.
        player.startMode = mode;
        scriptRandomAnswers({0, 0});
        dungeon[3].chooseKind(number);
        EXPECT_EQ(scriptedAnswersLeft(), 2u) << number;
        clearScriptedAnswers();
        EXPECT_EQ(dungeon[3].kind, 0);
    }
}

// The message lines with every blank taken out, so that a sentence wrapped
// over two lines still reads as one.
std::string squeeze(std::string text) {
    // text is a copy, so the caller's string keeps its blanks. Text searched for has to be
    // squeezed too, or written without blanks as in "Pressspace.".
    std::erase(text, ' ');
    return text;
}

std::string messageText() {
    std::string text;
    for (int y = 19; y <= 21; ++y) text += memterm::rowText(y);
    return squeeze(text);
}

TEST_F(FloorKindTest, AnnouncementTextsAndTheSpaceBar) {
    player.floorIndex = 4;
    player.deepestFloorIndex = 4;
    dungeon[4].kind = 4;
    memterm::pushKeys("xq ");
    announceFloorKind();
    EXPECT_NE(messageText().find(squeeze("The lighting is very bad here.")), std::string::npos);
    EXPECT_NE(messageText().find("Pressspace."), std::string::npos);

    // Nothing to tell: no key is read (an empty queue would throw).
    dungeon[4].kind = 0;
    memterm::reset();
    announceFloorKind();
    dungeon[4].kind = 18;
    announceFloorKind();

    dungeon[4].kind = 0;
    dungeon[4].weather = 1;
    memterm::pushKeys(" ");
    announceFloorKind();
    EXPECT_NE(messageText().find(squeeze("It's snowing here.")), std::string::npos);
}

TEST_F(FloorKindTest, SecondSentencesAndTheDemonText) {
    // The slain flag of the player's floor index picks the wording, and it works in opposite ways
    // for the two kinds: for kind 2 the change starts while the flag is 0 and speeds up at 1; for
    // kind 3 it speeds up at 0 and starts at 1.
    const struct {
        int kind;
        int slain;
        const char* text;
    } cases[] = {
        {2, 0, "Your body temperature starts increasing."},
        {2, 1, "Your body temperature increases faster now."},
        {3, 0, "Your body temperature decreases faster now."},
        {3, 1, "Your body temperature starts decreasing."},
    };
    for (const auto& c : cases) {
        messageLog = MessageLog{};
        memterm::reset();
        player.floorIndex = 4;
        player.demonSlain[4] = static_cast<std::uint8_t>(c.slain);
        dungeon[4].kind = c.kind;
        memterm::pushKeys(" ");
        announceFloorKind();
        EXPECT_NE(messageText().find(squeeze(c.text)), std::string::npos) << c.text;
    }
    messageLog = MessageLog{};
    memterm::reset();
    player.floorIndex = 13;
    // The demon text depends on floor index 13 being deeper than the deepest index so far: 12 lets
    // it through, 13 holds it back.
    player.deepestFloorIndex = 12;
    memterm::pushKeys(" ");
    announceFloorKind();
    EXPECT_NE(messageText().find(squeeze("Tall and icy obsidian pillars")), std::string::npos);
    player.deepestFloorIndex = 13;
    memterm::reset();
    announceFloorKind();  // a second arrival tells nothing and reads no key
}

// Off the dungeon (before the first floor, or a damaged index) every floor
// rule reads an ordinary floor instead of a cell outside the array.
TEST_F(FloorKindTest, KindOfAFloorIndexIsOrdinaryOutsideTheDungeon) {
    // The first and last floors get kinds of their own that aren't ordinary, so an index that was
    // merely pulled back to the nearest end would show: -1 would then give KindStupid.
    dungeon[0].kind = KindStupid;
    dungeon[FloorCount - 1].kind = KindLively;
    const struct {
        int floorIndex;
        int kind;
    } cases[] = {
        {0, KindStupid},        {FloorCount - 1, KindLively}, {-1, KindOrdinary},
        {FloorCount, KindOrdinary}, {-1000, KindOrdinary},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floorKindOf(c.floorIndex), c.kind) << "floor index " << c.floorIndex;
        player.floorIndex = c.floorIndex;
        EXPECT_EQ(playerFloorKind(), c.kind) << "the player on floor index " << c.floorIndex;
    }
}

class PatchTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        rng.seed(21);
        Floor& floor = dungeon[3];
        // Rock pillars stand where x divides by 9 and y by 4, such as (9, 4) and (18, 8), so that
        // patches meet both rock and open cells inside the frame.
        for (int x = 1; x < 79; ++x)
            for (int y = 1; y < 18; ++y) floor.at(x, y).glyph = (x % 9 == 0 && y % 4 == 0) ? '#' : '.';
        for (auto& cell : floor.cells) cell.colour = cell.glyph == '#' ? 7 : 15;
        floor.at(20, 10).glyph = '^';
    }
};

TEST_F(PatchTest, BloodPatchesStayOffTheEdgeAndFollowTheKind) {
    Floor& floor = dungeon[3];
    // Kind 11 must leave the floor as it was painted, and kind 10 on the same floor must then
    // stain it. The order matters, since stains from kind 10 would fail the first check.
    floor.kind = 11;
    floor.paintPatches(PatchBlood);
    for (const auto& cell : floor.cells) EXPECT_TRUE(cell.colour == 7 || cell.colour == 15);
    floor.kind = 10;
    floor.paintPatches(PatchBlood);
    int bloody = 0;
    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y) {
            int colour = floor.at(x, y).colour;
            if (colour == 4 || colour == 12) {
                ++bloody;
                EXPECT_TRUE(x >= 2 && y >= 2 && x <= 78 && y <= 17) << x << "," << y;
            }
        }
    EXPECT_GE(bloody, 25);
    EXPECT_EQ(floor.at(0, 0).colour, 7);
}

TEST_F(PatchTest, SnowAndIcePatchesRecolour) {
    Floor& floor = dungeon[3];
    for (int mode : {PatchSnow, PatchIce}) {
        for (auto& cell : floor.cells) {
            // wallDrawn serves as a marker: it is set to 1 everywhere, and a patch is recognised
            // by the 0 it leaves.
            cell.wallDrawn = 1;
            cell.colour = cell.glyph == '#' ? 7 : 15;
        }
        floor.at(20, 10).glyph = '^';
        for (int round = 0; round < 300; ++round) floor.paintPatches(mode);
        for (int x = 0; x < MapWidth; ++x)
            for (int y = 0; y < MapHeight; ++y) {
                const Cell& cell = floor.at(x, y);
                // Ice is also known by colour 11, which no cell had before; snow uses 15, the
                // colour open cells start with, and so shows only through wallDrawn.
                bool changed = cell.wallDrawn == 0 || (mode == PatchIce && cell.colour == 11);
                if (!changed) continue;
                EXPECT_NE(cell.glyph, '^');
                if (mode == PatchSnow) {
                    EXPECT_EQ(cell.colour, 15);
                }
                if (mode == PatchIce) {
                    EXPECT_EQ(cell.colour, cell.glyph == '#' ? 3 : 11);
                }
            }
    }
}

TEST_F(PatchTest, SlushFollowsKindAndWeather) {
    Floor& floor = dungeon[3];
    auto slushCells = [&] {
        int count = 0;
        for (const auto& cell : floor.cells)
            if (cell.glyph == ',') {
                ++count;
                EXPECT_EQ(cell.colour, 5);
            }
        return count;
    };
    // The colour of the corner cell stands for the wall colour of the floor; under 15, kind 8
    // gives no slush and kind 9 does.
    floor.at(0, 0).colour = 15;
    floor.kind = 8;
    floor.spreadSlush();
    EXPECT_EQ(slushCells(), 0);
    floor.kind = 9;
    floor.spreadSlush();
    EXPECT_GT(slushCells(), 0);
    // While snowing exactly one patch a call: the draw that would allow a
    // second one is never reached.
    floor.kind = 0;
    floor.weather = 1;
    for (int round = 0; round < 20; ++round) {
        scriptRandomAnswers({0});
        floor.spreadSlush();
        clearScriptedAnswers();
    }
    // Grey walls without snow: nothing.
    Floor grey;
    grey.at(0, 0).colour = 7;
    scriptRandomAnswers({0});
    grey.spreadSlush();
    EXPECT_EQ(scriptedAnswersLeft(), 1u);
    clearScriptedAnswers();
}

class RevealTest : public GameTest {};

TEST_F(RevealTest, ForgettingHidesTrapsInThePaletteColour) {
    // Each pair holds a wall colour and the colour a forgotten trap must take: 11 for wall 3, 15
    // for walls 7 and 15. The trap starts with 9, so the change shows, and trapKind has to
    // survive, or the trap would be gone rather than hidden.
    for (auto [wall, expected] : {std::pair{3, 11}, {7, 15}, {15, 15}}) {
        Floor floor;
        floor.at(0, 0).colour = static_cast<std::uint16_t>(wall);
        floor.at(5, 5).glyph = '^';
        floor.at(5, 5).trapKind = 4;
        floor.at(5, 5).colour = 9;
        floor.at(6, 6).remembered = 1;
        floor.revealOrForgetLayout(true);
        EXPECT_EQ(floor.at(5, 5).glyph, '.');
        EXPECT_EQ(floor.at(5, 5).colour, expected);
        EXPECT_EQ(floor.at(5, 5).trapKind, 4);
        EXPECT_EQ(floor.at(6, 6).remembered, 0);
    }
}

TEST_F(RevealTest, RevealingRemembersWalkableCellsAndTheirRing) {
    // The potion's type colour 6 differs from its appearance colour 13, so the expected 13 proves
    // that potions are remembered in the colour of their appearance; armour shows its type colour
    // 2.
    itemTypes[3].glyph = '!';
    itemTypes[3].itemClass = ClassPotion;
    itemTypes[3].colour = 6;
    potionAppearances[0].itemType = 3;
    potionAppearances[0].colour = 13;
    itemTypes[4].glyph = '[';
    itemTypes[4].itemClass = ClassArmour;
    itemTypes[4].colour = 2;
    Floor floor;
    floor.at(10, 5).glyph = '.';
    floor.at(11, 5).glyph = ',';
    floor.at(0, 9).glyph = '|';  // on the frame: its ring reaches past the map
    ItemData potion;
    potion.type = 3;
    floor.at(10, 5).items.push_back(potion);
    // This cell has both an item and coins, and the item's '!' wins; '$' is expected only at (12,
    // 5), where coins lie alone.
    floor.at(10, 5).coins = 5;
    ItemData armour;
    armour.type = 4;
    floor.at(11, 5).items.push_back(armour);
    floor.at(12, 5).coins = 7;
    floor.revealOrForgetLayout(false);
    EXPECT_EQ(floor.at(10, 5).memoryGlyph, '!');
    EXPECT_EQ(floor.at(10, 5).memoryColour, 13);
    EXPECT_EQ(floor.at(11, 5).memoryColour, 2);
    EXPECT_EQ(floor.at(12, 5).memoryGlyph, '$');
    EXPECT_EQ(floor.at(12, 5).memoryColour, 14);
    EXPECT_EQ(floor.at(9, 4).memoryGlyph, '#');
    EXPECT_EQ(floor.at(9, 4).memoryColour, 8);
    // (1, 10) is in the ring of the frame cell (0, 9), whose other ring cells at x = -1 must be
    // skipped.
    EXPECT_TRUE(floor.at(1, 10).remembered);
    EXPECT_FALSE(floor.at(14, 5).remembered);  // deep rock
    EXPECT_FALSE(floor.at(40, 12).remembered);
    potionAppearances[0] = Appearance{};
}

class ContentsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadKindFiles();
        rng.seed(17);
    }
    void openUp(Floor& floor) {
        for (int x = 1; x < 79; ++x)
            for (int y = 1; y < 18; ++y) floor.at(x, y).glyph = '.';
    }
};

TEST_F(ContentsTest, GoldPilesByDepth) {
    // No items (0 + 3, then -3 by the rare draws), one gold pile, placed at
    // (11, 6) with no level shift, then the pile itself.
    const struct {
        int number;
        int spread;
        int bonus;
        int coins;
    } cases[] = {{1, 0, 1, 2}, {1, 7, 1, 9}, {1, 7, 0, 37}, {35, 0, 1, 51}, {35, 250, 1, 301}, {35, 250, 0, 1302}};
    for (auto c : cases) {
        Floor floor;
        openUp(floor);
        // Twelve answers are the same for each case and the last two vary. The pair 10, 5 becomes
        // cell (11, 6), one added to each. The spread is added to the pile, 2 + 7 = 9 on floor 1
        // and 51 + 250 = 301 on floor 35, and a bonus draw of 0 makes it larger: 9 turns into 37,
        // 301 into 1302.
        scriptRandomAnswers({0, 1, 0, 3, 0, 3, 10, 99, 10, 5, 0, 1, c.spread, c.bonus});
        floor.scatterItemsAndGold(c.number);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        clearScriptedAnswers();
        EXPECT_EQ(floor.at(11, 6).coins, c.coins) << c.number << " " << c.spread;
    }
}

TEST_F(ContentsTest, ItemsAndGoldStayOnOpenCellsAwayFromSages) {
    for (int round = 0; round < 20; ++round) {
        Floor& floor = dungeon[4];
        floor = Floor{};
        // Only odd columns are opened, so about half of all spots are rock and have to be turned
        // down. The sage's cell (11, 6) is open, which leaves the sage as the only reason to keep
        // things off it.
        for (int x = 1; x < 79; x += 2)
            for (int y = 1; y < 18; ++y) floor.at(x, y).glyph = '.';
        sages.clear();
        cSage sage;
        sage.x = 11;
        sage.y = 6;
        sage.floor = 4;
        sages.push_back(sage);
        floor.scatterItemsAndGold(5);
        for (int x = 0; x < MapWidth; ++x)
            for (int y = 0; y < MapHeight; ++y) {
                const Cell& cell = floor.at(x, y);
                if (cell.items.empty() && cell.coins == 0) continue;
                EXPECT_EQ(cell.glyph, '.');
                EXPECT_FALSE(x == 11 && y == 6);
            }
    }
}

TEST_F(ContentsTest, MonsterCountsAndTheStartStairs) {
    const struct {
        int floor;
        int base;
        int expected;
    } cases[] = {{0, 0, 14}, {0, 6, 20}, {28, 0, 9}, {28, 6, 15}, {21, 0, 11}};
    for (auto c : cases) {
        if (monsterList) freeMonsterList();
        Floor& floor = dungeon[c.floor];
        floor = Floor{};
        openUp(floor);
        // The first answer adds to a number that depends on depth: 14 + 6 = 20 on floor index 0, 9
        // + 6 = 15 on index 28. The count -1 in the call below asks for this drawn number.
        scriptRandomAnswers({c.base, 1, 1, 1});
        floor.populateWithMonsters(c.floor, -1);
        clearScriptedAnswers();
        int made = 0;
        for (Monster* m = monsterList; m; m = m->next) made += m->floor == c.floor;
        EXPECT_GE(made, c.expected) << c.floor;  // pack companions come on top
    }
    // A given count makes exactly that many leaders, never near the start
    // floor's up stairs.
    for (int round = 0; round < 10; ++round) {
        if (monsterList) freeMonsterList();
        Floor& floor = dungeon[0];
        floor = Floor{};
        openUp(floor);
        floor.at(40, 9).glyph = '<';
        player.startMode = MainEntrance;
        floor.populateWithMonsters(0, 60);
        int leaders = 0;
        // Only monsters outside the 5 by 5 square around the stairs count. Pack companions may be
        // among them, hence at least 60.
        for (Monster* m = monsterList; m; m = m->next) leaders += !(std::abs(m->x - 40) <= 2 && std::abs(m->y - 9) <= 2);
        EXPECT_GE(leaders, 60);
    }
}

}  // namespace floor_dressing_tests

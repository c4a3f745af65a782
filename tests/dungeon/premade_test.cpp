/*
 * Covers the ready-made floors from the packed file to the finished floor: picking layout numbers,
 * cutting one layout out of the text, checking layouts, and loading them into the dungeon. Most
 * load tests build a small hall with a few codes in it, script the random answers, call
 * loadPremadeLayout and then look at cells, monsters and sages. The scripted answers are used in
 * the order the loader draws, with the palette first, so a list must match that order exactly. The
 * dungeon, monster list and sages are globals, and tests that load repeatedly clear what would
 * influence the next load.
 */
#include "dungeon/premade.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "core/globals.h"
#include "dungeon/layout_check.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/run_length_files.h"

namespace {

// Binary mode keeps line ends as they are, so texts can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A sound layout: a walled hall with the stairs at both ends, and the given
// codes written at their spots.
std::vector<std::string> hallLayout(std::initializer_list<std::pair<std::pair<int, int>, char>> codes = {}) {
    // The codes are given as (x, y) but rows are indexed [y][x]. They are written last, so a code
    // may also replace a stair or a frame cell.
    std::vector<std::string> rows(MapHeight, std::string(MapWidth, '#'));
    for (int y = 1; y <= 17; ++y)
        for (int x = 1; x <= 78; ++x) rows[y][x] = '.';
    rows[9][2] = '<';
    rows[9][77] = '>';
    for (const auto& [spot, code] : codes) rows[spot.second][spot.first] = code;
    return rows;
}

std::string joinLayouts(const std::vector<std::vector<std::string>>& layouts) {
    std::string text;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (i > 0) text += "! layout " + std::to_string(i) + "\n";
        for (const std::string& row : layouts[i]) text += row + "\n";
    }
    return text;
}

class PremadeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadKindFiles();
        // Answers left over from an earlier test would be drawn before the seeded generator is
        // asked, so they are dropped here and again in TearDown.
        clearScriptedAnswers();
        rng.seed(5);
    }
    void TearDown() override {
        clearScriptedAnswers();
        GameTest::TearDown();
    }
    void writeLayouts(const std::vector<std::vector<std::string>>& layouts) { floors = joinLayouts(layouts); }
    int monstersOn(int floorIndex) {
        int count = 0;
        for (Monster* m = monsterList; m; m = m->next) count += m->floor == floorIndex;
        return count;
    }

    std::string floors;  // an unpacked floors file
};

TEST(PremadeLayoutIds, FiveDistinctNumbersBelowFifty) {
    rng.seed(11);
    for (int round = 0; round < 200; ++round) {
        // The vector starts with a number outside the range, so the checks below also prove that
        // old contents are replaced and not added to.
        std::vector<int> ids = {99};
        pickPremadeLayoutIds(ids);
        ASSERT_EQ(ids.size(), 5u);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 5u);
        for (int id : ids) EXPECT_TRUE(id >= 0 && id < 50);
    }
    // A repeated number starts the whole draw again.
    scriptRandomAnswers({1, 2, 3, 2, 4, 5, 6, 7, 8, 9});
    std::vector<int> ids;
    pickPremadeLayoutIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{5, 6, 7, 8, 9}));
    clearScriptedAnswers();
}

TEST(PremadeLayoutRows, SkipsToTheLayoutAfterTheNthSeparator) {
    std::string text;
    for (int layout = 0; layout < 5; ++layout) {
        if (layout > 0) text += "   ! separator " + std::to_string(layout) + "\n";
        // Layouts 3 and 4 lie behind these lines, so a reader that counted lines and not
        // separators would land in the wrong place for them.
        if (layout == 2) text += "\n  \nstray line\n";  // lines between count for nothing
        for (int y = 0; y < MapHeight; ++y) text += std::string(MapWidth, static_cast<char>('0' + layout)) + "\r\n";
    }
    for (int id : {0, 3, 4}) {
        std::vector<std::string> rows;
        ASSERT_TRUE(readPremadeLayoutRows(text, id, rows));
        ASSERT_EQ(rows.size(), 19u);
        // The '\r' past column 80 is dropped.
        EXPECT_EQ(rows[0], std::string(MapWidth, static_cast<char>('0' + id)));
        EXPECT_EQ(rows[18], rows[0]);
    }
    std::vector<std::string> rows;
    // Five layouts have four separators, so number 5 finds no place to start and the call reports
    // false.
    EXPECT_FALSE(readPremadeLayoutRows(text, 5, rows));
    // The last line needs no line end.
    text.pop_back();
    // Dropping the last '\n' leaves a bare '\r' at the end of the text, which must still be cut
    // off the final row.
    EXPECT_TRUE(readPremadeLayoutRows(text, 4, rows));
    EXPECT_EQ(rows[18], std::string(MapWidth, '4'));
}

TEST(LayoutChecker, NamesEachFault) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        const char* message;
    };
    // Takes the rows by value, so one call cannot leak its change into another case.
    auto with = [](std::vector<std::string> rows, int x, int y, char c) {
        rows[y][x] = c;
        return rows;
    };
    auto shortRow = hallLayout();
    shortRow[4].pop_back();
    auto twoDowns = with(hallLayout(), 40, 3, '>');
    auto walledIn = hallLayout();
    // The wall across column 40 has a single gap at row 9 filled with 'A'. The expected message
    // shows that such a spot does not count as a way through.
    for (int y = 1; y <= 17; ++y) walledIn[y][40] = y == 9 ? 'A' : '#';
    auto crowded = hallLayout();
    // Keeps columns 1 to 6 of rows 1 to 10, which is 60 cells; the two stairs take one each,
    // leaving the 58 floor cells of the message. The hall's own '>' is walled over, hence the new
    // one at (5, 9).
    for (int y = 1; y <= 17; ++y)
        for (int x = 1; x <= 78; ++x)
            if (x > 6 || y > 10) crowded[y][x] = '#';
    crowded[9][5] = '>';
    auto noBreath = hallLayout();
    // Closes the ring around '<' except for a ',' to its east, which shows that only a '.' counts
    // as room beside the stairs.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) noBreath[9 + dy][2 + dx] = dx == 1 && dy == 0 ? ',' : '#';
    const Case cases[] = {
        {"short row", shortRow, "row has 79 characters, expected 80"},
        {"raw feature", with(hallLayout(), 12, 5, '@'), "unknown code '@' at column 12"},
        {"two downs", twoDowns, "layout 7 has 2 '>'"},
        {"frame", with(hallLayout(), 0, 5, '.'), "frame cell (0,5) is not '#'"},
        {"cut off", walledIn, "'<' and '>' are not connected"},
        {"small", crowded, "layout 7 has only 58 floor cells, at least 100"},
        {"separator row", with(hallLayout(), 0, 6, '!'), "row starts with '!', which would read as a separator"},
        {"stairs without room", noBreath, "'<' at (2,9) has no '.' beside it"},
    };
    EXPECT_TRUE(checkPremadeLayout(hallLayout(), 7).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto problems = checkPremadeLayout(c.rows, 7);
        bool found = false;
        // One change can break several rules at once, so the expected message only has to be among
        // the problems, not the sole one.
        for (const auto& problem : problems) found = found || problem.message == c.message;
        EXPECT_TRUE(found) << (problems.empty() ? std::string("no problem") : problems.front().message);
    }
}

TEST(LayoutChecker, FileNeedsFiftyLayoutsAndGivesLines) {
    std::vector<std::vector<std::string>> layouts(49, hallLayout());
    auto problems = checkFloorsText(joinLayouts(layouts));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "only 49 layouts, at least 50");
    layouts.push_back(hallLayout());
    EXPECT_TRUE(checkFloorsText(joinLayouts(layouts)).empty());
    layouts[1][3][10] = 'X';
    problems = checkFloorsText(joinLayouts(layouts));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 19 + 1 + 3 + 1);  // layout 1 starts on line 21
    EXPECT_EQ(problems[0].message, "unknown code 'X' at column 10");
}

TEST(ShippedFloors, PackedFileUnpacksToTheSourceAndPassesTheChecks) {
    ScratchDirectory scratch;
    std::string source = readText(std::string(SKARN_SOURCE_DIR) + "/data/floors.txt");
    const std::string packed = std::string(SKARN_GAME_DIR) + "/floors.shd";
    ASSERT_TRUE(rleDecodeFile(packed.c_str(), "decoded"));
    EXPECT_EQ(readText("decoded"), source);
    // Unpacked into memory, as a new game reads it, it is the same text.
    std::string unpacked;
    ASSERT_TRUE(rleDecodeFileToText(packed.c_str(), unpacked));
    EXPECT_EQ(unpacked, source);
    EXPECT_TRUE(checkFloorsText(source).empty());
    // The authored monster budget keeps within the 23 a layout gets.
    std::istringstream lines(source);
    std::string line;
    int budget = 0;
    int rich = 0;
    int layout = 0;
    // Closes the count for one layout and starts the next from zero. It runs at each separator and
    // once more after the loop, since no separator follows the last layout.
    auto finish = [&] {
        EXPECT_LE(budget, 23) << "layout " << layout;
        EXPECT_LE(rich, 3) << "layout " << layout;
        budget = rich = 0;
        ++layout;
    };
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '!') {
            finish();
            continue;
        }
        for (char c : line) {
            // An 'm' costs 1 and an 's' costs 2, so 11 of the first and 6 of the second make
            // exactly 23.
            budget += c == 'm' ? 1 : c == 's' ? 2 : 0;
            rich += c == 'A';
        }
    }
    finish();
}

TEST_F(PremadeTest, EveryShippedLayoutLoadsOnFloorTwo) {
    unpackFloorsFile((std::string(SKARN_GAME_DIR) + "/floors.shd").c_str(), floors);
    for (int id = 0; id < 50; ++id) {
        SCOPED_TRACE(id);
        if (monsterList) freeMonsterList();
        dungeon[2] = Floor{};
        // Sages from the layout loaded before would affect whether a rich spot may hold one, so
        // each layout starts without them.
        sages.clear();
        dungeon[2].loadPremadeLayout(floors, id, 2);
        EXPECT_EQ(dungeon[2].layout, 5);
        EXPECT_EQ(dungeon[2].kind, 0);
        EXPECT_GT(monstersOn(2), 0);
    }
}

TEST_F(PremadeTest, CodesBecomeTheirCells) {
    auto rows = hallLayout({{{10, 3}, ','}, {{11, 3}, '^'}, {{12, 3}, 'm'}, {{13, 3}, 's'}});
    writeLayouts({rows});
    // palette 1 (snowy), the trap kind drawn as 6, 11 and then 3.
    dungeon[1].at(5, 5).trapKind = 11;
    dungeon[1].at(6, 5).trapKind = 4;
    // After the palette, the trap kind is the answer plus one: 5 and 10 give 6 and 11, which are
    // drawn again, and 2 gives the accepted 3.
    scriptRandomAnswers({1, 5, 10, 2});
    dungeon[2].loadPremadeLayout(floors, 0, 2);
    clearScriptedAnswers();
    const Floor& floor = dungeon[2];
    EXPECT_EQ(floor.at(10, 3).glyph, ',');
    // The snowy palette gives open cells 15, yet the ',' cell ends with a colour of its own.
    EXPECT_EQ(floor.at(10, 3).colour, 5);
    EXPECT_EQ(floor.at(11, 3).glyph, '.');
    EXPECT_EQ(floor.at(11, 3).trapKind, 3);
    EXPECT_EQ(floor.at(12, 3).glyph, '.');
    EXPECT_TRUE(isMonsterAt(12, 3, 2));
    EXPECT_TRUE(isMonsterAt(13, 3, 2));
    EXPECT_EQ(floor.at(0, 0).colour, 15);
    EXPECT_EQ(floor.at(40, 9).colour, 15);
    EXPECT_EQ(floor.layout, 5);
    // Trapdoors of the floor above become ice darts, other traps stay.
    EXPECT_EQ(dungeon[1].at(5, 5).trapKind, 15);
    EXPECT_EQ(dungeon[1].at(6, 5).trapKind, 4);
}

TEST_F(PremadeTest, ItemSpotClassesAndGold) {
    // Each item spot draw: 0..6 give a class, 7 the gold of the spot.
    const int expectedClasses[7] = {ClassPotion, ClassWand, ClassAccessory, ClassMaterial, ClassCloth,
                                    ClassWeapon, ClassArmour};
    for (int pick = 0; pick <= 7; ++pick) {
        SCOPED_TRACE(pick);
        resetGameState();
        // The reset comes after the load in SetUp, so the kinds have to be read again before items
        // can be made.
        loadKindFiles();
        writeLayouts({hallLayout({{{20, 5}, 'a'}})});
        // The leading 0 is the palette and pick decides the spot; the zeros serve the draws that
        // follow, so the gold case gets the lowest amount.
        scriptRandomAnswers({0, pick, 0, 0, 0});
        dungeon[9].loadPremadeLayout(floors, 0, 9);
        clearScriptedAnswers();
        const Cell& cell = dungeon[9].at(20, 5);
        EXPECT_EQ(cell.glyph, '.');
        // 9 * 1.43 is 12.87, cut to 12, so the gold case expects 4 * 12 + 20 = 68 coins.
        int t = static_cast<int>(9 * 1.43);
        if (pick == 7) {
            EXPECT_TRUE(cell.items.empty());
            EXPECT_EQ(cell.coins, 4 * t + 20);
        } else {
            ASSERT_EQ(cell.items.size(), 1u);
            EXPECT_EQ(itemTypes[cell.items[0].type].itemClass, expectedClasses[pick]);
        }
    }
}

TEST_F(PremadeTest, RichSpotsKeepTheDistanceRulesAndGiveOneSageAtMost) {
    writeLayouts({hallLayout({{{20, 5}, 'A'}, {{30, 5}, 'A'}, {{40, 5}, 'A'}})});
    // Rich spots: sage (12) on the first; sage again (13, refused) then a
    // smith (16) on the second; a smith again (17, refused) then gold (8).
    scriptRandomAnswers({0, 12, 13, 16, 17, 8, 3});
    dungeon[9].loadPremadeLayout(floors, 0, 9);
    clearScriptedAnswers();
    ASSERT_EQ(sages.size(), 1u);
    EXPECT_EQ(sages[0].x, 20);
    EXPECT_EQ(sages[0].floor, 9);
    EXPECT_EQ(sages[0].price, 170);
    EXPECT_TRUE(dungeon[9].at(20, 5).occupied);
    EXPECT_EQ(dungeon[9].at(30, 5).glyph, '@');
    EXPECT_EQ(dungeon[9].at(30, 5).colour, 4);
    int t = static_cast<int>(9 * 1.43);
    // With t at 12 and a last answer of 3 this is 3 + 60 + 40 = 103.
    EXPECT_EQ(dungeon[9].at(40, 5).coins, 3 + 5 * t + 40);
}

TEST_F(PremadeTest, SagePriceAndDistances) {
    const struct {
        int floor;
        int price;
    } prices[] = {{9, 170}, {10, 170}, {30, 425}, {31, 425}};
    for (auto [f, price] : prices) {
        SCOPED_TRACE(f);
        // Floors 9 and 10 are neighbours, so a sage kept from the previous pass would forbid the
        // next one and leave no price to check.
        sages.clear();
        if (monsterList) freeMonsterList();
        writeLayouts({hallLayout({{{20, 5}, 'A'}})});
        scriptRandomAnswers({0, 12});
        dungeon[f].loadPremadeLayout(floors, 0, f);
        clearScriptedAnswers();
        ASSERT_EQ(sages.size(), 1u);
        EXPECT_EQ(sages[0].price, price);
    }
    // Floors 2 and 3 (price 85) are closer than six floors to "no sage yet"
    // (-1), so a sage there is refused and the spot draws again.
    sages.clear();
    writeLayouts({hallLayout({{{20, 5}, 'A'}})});
    // On floor 2 the distance to -1 is only 3, so the 12 is refused and 31 is drawn for the same
    // spot, giving the '`' cell.
    scriptRandomAnswers({0, 12, 31});
    dungeon[2].loadPremadeLayout(floors, 0, 2);
    clearScriptedAnswers();
    EXPECT_TRUE(sages.empty());
    EXPECT_EQ(dungeon[2].at(20, 5).glyph, '`');
    // A sage five floors up forbids one; an altar eight floors up allows one,
    // seven floors up does not.
    sages.clear();
    cSage near;
    near.floor = 5;
    sages.push_back(near);
    dungeon[3] = Floor{};
    dungeon[3].at(4, 4).glyph = '_';
    writeLayouts({hallLayout({{{20, 5}, 'A'}})});
    // Floor 10 is five below the sage on 5 and seven below the altar on 3, so both 12 and 20 are
    // refused before 31 is accepted. The sage count stays at the one pushed by hand.
    scriptRandomAnswers({0, 12, 20, 31});
    dungeon[10].loadPremadeLayout(floors, 0, 10);
    clearScriptedAnswers();
    EXPECT_EQ(sages.size(), 1u);
    EXPECT_EQ(dungeon[10].at(20, 5).glyph, '`');
    dungeon[11] = Floor{};
    // Eight floors below the altar the same answer 20 now passes at the first try.
    scriptRandomAnswers({0, 20});
    dungeon[11].loadPremadeLayout(floors, 0, 11);
    clearScriptedAnswers();
    EXPECT_EQ(dungeon[11].at(20, 5).glyph, '_');
}

TEST_F(PremadeTest, MonsterBudgetDecidesTheExtraMonsters) {
    // The cost is m + 2 * s against a budget of 23. The first two cases hit it exactly and still
    // get a few extras, 21 and 2 cost 25 and get none, and 5 leaves 18 to be added.
    const struct {
        int m;
        int s;
        int low;
        int high;
    } cases[] = {{11, 6, 1, 4}, {23, 0, 1, 4}, {21, 2, 0, 0}, {5, 0, 18, 18}};
    for (auto c : cases) {
        SCOPED_TRACE(c.m * 100 + c.s);
        if (monsterList) freeMonsterList();
        dungeon[2] = Floor{};
        auto rows = hallLayout();
        int placed = 0;
        // Eleven codes fit in a row, six columns apart, on even rows only, so row 9 with the
        // stairs stays untouched. The 'm' codes are used up first: in the first case they fill row
        // 2 and the six 's' go to row 4.
        for (int y = 2; y <= 16 && placed < c.m + c.s; y += 2)
            for (int x = 10; x <= 70 && placed < c.m + c.s; x += 6) rows[y][x] = placed++ < c.m ? 'm' : 's';
        writeLayouts({rows});
        dungeon[2].loadPremadeLayout(floors, 0, 2);
        // Pack creatures bring companions beside them; the extra monsters
        // are those standing away from every code.
        int leaders = 0;
        int extra = 0;
        for (Monster* m = monsterList; m; m = m->next) {
            char code = rows[m->y][m->x];
            bool besideCode = false;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) {
                    // A monster next to the frame has neighbours off the map, and indexing rows
                    // with those would run out of bounds.
                    if (!onMap(m->x + dx, m->y + dy)) continue;
                    char near = rows[m->y + dy][m->x + dx];
                    besideCode = besideCode || near == 'm' || near == 's';
                }
            if (code == 'm' || code == 's') {
                ++leaders;
            } else if (!besideCode) {
                ++extra;
            }
        }
        EXPECT_EQ(leaders, c.m + c.s);
        if (c.high == 0) {
            EXPECT_EQ(extra, 0);
        } else {
            // Only the lower bound is tested, because companions of an extra monster also stand
            // away from the codes and raise the count.
            EXPECT_GE(extra, c.low);
        }
    }
}

TEST_F(PremadeTest, MissingFileEndsTheGame) {
    // The refusal waits for a key before it exits. The key is queued beforehand so that the child
    // process finds it.
    memterm::pushKeys("x");
    EXPECT_EXIT(unpackFloorsFile("absent", floors), ::testing::ExitedWithCode(1), "");
}

// Runs the load with no key scripted: the wait for a key throws, and the
// child reports whether the screen showed the message where it belongs.
void expectRefusalScreen(const std::function<void()>& load, const char* message) {
    EXPECT_EXIT(
        {
            try {
                load();
            } catch (...) {
            }
            bool shown = memterm::rowText(20).find(message) == 20 && memterm::colourAt(20, 20) == 4 &&
                         memterm::rowText(5).find("Press a key to exit.") == 28 && memterm::colourAt(28, 5) == 4;
            std::exit(shown ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PremadeTest, RefusalsShowTheirMessage) {
    expectRefusalScreen([this] { unpackFloorsFile("absent", floors); }, "Couldn't open decompressed floors file!");
    auto rows = hallLayout();
    // Ten cells short of the 80 a row needs, which is enough for the loader to refuse the layout.
    rows[3].resize(70);
    writeLayouts({rows});
    expectRefusalScreen([this] { dungeon[2].loadPremadeLayout(floors, 0, 2); },
                        "The decompressed floors file is damaged!");
}

TEST_F(PremadeTest, DamagedLayoutsEndTheGame) {
    auto shortRow = hallLayout();
    shortRow[5].resize(40);
    auto noStairs = hallLayout();
    noStairs[9][77] = '.';
    auto openFrame = hallLayout();
    openFrame[5][0] = '.';
    // One example each of a row cut short, a missing '>' and a gap in the frame; the loader must
    // refuse them all before play goes on.
    for (const auto& rows : {shortRow, noStairs, openFrame}) {
        writeLayouts({rows});
        memterm::pushKeys("x");
        EXPECT_EXIT(dungeon[2].loadPremadeLayout(floors, 0, 2), ::testing::ExitedWithCode(1), "");
    }
    // A layout number past the end of the file is damage too.
    writeLayouts({hallLayout()});
    memterm::pushKeys("x");
    EXPECT_EXIT(dungeon[2].loadPremadeLayout(floors, 3, 2), ::testing::ExitedWithCode(1), "");
}

}  // namespace

// The look cursor: moving it, leaving it, examining a monster from it, and
// what it reads out of each cell.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/output.h"
#include "core/terminal.h"
#include "items/appearance.h"
#include "tests/core/play_fixture.h"
#include "world/look.h"
#include "world/sage.h"
#include "world/trap_kind.h"

namespace {

// Tests the look command at two levels. look() sends 'l' and a key script through readCommand and
// executeCommand, which covers the key loop, the cursor and the examine screens. describeSpot()
// calls describeMapCell straight on one cell and leaves its text on three message rows: 19 for the
// ground, 20 for whoever stands there, 21 for items and money. Both leave their prints in
// memterm's log, which grows until memterm::reset(), so checks on the log see earlier calls too,
// while rowText() shows what the screen holds now.
class LookTest : public PlayTest {
protected:
    // Presses the look key and then the keys; answers the dispatcher's
    // result. Every key must be used up.
    int look(const std::vector<int>& keys) {
        // The keys are queued before the command starts because executeCommand reads them itself
        // while the look is open. A script that neither leaves nor examines something makes it
        // throw once the keys run out. If readCommand reports no command the answer is -1, which
        // differs from the 0 the tests expect.
        memterm::pushKey('l');
        for (int key : keys) memterm::pushKey(key);
        const int result = readCommand() == 1 ? executeCommand(player) : -1;
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        return result;
    }
    static bool sheetShown() { return memterm::printed("Monster Examination", 30, 0, 3); }
    // Each opening of the character pages shows the title on its first two
    // pages.
    static int characterPagesShown() {
        // Counts over the whole log, so openings add up across look() calls until a reset: two
        // openings print four titles and give 2.
        int titles = 0;
        for (const memterm::Print& print : memterm::printLog())
            if (print.x == 28 && print.y == 0 && print.text.rfind("Character Info: ", 0) == 0) ++titles;
        return titles / 2;
    }
    // Fills up on the right and leaves a longer text whole. The trailing spaces matter in the
    // expected prints, as they are what wipes an older, longer text off the row.
    static std::string padded(std::string text, std::size_t width) {
        if (text.size() < width) text.append(width - text.size(), ' ');
        return text;
    }
    static std::string blank() { return std::string(80, ' '); }
    // The three message rows as the player reads them.
    static std::vector<std::string> rows() { return {memterm::rowText(19), memterm::rowText(20), memterm::rowText(21)}; }
    // A cell in view beside the player, the look's subject.
    static Cell& spot() { return dungeon[0].at(SpotX, SpotY); }
    static constexpr int SpotX = 12;
    static constexpr int SpotY = 10;
    // An old text on the message rows, as wide as the fixed texts cover.
    static std::string scribble() { return std::string(59, 'x'); }
    static void scribbleRows() {
        // A text printed 59 columns wide covers the 59 x's exactly, so an x that survives shows
        // that a row was skipped or printed too short.
        for (int row = 19; row <= 21; ++row) printTextAt(scribble(), 0, row, LightCyan);
    }
    // Describes the spot on message rows that show a long old text, so that
    // a row left alone keeps it.
    Monster* describeSpot() {
        // Without this the cell would be reported as out of sight and nothing on it would be
        // described. A test of an unseen cell therefore has to call describeMapCell itself.
        spot().visible = 1;
        scribbleRows();
        return describeMapCell(player, SpotX, SpotY);
    }
    // The monster of the spot with the hit points out of a maximum of 10.
    Monster* monsterOnSpot(const char* name, int hitPoints, int living = 1) {
        // Adds to whatever is on the spot already, so a test that puts a second monster there
        // calls freeMonsterList() first. The pointer lets the caller check that describeSpot()
        // answers this very monster.
        Monster* m = addMonster(SpotX, SpotY, name, 10);
        m->hitPoints = hitPoints;
        m->livingBeing = living;
        return m;
    }
    static int potionKind() { return kindNamed("potion of healing"); }
    // Gives the potion kind an appearance of a known name, unidentified.
    static void disguisePotion(const char* look) {
        // The appearance is found through the kind it stands for. Its name is read out only while
        // the kind is unidentified, which is why the flag is cleared here; a test that wants the
        // kind known must set the flag after this call.
        for (Appearance& row : potionAppearances)
            if (row.itemType == potionKind()) row.name = look;
        player.identifiedTypes[potionKind()] = 0;
    }
    static void lay(int kind, int quantity = 1) {
        // Goes in as a stack of its own, even beside one of the same kind: two calls make two
        // stacks, not one of double quantity.
        ItemData item;
        item.type = kind;
        item.quantity = quantity;
        spot().items.push_back(item);
    }
};

TEST_F(LookTest, TheCursorStartsOnThePlayerAndLeavesWithoutTakingTime) {
    for (int leave : std::vector<int>{'z', 'Z', 27, '`'}) {
        SCOPED_TRACE(leave);
        memterm::reset();
        const int turns = player.turnCount;
        EXPECT_EQ(look({'6', '2', leave}), 0);
        EXPECT_EQ(player.turnCount, turns);
        // The hint is looked up in the log, since leaving has wiped it from the screen; the blank
        // rows checked next are the screen as it stands afterwards.
        EXPECT_TRUE(memterm::printed("z = exit", 72, 21, 11));
        for (int row = 19; row <= 21; ++row) EXPECT_EQ(memterm::rowText(row), std::string(80, ' ')) << row;
        // The keys took the cursor to (11, 11), so (10, 10) shows that leaving puts it back on the
        // player.
        EXPECT_EQ(memterm::cursorX(), 10);
        EXPECT_EQ(memterm::cursorY(), 10);
        EXPECT_EQ(memterm::cursorVisibility(), 0);
        EXPECT_FALSE(sheetShown());
    }
}

TEST_F(LookTest, TheCursorMovesLikeTheKeypad) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int x, y;
    };
    // Positions count from the player at (10, 10), with y growing downwards. '1' goes to (9, 11)
    // and '3' on to (10, 12); '8' goes to (10, 9) and '9' on to (11, 8).
    const std::vector<Case> cases = {
        {"digits", {'1', '3'}, 10, 12},
        {"up and right", {'8', '9'}, 11, 8},
        {"left and up-left", {'4', '7'}, 8, 9},
        {"arrows", {keys::Right, keys::Down, keys::Up, keys::Left, keys::Left}, 9, 10},
        {"5 stays", {'5'}, 10, 10},
        {"other keys stay", {'q', 'x'}, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // look() does not fit here: these scripts never leave, so the command ends in a throw and
        // has no result to hand back.
        memterm::pushKey('l');
        for (int key : c.keys) memterm::pushKey(key);
        ASSERT_EQ(readCommand(), 1);
        // The loop waits for more keys once these are used up: the cursor is
        // where the last key put it.
        EXPECT_THROW(executeCommand(player), std::runtime_error);
        EXPECT_EQ(memterm::cursorX(), c.x);
        EXPECT_EQ(memterm::cursorY(), c.y);
        EXPECT_EQ(memterm::cursorVisibility(), 1);
    }
}

TEST_F(LookTest, AMonsterUnderTheCursorIsExamined) {
    struct Case {
        const char* what;
        std::vector<int> keys;
    };
    const std::vector<Case> cases = {
        {"digits and e", {'6', '6', 'e'}},
        {"arrows and E", {keys::Right, keys::Right, 'E'}},
        {"Enter", {'6', '6', '\n'}},
        {"a detour", {'9', '3', 'e'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the rat of the round before, so that one fresh rat stands at (12, 10), two
        // steps east of the player. The detour gets there as well: '9' to (11, 9), then '3' to
        // (12, 10).
        freeMonsterList();
        Monster* rat = addMonster(12, 10, "rat", 5);
        rat->hitPoints = 2;
        memterm::reset();
        std::vector<int> keys = c.keys;
        keys.push_back(' ');  // closes the sheet
        // No leave key follows the sheet, yet no key is missing: examining a monster ends the
        // look, and still takes no time.
        EXPECT_EQ(look(keys), 0);
        // sheetShown() asks the log, which remembers the sheet after it has closed; findText below
        // asks the screen, where it must be gone.
        EXPECT_TRUE(sheetShown());
        EXPECT_TRUE(memterm::printed("rat", 18, 3, 11));
        EXPECT_TRUE(memterm::printed("injured", 18, 7, 11));
        // Back on the map, with the rat in view.
        EXPECT_FALSE(memterm::findText("Monster Examination"));
        EXPECT_EQ(memterm::charAt(12, 10), 'r');
        EXPECT_EQ(memterm::charAt(10, 10), '@');
    }
}

TEST_F(LookTest, BoundMoveKeysMoveTheCursor) {
    keyBindings[MoveEast] = 'd';
    keyBindings[MoveSouthEast] = 'n';
    addMonster(12, 11);
    // 'd' steps to (11, 10) and 'n' to (12, 11), where the monster stands. The space closes its
    // sheet.
    EXPECT_EQ(look({'d', 'n', 'e', ' '}), 0);
    EXPECT_TRUE(sheetShown());
}

TEST_F(LookTest, OnlyAVisibleMonsterOfThePlayersFloorIsExamined) {
    struct Case {
        const char* what;
        int floor;
        bool visible;
    };
    for (const Case& c : std::vector<Case>{{"out of sight", 0, false}, {"on another floor", 1, true}}) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        Monster* rat = addMonster(12, 10);
        rat->floor = c.floor;
        // Set after addMonster so that this value is the one that counts. Each case breaks a
        // single condition: the first has the right floor but an unseen cell, the second a seen
        // cell but the wrong floor.
        dungeon[0].at(12, 10).visible = c.visible ? 1 : 0;
        memterm::reset();
        // With nothing to examine, 'e' leaves the look running, so the script needs its 'z'.
        EXPECT_EQ(look({'6', '6', 'e', 'z'}), 0);
        EXPECT_FALSE(sheetShown());
        EXPECT_EQ(characterPagesShown(), 0);
    }
}

TEST_F(LookTest, EOnAnEmptyCellDoesNothingAndMovingOffDeselects) {
    addMonster(12, 10);
    // The first 'e' falls on the empty (11, 10). The next two steps cross the rat at (12, 10) and
    // stop on (13, 10), where the second 'e' must not open the sheet of the monster just passed.
    EXPECT_EQ(look({'6', 'e', '6', '6', 'e', 'z'}), 0);
    EXPECT_FALSE(sheetShown());
    EXPECT_EQ(characterPagesShown(), 0);
}

TEST_F(LookTest, EOnThePlayerOpensTheCharacterPages) {
    // A key for each of the three pages.
    EXPECT_EQ(look({'e', 'a', 'b', 'c'}), 0);
    EXPECT_EQ(characterPagesShown(), 1);
    // Stepping off and back finds the player again. The log was not reset, so the count below
    // rises from 1 to 2.
    EXPECT_EQ(look({'6', '4', 'e', ' ', ' ', ' '}), 0);
    EXPECT_EQ(characterPagesShown(), 2);
}

// The cursor is not held to the map; off the map it finds nothing.
TEST_F(LookTest, TheCursorMayLeaveTheMap) {
    // Fifteen steps left of x = 10 end at x = -5, and '8' moves along outside the map to (-5, 9).
    // Fifteen steps right and one down lead back to (10, 10), so positions off the map are counted
    // and not clamped. Of the three 'e' keys only the last opens the pages.
    std::vector<int> keys(15, '4');
    keys.push_back('e');
    keys.push_back('8');
    keys.push_back('e');
    keys.insert(keys.end(), 15, '6');
    keys.push_back('2');
    keys.push_back('e');  // back on the player
    keys.insert(keys.end(), 3, ' ');
    EXPECT_EQ(look(keys), 0);
    EXPECT_EQ(characterPagesShown(), 1);
}

TEST_F(LookTest, TheCursorOpensOnThePlayersOwnCell) {
    memterm::pushKey('l');
    ASSERT_EQ(readCommand(), 1);
    EXPECT_THROW(executeCommand(player), std::runtime_error);  // waiting for a key
    // No key followed the 'l', so this text was printed before the look waited for its first one.
    EXPECT_EQ(rows()[0], padded("floor", 80));
    EXPECT_TRUE(memterm::printed(padded("floor", 59), 0, 19, 11));
    EXPECT_TRUE(memterm::printed(padded("you (e = examine)", 61), 0, 20, 11));
    // Row 21 is shared: the item text has the left part, and the eight letters of the exit hint
    // fill columns 72 to 79.
    EXPECT_EQ(rows()[2].substr(0, 72), std::string(72, ' '));
    EXPECT_TRUE(memterm::printed("z = exit", 72, 21, 11));
    EXPECT_EQ(memterm::cursorX(), 10);
    EXPECT_EQ(memterm::cursorY(), 10);
    EXPECT_EQ(memterm::cursorVisibility(), 1);
}

TEST_F(LookTest, EveryMoveDescribesTheNewCellAndShowsTheExitHintAgain) {
    spot().glyph = '>';
    memterm::pushKey('l');
    memterm::pushKeys("66");
    ASSERT_EQ(readCommand(), 1);
    EXPECT_THROW(executeCommand(player), std::runtime_error);
    EXPECT_EQ(rows()[0], padded("stairs down", 80));
    // The player's line went with the move.
    EXPECT_EQ(rows()[1], blank());
    int hints = 0;
    for (const memterm::Print& print : memterm::printLog())
        if (print.text == "z = exit" && print.x == 72 && print.y == 21) ++hints;
    // One hint for the opening and one for each of the two moves.
    EXPECT_EQ(hints, 3);
    EXPECT_EQ(memterm::rowText(21).substr(72), "z = exit");
}

TEST_F(LookTest, TheTerrainRowNamesTheGroundAndTheFeatures) {
    struct Case {
        char glyph;
        int colour;
        int state;
        const char* text;
        std::size_t width;
    };
    // The glyph alone does not settle the name. Colour tells the walls and floors apart, with 4
    // and 12 both read as blood, and an unlisted tint such as 5 on '.' falls back to plain floor.
    // For '0' and ':' the state decides: '0' is a hole at 4 and a frozen pool at 0. The width is
    // the padded length of the print, 60 for the iceblock and 59 for the rest.
    const Case cases[] = {
        {'#', 4, 0, "bloodstained wall", 59},
        {'#', 12, 0, "bloodstained wall", 59},
        {'#', 3, 0, "icy wall", 59},
        {'#', 7, 0, "wall", 59},
        {'\'', 15, 0, "an iceblock", 60},
        {'+', 9, 1, "an ice mirror", 59},
        {'+', 4, 0, "a bloody stand", 59},
        {'+', 12, 0, "a bloody stand", 59},
        {',', 5, 0, "sticky slush", 59},
        {'-', 5, 1, "a spirit veil", 59},
        {'.', 4, 0, "bloodstained floor", 59},
        {'.', 12, 0, "bloodstained floor", 59},
        {'.', 15, 0, "snowy floor", 59},
        {'.', 11, 0, "icy floor", 59},
        {'.', 7, 0, "floor", 59},
        {'.', 5, 0, "floor", 59},
        {'0', 11, 4, "a hole in the ice", 59},
        {'0', 11, 0, "the frozen surface of a pool", 59},
        {':', 8, 1, "a snowman", 59},
        {':', 8, 0, "a heap of snow", 59},
        {';', 4, 0, "a mask, rotating aimlessly on the ground", 59},
        {'<', 7, 0, "stairs up", 59},
        {'>', 7, 0, "stairs down", 59},
        {'?', 15, 1, "a pedestal with a scroll", 59},
        {'?', 15, 0, "a pedestal with a scroll", 59},
        {'_', 7, 0, "an altar of the Goddess", 59},
        {'`', 13, 0, "a strange hovering light", 59},
        {'|', 3, 0, "a frozen body of an adventurer", 59},
        {'~', 14, 300, "an abandoned camp", 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.glyph) + " " + c.text);
        spot().glyph = c.glyph;
        spot().colour = static_cast<std::uint16_t>(c.colour);
        spot().featureState = c.state;
        memterm::reset();
        EXPECT_EQ(describeSpot(), nullptr);
        EXPECT_TRUE(memterm::printed(padded(c.text, c.width), 0, 19, 11));
        EXPECT_EQ(rows()[0], padded(c.text, 80));
        EXPECT_EQ(rows()[1], blank());
        EXPECT_EQ(rows()[2], blank());
    }
}

TEST_F(LookTest, ADeepSmithStandsOnFloorAndASageOnHisGround) {
    // A smith is the cell's own glyph, so no ground is left to read and the floor is plain despite
    // the blood colour 4. A sage stands in the separate list, so his cell keeps its glyph and its
    // colour 15 still reads as snow.
    spot().glyph = '@';
    spot().colour = 4;
    describeSpot();
    EXPECT_EQ(rows()[0], padded("floor", 80));
    EXPECT_TRUE(memterm::printed(padded("a deep smith", 59), 0, 20, 11));

    spot().glyph = '.';
    spot().colour = 15;
    sages.clear();
    sages.push_back(cSage{SpotX, SpotY, 0, 100, 1});
    describeSpot();
    EXPECT_EQ(rows()[0], padded("snowy floor", 80));
    EXPECT_EQ(rows()[1], padded("a sage", 80));
    EXPECT_TRUE(memterm::printed(padded("a sage", 59), 0, 20, 11));
    // A sage of another floor is not there.
    sages.front().floor = 1;
    describeSpot();
    EXPECT_EQ(rows()[1], blank());
}

// An unknown glyph leaves the terrain row as it was.
TEST_F(LookTest, AGlyphWithoutANameKeepsTheTerrainRow) {
    spot().glyph = '=';
    describeSpot();
    EXPECT_EQ(rows()[0], padded(scribble(), 80));
    EXPECT_EQ(rows()[1], blank());
}

TEST_F(LookTest, ARevealedTrapIsNamedByItsColour) {
    struct Case {
        int colour;
        int kind;
        const char* text;
    };
    // Colours 6, 11 and 14 are shared by two kinds. At 6 and 14 the kind picks the name, so 14 is
    // a blinding trap for the powder and a sleep trap for the gas; at 11 both kinds read the same.
    const Case cases[] = {
        {1, TrapFreezingPool, "a freezing trap"},
        {2, TrapCrushingStones, "a trap of durability reduction"},
        {3, TrapCurseRay, "a cursing trap"},
        {4, TrapAlarmBell, "an alarm trap"},
        {5, TrapTeleport, "a teleport trap"},
        {6, TrapPurseTeleportRay, "a trap of money destruction"},
        {6, TrapFallingStone, "a damage trap"},
        {7, TrapElectricShock, "a paralyzing trap"},
        {8, TrapCeilingCollapse, "an iceblock trap"},
        {9, TrapBagExplosion, "a trap of item destruction"},
        {10, TrapPoisonedSpear, "a poison trap"},
        {11, TrapIcySpikePit, "a damage trap"},
        {11, TrapIceDart, "a damage trap"},
        {12, TrapLavaWave, "a fire trap"},
        {13, TrapEnergyDrain, "an energy drain trap"},
        {14, TrapBlowpipePowder, "a blinding trap"},
        {14, TrapSleepingGas, "a sleep trap"},
        {15, TrapTrapdoor, "a trapdoor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every kind shows in the colour that names it.
        EXPECT_EQ(trapColour(c.kind), c.colour);
        spot().glyph = '^';
        spot().colour = static_cast<std::uint16_t>(c.colour);
        spot().trapKind = c.kind;
        memterm::reset();
        describeSpot();
        const std::size_t width = std::string(c.text) == "an iceblock trap" ? 60 : 59;
        EXPECT_TRUE(memterm::printed(padded(c.text, width), 0, 19, 11));
    }
    // No colour, no name: the row stays.
    spot().colour = 0;
    // The trap kind is still the trapdoor of the last round, so a kind without its colour is not
    // enough for a name.
    describeSpot();
    EXPECT_EQ(rows()[0], padded(scribble(), 80));
}

TEST_F(LookTest, AMonsterIsNamedWithHowBadlyItIsHurt) {
    struct Case {
        int hitPoints;
        int living;
        const char* text;
    };
    // The wording goes by the share of the maximum of 10, and the rows sit on both sides of each
    // change: 10 and 9, 6 and 5, 5 and 4, 3 and 2. Hit points above the maximum read as unhurt. A
    // monster that is not a living being is destroyed instead of dead.
    const Case cases[] = {
        {10, 1, "a hostile rat"},
        {12, 1, "a hostile rat"},
        {9, 1, "a hostile rat, barely injured"},
        {6, 1, "a hostile rat, barely injured"},
        {5, 1, "a hostile rat, injured"},
        {4, 1, "a hostile rat, badly injured"},
        {3, 1, "a hostile rat, badly injured"},
        {2, 1, "a hostile rat, almost dead"},
        {0, 1, "a hostile rat, almost dead"},
        {2, 0, "a hostile rat, almost destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        freeMonsterList();
        Monster* rat = monsterOnSpot("rat", c.hitPoints, c.living);
        memterm::reset();
        EXPECT_EQ(describeSpot(), rat);
        const std::string text = padded(std::string(c.text) + " (e = examine)", 70);
        EXPECT_TRUE(memterm::printed(text, 0, 20, 11));
        EXPECT_EQ(rows()[1], padded(text, 80));
    }
    // The longest name runs to the edge of the row and no further.
    freeMonsterList();
    // "a hostile " takes 10 columns and the name 69, so the name ends in column 78 and just one
    // blank of the examine hint fits before the row's 80 columns are full.
    const std::string longest(69, 'n');
    monsterOnSpot(longest.c_str(), 10);
    describeSpot();
    EXPECT_EQ(rows()[1], ("a hostile " + longest + " (e = examine)").substr(0, 80));
}

TEST_F(LookTest, ANamedDemonGoesByHisNameAlone) {
    // Such a name goes without "a hostile", but the state of health and the examine hint follow it
    // as for other monsters.
    monsterOnSpot("Vir've", 10, 0);
    describeSpot();
    EXPECT_TRUE(memterm::printed(padded("Vir've (e = examine)", 70), 0, 20, 11));
    freeMonsterList();
    monsterOnSpot("Ikuazz", 2, 0);
    describeSpot();
    EXPECT_TRUE(memterm::printed(padded("Ikuazz, almost destroyed (e = examine)", 70), 0, 20, 11));
}

TEST_F(LookTest, TheItemRowTellsWhatLiesThere) {
    struct Case {
        const char* what;
        int stacks;    // of the potion, unidentified
        int quantity;  // of the first stack
        int coins;
        const char* text;
        std::size_t width;
    };
    // A single stack is named, in the plural and without its number when it holds more than one;
    // from two stacks on no item is named. The name brings its own trailing blank, which is why
    // "murky potions " needs none added before "and some money".
    const Case cases[] = {
        {"nothing", 0, 0, 0, "", 80},
        {"money", 0, 0, 5, "some money", 59},
        {"one potion", 1, 1, 0, "a murky potion ", 70},
        {"a stack", 1, 3, 0, "murky potions ", 70},
        {"a stack and money", 1, 3, 1, "murky potions and some money", 70},
        {"two stacks", 2, 1, 0, "several objects", 59},
        {"two stacks and money", 2, 1, 9, "several objects and some money", 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        disguisePotion("murky potion");
        spot().items.clear();
        for (int i = 0; i < c.stacks; ++i) lay(potionKind(), c.quantity);
        spot().coins = c.coins;
        memterm::reset();
        describeSpot();
        // Width 80 marks the row with nothing to tell, where the blank screen row is checked but
        // no particular print is asked for.
        if (c.width < 80) {
            EXPECT_TRUE(memterm::printed(padded(c.text, c.width), 0, 21, 11));
        }
        EXPECT_EQ(rows()[2], padded(c.text, 80));
    }
}

TEST_F(LookTest, KnownItemsReadByTheirKind) {
    // A known potion by its kind's name; a wet shirt as worn clothes read.
    disguisePotion("murky potion");
    // Has to come after disguisePotion(), which clears this flag.
    player.identifiedTypes[potionKind()] = 1;
    lay(potionKind());
    describeSpot();
    EXPECT_EQ(rows()[2], padded("a potion of healing ", 80));
    spot().items.clear();
    lay(kindNamed("arrow"), 7);
    describeSpot();
    EXPECT_EQ(rows()[2], padded("arrows ", 80));
}

TEST_F(LookTest, ACellOutOfSightTellsNothing) {
    spot().glyph = '>';
    lay(potionKind());
    monsterOnSpot("rat", 10);
    scribbleRows();
    // The cell holds something for all three rows: stairs, a rat and a potion. It is hidden last,
    // after the monster was added, and described directly because describeSpot() would make it
    // visible again.
    spot().visible = 0;
    EXPECT_EQ(describeMapCell(player, SpotX, SpotY), nullptr);
    EXPECT_TRUE(memterm::printed(padded("You can't see there", 59), 0, 19, 11));
    EXPECT_EQ(rows()[0], padded("You can't see there", 80));
    EXPECT_EQ(rows()[1], blank());
    EXPECT_EQ(rows()[2], blank());
}

TEST_F(LookTest, PlacesOffTheMapTellNothing) {
    monsterOnSpot("rat", 10);
    // (-1, -1) clears the rows.
    scribbleRows();
    EXPECT_EQ(describeMapCell(player, -1, -1), nullptr);
    for (const std::string& row : rows()) EXPECT_EQ(row, blank());
    // Anywhere else off the map prints nothing at all.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 5}, {5, -1}, {80, 5}, {5, 19}, {-2, -2}, {200, 300}}) {
        // A single coordinate of -1 is not the clearing call; that takes both. (80, 5) and (5, 19)
        // lie just past the map's last column 79 and last row 18, the row above the messages.
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        memterm::reset();
        EXPECT_EQ(describeMapCell(player, x, y), nullptr);
        EXPECT_TRUE(memterm::printLog().empty());
    }
}

TEST_F(LookTest, ExaminingThePlayerClearsTheRowsBeforeTheCharacterPages) {
    EXPECT_EQ(look({'e', 'a', 'b', 'c'}), 0);
    const std::vector<memterm::Print>& log = memterm::printLog();
    // Starts at the log's size to mean that no title was found, which the ASSERT_LT below turns
    // into a failure.
    std::size_t pages = log.size();
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].text.rfind("Character Info: ", 0) == 0) {
            pages = i;
            break;
        }
    }
    ASSERT_LT(pages, log.size());
    // The last prints before the pages blank the three message rows.
    std::vector<int> cleared;
    for (std::size_t i = 0; i < pages; ++i)
        if (log[i].x == 0 && log[i].text == blank()) cleared.push_back(log[i].y);
    // Stops the test before cleared.end() - 3 could reach back past the beginning. Just the last
    // three are compared, since rows may have been blanked earlier in the look as well.
    ASSERT_GE(cleared.size(), 3u);
    EXPECT_EQ(std::vector<int>(cleared.end() - 3, cleared.end()), (std::vector<int>{19, 20, 21}));
}

TEST_F(LookTest, LeavingKeepsTheCursorForThoseWhoAskForIt) {
    // An empty file is enough: its being there keeps the cursor visible after the look, where the
    // first test expects 0. The stream is a temporary, so the file is closed before look() runs.
    std::ofstream("sokeille.txt") << "";
    EXPECT_EQ(look({'6', 'z'}), 0);
    EXPECT_EQ(memterm::cursorVisibility(), 1);
    EXPECT_EQ(memterm::cursorX(), 10);
    EXPECT_EQ(memterm::cursorY(), 10);
    for (const std::string& row : rows()) EXPECT_EQ(row, blank());
}

}  // namespace

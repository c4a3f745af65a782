// The look cursor: moving it, leaving it, and examining a monster from it.
#include <gtest/gtest.h>

#include <vector>

#include "core/terminal.h"
#include "tests/core/play_fixture.h"

namespace {

class LookTest : public PlayTest {
protected:
    // Presses the look key and then the keys; answers the dispatcher's
    // result. Every key must be used up.
    int look(const std::vector<int>& keys) {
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
        int titles = 0;
        for (const memterm::Print& print : memterm::printLog())
            if (print.x == 28 && print.y == 0 && print.text.rfind("Character Info: ", 0) == 0) ++titles;
        return titles / 2;
    }
};

TEST_F(LookTest, TheCursorStartsOnThePlayerAndLeavesWithoutTakingTime) {
    for (int leave : std::vector<int>{'z', 'Z', 27, '`'}) {
        SCOPED_TRACE(leave);
        memterm::reset();
        const int turns = player.turnCount;
        EXPECT_EQ(look({'6', '2', leave}), 0);
        EXPECT_EQ(player.turnCount, turns);
        EXPECT_TRUE(memterm::printed("z = exit", 72, 21, 11));
        for (int row = 19; row <= 21; ++row) EXPECT_EQ(memterm::rowText(row), std::string(80, ' ')) << row;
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
        freeMonsterList();
        Monster* rat = addMonster(12, 10, "rat", 5);
        rat->hitPoints = 2;
        memterm::reset();
        std::vector<int> keys = c.keys;
        keys.push_back(' ');  // closes the sheet
        EXPECT_EQ(look(keys), 0);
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
        dungeon[0].at(12, 10).visible = c.visible ? 1 : 0;
        memterm::reset();
        EXPECT_EQ(look({'6', '6', 'e', 'z'}), 0);
        EXPECT_FALSE(sheetShown());
        EXPECT_EQ(characterPagesShown(), 0);
    }
}

TEST_F(LookTest, EOnAnEmptyCellDoesNothingAndMovingOffDeselects) {
    addMonster(12, 10);
    EXPECT_EQ(look({'6', 'e', '6', '6', 'e', 'z'}), 0);
    EXPECT_FALSE(sheetShown());
    EXPECT_EQ(characterPagesShown(), 0);
}

TEST_F(LookTest, EOnThePlayerOpensTheCharacterPages) {
    // A key for each of the three pages.
    EXPECT_EQ(look({'e', 'a', 'b', 'c'}), 0);
    EXPECT_EQ(characterPagesShown(), 1);
    EXPECT_EQ(look({'6', '4', 'e', ' ', ' ', ' '}), 0);
    EXPECT_EQ(characterPagesShown(), 2);
}

// The cursor is not held to the map; off the map it finds nothing.
TEST_F(LookTest, TheCursorMayLeaveTheMap) {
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

}  // namespace

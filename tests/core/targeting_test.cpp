// Choosing ranged targets: the nearest visible monster, the target cursor of
// the shoot command, the change-target command and an Archer's iceblock shot.
#include <gtest/gtest.h>

#include <utility>

#include "tests/core/play_fixture.h"

namespace {

class TargetingTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The kit's bow into the hands.
        std::swap(player.mainWeapon, player.mainHandSwap);
    }
    static std::string padded(const std::string& name) { return name + std::string(70 - name.size(), ' '); }
};

TEST_F(TargetingTest, TheNearestVisibleMonsterIsFoundSquareBySquare) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> monsters;
        bool firstOutOfView;
        int wantX, wantY;
    } cases[] = {
        {"none: the player's own cell", {}, false, 10, 10},
        {"the inner square wins over a western cell further out", {{7, 10}, {11, 11}}, false, 11, 11},
        {"on one square the western column comes first", {{12, 8}, {8, 11}}, false, 8, 11},
        {"in one column the northern cell comes first", {{12, 11}, {12, 9}}, false, 12, 9},
        {"a cell out of view is passed over", {{11, 10}, {14, 10}}, true, 14, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFloor(0, 10, 10);
        for (auto [x, y] : c.monsters) addMonster(x, y);
        see();
        if (c.firstOutOfView) dungeon[0].at(c.monsters[0].first, c.monsters[0].second).visible = 0;
        int x = -1;
        int y = -1;
        player.findNearestVisibleMonster(x, y);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        if (c.monsters.empty()) {
            EXPECT_EQ(memterm::cursorX(), 10);
            EXPECT_EQ(memterm::cursorY(), 10);
        }
    }
}

TEST_F(TargetingTest, TheShootCursorStartsOnTheNearestMonsterAndEnterShoots) {
    Monster* rat = addMonster(13, 10, "superior rat", 100);
    see();
    EXPECT_EQ(press("f\n"), 1);
    EXPECT_TRUE(memterm::printed("Select a target, Z = exit, f or t = shoot", 0, 19, 11));
    EXPECT_TRUE(memterm::printed(padded("superior rat"), 0, 20, 11));
    EXPECT_EQ(player.target, rat);
    EXPECT_EQ(player.countArrows(), 74);
    EXPECT_EQ(memterm::rowText(20), std::string(80, ' '));

    // While it stays in view, the next shot goes at it without a cursor.
    memterm::reset();
    EXPECT_EQ(press("f"), 1);
    EXPECT_EQ(player.countArrows(), 73);
    EXPECT_FALSE(memterm::findText("Select a target"));

    // Out of view, it is forgotten and the cursor asks again.
    dungeon[0].at(13, 10).visible = 0;
    EXPECT_EQ(press("fz"), 0);
    EXPECT_EQ(player.target, nullptr);
    EXPECT_EQ(player.countArrows(), 73);
}

TEST_F(TargetingTest, TheCursorStaysOnTheMapAndCancelsOnThePlayer) {
    openFloor(0, 1, 1);
    see();
    // Off the map the cursor would not come back to the player with these
    // keys, and the confirmation on him would not cancel.
    EXPECT_EQ(press("f4446888" "2f"), 0);
    EXPECT_EQ(player.countArrows(), 75);
    EXPECT_EQ(player.target, nullptr);
    // A confirmation on an empty cell or a wall is ignored; 'z' leaves.
    EXPECT_EQ(press("f6f44fz"), 0);
    EXPECT_EQ(player.countArrows(), 75);
}

TEST_F(TargetingTest, TheChangeTargetCommandSetsOrClearsTheTarget) {
    Monster* rat = addMonster(12, 10, "rat");
    Monster* bat = addMonster(10, 13, "bat");
    see();

    // One cell east of the rat a confirmation is ignored; back on it, it
    // takes.
    EXPECT_EQ(press("T6T4T"), 0);
    EXPECT_TRUE(memterm::printed("Select a target, Z = exit, T = confirm target", 0, 19, 11));
    EXPECT_TRUE(memterm::printed(padded("rat"), 0, 20, 11));
    EXPECT_EQ(player.target, rat);
    EXPECT_EQ(memterm::textAt(0, 19, 19), "Current target: rat");
    EXPECT_EQ(memterm::colourAt(0, 19), 11);

    // 'z' over a monster takes it too.
    memterm::pushKeys("112z");
    player.changeTargetCommand();
    EXPECT_EQ(player.target, bat);
    // The cursor starts on the current target, and Enter confirms.
    memterm::pushKeys("\n");
    player.changeTargetCommand();
    EXPECT_EQ(player.target, bat);

    // 'z' over an empty cell clears the target and shows no target line.
    memterm::pushKeys("8z");
    player.changeTargetCommand();
    EXPECT_EQ(player.target, nullptr);
    EXPECT_EQ(memterm::rowText(19), std::string(80, ' '));

    // 'z' on the cell of a monster out of sight clears the target too: no
    // target is named that the player cannot see, nor is the monster.
    player.target = bat;
    dungeon[0].at(12, 10).visible = 0;
    memterm::pushKeys("998z");
    player.changeTargetCommand();
    EXPECT_EQ(player.target, nullptr);
    EXPECT_EQ(memterm::rowText(19), std::string(80, ' '));
    EXPECT_EQ(memterm::rowText(20), std::string(80, ' '));
    EXPECT_FALSE(memterm::findText("rat"));
}

TEST_F(TargetingTest, AnArcherShootsIceblocksDown) {
    struct Case {
        int floorKind;
        int draw;
        bool crumbles;
    } cases[] = {{0, 14, true}, {0, 15, false}, {8, 2, true}, {8, 3, false}, {9, 18, true}, {9, 19, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.floorKind << " draw " << c.draw);
        openFloor(0, 10, 10);
        dungeon[0].kind = c.floorKind;
        dungeon[0].at(12, 10).glyph = '\'';
        see();
        messageLog = MessageLog{};
        player.training = Archer;
        const int arrowsBefore = player.countArrows();
        // A break draw of 0 would break any other spent arrow.
        scriptRandomAnswers({c.draw, 0});
        EXPECT_EQ(press("f66f"), 1);
        EXPECT_EQ(player.countArrows(), arrowsBefore - 1);
        EXPECT_EQ(player.target, nullptr);
        const Cell& cell = dungeon[0].at(12, 10);
        if (c.crumbles) {
            EXPECT_EQ(messages(), "You successfully crumble the block! ");
            EXPECT_EQ(cell.glyph, '.');
            ASSERT_EQ(cell.items.size(), 1u);
            EXPECT_EQ(cell.items[0].type, arrowItemType);
        } else {
            EXPECT_EQ(messages(), "You fail to crumble the block. ");
            EXPECT_EQ(cell.glyph, '\'');
            EXPECT_TRUE(cell.items.empty());
        }
        clearScriptedAnswers();
    }
    // A Warrior's confirmation on an iceblock is ignored.
    player.training = Warrior;
    const int arrowsBefore = player.countArrows();
    EXPECT_EQ(press("f66fz"), 0);
    EXPECT_EQ(player.countArrows(), arrowsBefore);
}

}  // namespace

// Quick move and quick rest, played through the real key reader, dispatcher
// and tick loop.
#include <gtest/gtest.h>

#include <vector>

#include "dungeon/floor_kinds.h"
#include "tests/core/play_fixture.h"
#include "world/sage.h"

namespace {

class QuickMoveTest : public PlayTest {
protected:
    // Walls everywhere, then the picture drawn with its top left corner at
    // (x0, y0): '.' floor, '^' revealed trap, '\'' iceblock, 'S' a sage on
    // floor, 'P' the player on floor.
    void drawMap(const std::vector<std::string>& picture, int x0 = 2, int y0 = 2) {
        Floor& floor = dungeon[0];
        floor = Floor{};
        // No wandering monster comes to cut a run short.
        floor.kind = KindDull;
        for (int y = 0; y < static_cast<int>(picture.size()); ++y) {
            for (int x = 0; x < static_cast<int>(picture[y].size()); ++x) {
                char c = picture[y][x];
                Cell& cell = floor.at(x0 + x, y0 + y);
                cell.glyph = (c == 'S' || c == 'P') ? '.' : c;
                if (c == 'S') {
                    cSage sage;
                    sage.x = x0 + x;
                    sage.y = y0 + y;
                    sage.floor = 0;
                    sages.push_back(sage);
                }
                if (c == 'P') {
                    player.x = x0 + x;
                    player.y = y0 + y;
                }
            }
        }
        floor.at(player.x, player.y).occupied = 1;
        see();
    }
    // Quick move in a direction, then play on until the run ends.
    void run(char direction) {
        memterm::pushKey('w');
        memterm::pushKey(direction);
        playUntilIdle();
    }
};

TEST_F(QuickMoveTest, PromptAndExitKeysTakeNoTime) {
    for (int exitKey : {int{'z'}, int{'Z'}, 27, int{'`'}}) {
        SCOPED_TRACE(exitKey);
        memterm::reset();
        // A key that is neither a direction, the rest key nor an exit is
        // ignored and the prompt stays.
        memterm::pushKeys("wk");
        memterm::pushKey(exitKey);
        EXPECT_EQ(readCommand(), 1);
        EXPECT_EQ(executeCommand(player), 0);
        EXPECT_TRUE(memterm::printed("Quick move to which direction? (5 = quick rest, z = exit)", 0, 19, 11));
        EXPECT_TRUE(memterm::printed("Press space during the quick move to stop moving.", 0, 20, 11));
        EXPECT_EQ(memterm::rowText(19), std::string(80, ' '));
        EXPECT_EQ(memterm::rowText(20), std::string(80, ' '));
        EXPECT_EQ(player.repeatKey, NoRepeatKey);
        EXPECT_EQ(player.x, 10);
    }
}

TEST_F(QuickMoveTest, WithoutARestKeyThePromptOffersNoQuickRest) {
    keyBindings[Rest] = 0;
    EXPECT_EQ(press("wz"), 0);
    EXPECT_TRUE(memterm::printed("Quick move to which direction? (z = exit)", 0, 19, 11));
}

TEST_F(QuickMoveTest, RunsOneStepPerTurnWithTheDelayOfTheBindingsFile) {
    drawMap({"P.........."});  // a dead end east of (12, 2)
    const int startX = player.x;
    run('6');
    EXPECT_EQ(player.x, startX + 10);
    EXPECT_EQ(player.turnCount, 10);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
    // Ten repeats (nine steps and the blocked one at the dead end), each
    // after the 30 ms of Keybindings.txt.
    ASSERT_EQ(memterm::sleeps().size(), 10u);
    for (std::uint32_t micros : memterm::sleeps()) EXPECT_EQ(micros, 30000u);
}

TEST_F(QuickMoveTest, ANegativeDelayIsNoPause) {
    drawMap({"P...."});
    quickMoveDelay = -40;
    run('6');
    EXPECT_EQ(player.x, 6);
    EXPECT_TRUE(memterm::sleeps().empty());
}

struct RunCase {
    const char* what;
    std::vector<std::string> map;
    char direction;
    int endX, endY;  // relative to the map's corner
    int turns = -1;  // the turns the run takes, where it matters
};

// A room three wide with features down its middle, the player on its bottom
// row as given: every blocked step at its corners looks like the bend of a
// one-wide corridor, so a run would go round its border for ever.
std::vector<std::string> narrowRoom(const char* bottomRow) {
    return {"#####", "#...#", "#.:.#", "#.|.#", "#...#", "#.<.#", bottomRow, "#####"};
}

TEST_F(QuickMoveTest, WhereARunStops) {
    const RunCase cases[] = {
        {"a one-wide bend is followed to the dead end",
         {"#####.#",
          "#####.#",
          "#P....#",
          "#######"},
         '6', 5, 0},
        {"a side opening stops the run on the junction",
         {"########",
          "#P......",
          "####.###",
          "####.###"},
         '6', 4, 1},
        {"the run stops before stepping into a room",
         {"#######....",
          "#P.........",
          "#######....",
          "###########"},
         '6', 6, 1},
        {"an iceblock two cells ahead ends the run next to it",
         {"...........",
          ".P.....'...",
          "..........."},
         '6', 6, 1},
        {"a revealed trap ends the run next to it",
         {"...........",
          ".P...^.....",
          "..........."},
         '6', 4, 1},
        {"a sage ends the run without a step into him",
         {"...........",
          ".P....S....",
          "..........."},
         '6', 5, 1},
        {"a run along a room's wall ends in the corner",
         {"#########",
          "#P......#",
          "#.......#",
          "#.......#",
          "#########"},
         '6', 7, 1},
        // Rings: the run goes round once and ends before it steps onto a
        // cell it has stood on.
        {"round a narrow room from its corner", narrowRoom("#P..#"), '6', 1, 5, 13},
        {"round a narrow room from the middle of its bottom row", narrowRoom("#.P.#"), '6', 1, 6, 13},
        {"round a one-wide corridor that closes into a ring",
         {"#######",
          "#.....#",
          "#.###.#",
          "#.###.#",
          "#P....#",
          "#######"},
         '6', 1, 3, 13},
        {"a diagonal run ends at the wall",
         {".......",
          ".P.....",
          ".......",
          ".......",
          "......."},
         '3', 4, 4},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        sages.clear();
        memterm::reset();
        player.turnCount = 0;
        drawMap(c.map);
        run(c.direction);
        EXPECT_EQ(player.x, 2 + c.endX);
        EXPECT_EQ(player.y, 2 + c.endY);
        if (c.turns >= 0) {
            EXPECT_EQ(player.turnCount, c.turns);
        }
        EXPECT_EQ(player.repeatKey, NoRepeatKey);
        EXPECT_EQ(dungeon[0].at(player.x, player.y).occupied, 1);
    }
}

TEST_F(QuickMoveTest, AFirstStepBeforeATrapMovesOnce) {
    drawMap({"P.^."});
    EXPECT_EQ(press("w6"), 1);
    EXPECT_EQ(player.x, 3);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
}

TEST_F(QuickMoveTest, ARunStuckOnADiagonalBendEndsAfterFiveStalls) {
    drawMap({"######.",
             "#P....#",
             "#######"});
    run('6');
    EXPECT_EQ(player.x, 7);
    EXPECT_EQ(player.y, 3);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
    // Four steps, then the blocked step is tried again until the fifth
    // repeat at the same place ends the run; only the steps took time.
    EXPECT_EQ(player.turnCount, 4);
    EXPECT_EQ(runStallCount, 0);
}

TEST_F(QuickMoveTest, OnlyASpaceStopsARunAndOtherKeysAreDropped) {
    memterm::pushKeys("w6");
    // 'a' would switch the ammunition pick-up off and 'S' would ask to save.
    memterm::pushKeys("aS ");
    playUntilIdle();
    EXPECT_EQ(player.x, 13);
    EXPECT_EQ(player.autoPickUpAmmo, 1);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
}

TEST_F(QuickMoveTest, AHostileMonsterRefusesTheRunOrEndsIt) {
    Monster* rat = addMonster(13, 10);
    see();
    EXPECT_EQ(press("w"), 0);
    EXPECT_TRUE(shown("You can't do that while there are monsters that close!"));

    // Out of sight at first, it stops the run as soon as it is seen.
    rat->x = 22;
    rat->y = 10;
    dungeon[0].at(13, 10).occupied = 0;
    rat->speed = 0;
    see();
    run('6');
    EXPECT_EQ(player.x, 16);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
}

TEST_F(QuickMoveTest, AnUnawareStalkerInTheWayIsAttackedAndNoRunStarts) {
    Monster* stalker = addMonster(11, 10, "stalker", 50);
    stalker->ability = MonsterAbility::Stalker;
    see();
    EXPECT_EQ(press("w6"), 1);
    EXPECT_EQ(player.x, 10);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
    EXPECT_NE(messages().find("stalker"), std::string::npos);
}

TEST_F(QuickMoveTest, ImmobilisedPlayerMayOnlyRestOrLeave) {
    player.immobilisedTurns = 3;
    EXPECT_EQ(press("w6"), 0);
    EXPECT_TRUE(shown("You can't move!"));
    EXPECT_EQ(player.x, 10);
    EXPECT_EQ(press("w5"), 1);
    EXPECT_EQ(player.repeatKey, '5');
}

TEST_F(QuickMoveTest, RestKeysAtThePrompt) {
    for (const char* keys : {"w5", "w.", "w\n"}) {
        SCOPED_TRACE(keys);
        player.repeatKey = NoRepeatKey;
        player.hpRegenCounter = 0;
        player.spRegenCounter = 0;
        EXPECT_EQ(press(keys), 1);
        EXPECT_EQ(player.repeatKey, '5');
        EXPECT_EQ(player.quickRestTurns, 0);
        EXPECT_EQ(player.hpRegenCounter, 1);
        EXPECT_EQ(player.spRegenCounter, 2);
    }
    // Once '.' is bound to a command it means nothing at the prompt.
    player.repeatKey = NoRepeatKey;
    player.dotKeyBound = 1;
    EXPECT_EQ(press("w.z"), 0);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
}

TEST_F(QuickMoveTest, AFullQuickRestLastsFiftyOneTurns) {
    memterm::pushKeys("w5");
    playUntilIdle();
    EXPECT_EQ(player.turnCount, 51);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
    // Rest turns are not delayed.
    EXPECT_TRUE(memterm::sleeps().empty());
}

TEST_F(QuickMoveTest, AQuickRestEndsWhenHealed) {
    player.hitPoints = player.maxHitPoints - 1;
    player.specialPoints = 0;
    memterm::pushKeys("w5");
    playUntilIdle();
    EXPECT_EQ(player.hitPoints, player.maxHitPoints);
    EXPECT_LT(player.turnCount, 51);
    EXPECT_LT(player.specialPoints, player.maxSpecialPoints);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
}

TEST_F(QuickMoveTest, AKeypadKeyStartsARunWithoutThePrompt) {
    drawMap({"P...."});
    memterm::pushKey(454);  // the keypad's right key
    playUntilIdle();
    EXPECT_EQ(player.x, 6);
    for (const auto& print : memterm::printLog()) EXPECT_EQ(print.text.find("Quick move"), std::string::npos);
}

}  // namespace

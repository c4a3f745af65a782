// The playable loop: start-up to the map, the tick loop, the dispatcher,
// steps and stairs, driven through the real key reader where a player would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "lifecycle/name_claim.h"
#include "monsters/monster.h"
#include "tests/support/child_process.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

class GameLoopTest : public GameTest {
protected:
    // Runs one command the way the tick loop does: the key through
    // readCommand, then the dispatcher; answers the dispatcher's result.
    int press(const std::string& key) {
        memterm::pushKeys(key);
        EXPECT_EQ(readCommand(), 1) << "key " << key;
        return executeCommand(player);
    }
    // The message lines as one text, without colour codes and padding.
    std::string messages() {
        std::string all;
        for (const std::string& line : messageLog.lines) {
            std::string text = stripColourCodes(line);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) all += text + " ";
        }
        return all;
    }
    Monster* addMonster(int x, int y) {
        auto* m = new Monster;
        m->x = x;
        m->y = y;
        m->floor = player.floorIndex;
        m->hitPoints = 5;
        m->glyph = 'r';
        m->colour = 6;
        std::strcpy(m->name, "rat");
        appendMonster(m);
        dungeon[m->floor].at(x, y).occupied = 1;
        return m;
    }
};

TEST_F(GameLoopTest, NewGameShowsTheMapPanelAndGreeting) {
    startNewGame(12345);
    // The dots of the generation stay on row 12 until the map is drawn, so
    // the finished screen shows the map instead: the player on '<'.
    EXPECT_EQ(dungeon[0].at(player.x, player.y).glyph, '<');
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
    EXPECT_EQ(memterm::cursorX(), player.x);
    EXPECT_EQ(memterm::cursorY(), player.y);
    EXPECT_EQ(memterm::textAt(0, 19, 44), "Good luck in the depths. Press '?' for help.");
    EXPECT_EQ(memterm::colourAt(0, 19), 11);
    EXPECT_EQ(memterm::rowText(22), std::string(80, '-'));
    EXPECT_NE(memterm::rowText(23).find("HP: 21/21"), std::string::npos);
    EXPECT_NE(memterm::rowText(24).find("DL: 1 T: 0"), std::string::npos);
    EXPECT_EQ(arrowItemType >= 0 && std::strcmp(itemTypes[arrowItemType].name, "arrow") == 0, true);
    EXPECT_EQ(std::string(itemPrefixes[31].name), "blood bane");
    // A new player may act in the first tick, so the greeting is still on
    // screen when his first key is read.
    EXPECT_EQ(player.energy, player.actionCost);
}

// A fresh installation has no "Mortems" folder yet; the named mode never
// makes one. Either way the new game comes up, and all it may leave in the
// folder is the post-mortem folder of the title-menu road, still empty.
TEST_F(GameLoopTest, ANewGameInAFreshFolderReachesTheGreetingAndLeavesNothingBehind) {
    struct Mode {
        std::vector<const char*> args;
        std::string keys;  // the title menu, creation and the first-run tutorial
        std::set<std::string> addedEntries;
    };
    const Mode modes[] = {{{"Noargs"}, std::string("1") + RangerWithBow + "Tester\n123", {"Mortems", "Tester.shd.lock"}},
                          {{"-name", "Tester"}, RangerWithBow, {}}};
    // A name stays claimed for the rest of the process, in the folder it was
    // claimed in: an earlier game here that played Tester elsewhere would
    // keep Tester's lock out of this folder. Claiming a name of this test's
    // own first gives any earlier claim up.
    ASSERT_TRUE(claimPlayerName("Newcomer"));
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.args[0]);
        resetGameState();
        memterm::reset();
        std::filesystem::remove_all("Mortems");
        const auto entries = [] {
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
            return names;
        };
        std::set<std::string> expected = entries();
        programArgs = mode.args;
        memterm::pushKeys(mode.keys);
        rng.seed(77);
        initGame();
        EXPECT_EQ(memterm::textAt(0, 19, 44), "Good luck in the depths. Press '?' for help.");
        expected.insert(mode.addedEntries.begin(), mode.addedEntries.end());
        EXPECT_EQ(entries(), expected);
        if (std::filesystem::exists("Mortems")) {
            EXPECT_TRUE(std::filesystem::is_empty("Mortems"));
        }
    }
}

TEST_F(GameLoopTest, WithoutAHelpKeyTheGreetingNamesNone) {
    // A hand-edited file that ends before the Help key.
    scratch->write("Keybindings.txt", std::string("30 5 X 8 2 4 6 7 9 1 3 < > g i e f c x w a l t u p L s S\n"));
    startNewGame(12345);
    EXPECT_EQ(memterm::rowText(19), "Good luck in the depths." + std::string(56, ' '));
}

TEST_F(GameLoopTest, StepsMoveAndCountTurns) {
    startNewGame(1);
    openFloor(0, 10, 10);
    memterm::pushKeys("6");
    runTick();
    EXPECT_EQ(player.x, 11);
    EXPECT_EQ(player.turnCount, 1);
    EXPECT_EQ(dungeon[0].at(11, 10).occupied, 1);
    EXPECT_EQ(dungeon[0].at(10, 10).occupied, 0);
    EXPECT_EQ(memterm::charAt(11, 10), '@');
    EXPECT_NE(memterm::rowText(24).find("T: 1 "), std::string::npos);
}

TEST_F(GameLoopTest, WallsBlockWithoutTimeOrMessage) {
    startNewGame(1);
    openFloor(0, 1, 5);
    EXPECT_EQ(press("4"), 0);
    EXPECT_EQ(player.x, 1);
    EXPECT_EQ(dungeon[0].at(1, 5).occupied, 1);
    EXPECT_EQ(messages(), "");
    // Cells off the map count as wall even on a floor without a frame.
    dungeon[0].at(0, 5).glyph = '.';
    player.x = 0;
    EXPECT_EQ(press("4"), 0);
    EXPECT_EQ(player.x, 0);
}

TEST_F(GameLoopTest, IceblocksBreakAtTheRateOfTheFloorKind) {
    startNewGame(1);
    struct Case {
        int kind;
        int expectedBreaks;
    } cases[] = {{0, 10}, {8, 3}, {9, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int breaks = 0;
        // Twenty kicks with the twenty possible draws: the threshold decides.
        for (int draw = 0; draw < 20; ++draw) {
            openFloor(0, 10, 10);
            dungeon[0].kind = c.kind;
            dungeon[0].at(11, 10).glyph = '\'';
            messageLog = MessageLog{};
            scriptRandomAnswers({draw});
            EXPECT_EQ(press("6"), 1);
            EXPECT_EQ(player.x, 10);
            EXPECT_EQ(dungeon[0].at(10, 10).occupied, 1);
            if (dungeon[0].at(11, 10).glyph == '.') {
                ++breaks;
                EXPECT_NE(messages().find("You smash the iceblock into pieces! "), std::string::npos);
            } else {
                EXPECT_NE(messages().find("You kick the iceblock, but it doesn't shatter yet. "), std::string::npos);
            }
        }
        EXPECT_EQ(breaks, c.expectedBreaks);
    }
}

TEST_F(GameLoopTest, DescendingPutsThePlayerOnTheFirstUpStairs) {
    startNewGame(1);
    openFloor(0, 10, 10);
    dungeon[0].at(10, 10).glyph = '>';
    dungeon[1] = Floor{};
    for (int x = 30; x < 40; ++x) dungeon[1].at(x, 5).glyph = '.';
    dungeon[1].at(35, 5).glyph = '<';
    dungeon[1].at(33, 5).glyph = '<';  // the first in the column-by-column scan
    EXPECT_EQ(press(">"), 1);
    EXPECT_EQ(player.floorIndex, 1);
    EXPECT_EQ(player.x, 33);
    EXPECT_EQ(player.y, 5);
    EXPECT_EQ(player.deepestFloorIndex, 1);
    EXPECT_EQ(dungeon[1].at(33, 5).occupied, 1);
    EXPECT_EQ(dungeon[0].at(10, 10).occupied, 0);
    EXPECT_NE(memterm::rowText(24).find("DL: 2 "), std::string::npos);
    // Going up again lands on the first '>' of floor 0.
    player.x = 35;
    dungeon[1].at(33, 5).occupied = 0;
    dungeon[1].at(35, 5).occupied = 1;
    EXPECT_EQ(press("<"), 1);
    EXPECT_EQ(player.floorIndex, 0);
    EXPECT_EQ(player.x, 10);
    EXPECT_EQ(player.y, 10);
}

TEST_F(GameLoopTest, StairsNeedTheirGlyph) {
    startNewGame(1);
    openFloor(3, 10, 10);
    EXPECT_EQ(press(">"), 0);
    EXPECT_EQ(press("<"), 0);
    EXPECT_EQ(player.floorIndex, 3);
}

TEST_F(GameLoopTest, DemonsBarTheWayDown) {
    startNewGame(1);
    openFloor(13, 10, 10);
    dungeon[13].at(10, 10).glyph = '>';
    player.demonSlain[0] = 1;
    EXPECT_EQ(press(">"), 1);
    EXPECT_EQ(player.floorIndex, 13);
    EXPECT_NE(messages().find("A demonic power stops you! "), std::string::npos);
    player.demonSlain[1] = 1;
    dungeon[14] = Floor{};
    dungeon[14].at(5, 5).glyph = '<';
    EXPECT_EQ(press(">"), 1);
    EXPECT_EQ(player.floorIndex, 14);
}

TEST_F(GameLoopTest, TheTopFloorRefusesTheCoward) {
    startNewGame(1);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        player.startMode = mode;
        int top = mode == 1 ? 7 : 0;
        openFloor(top, 10, 10);
        dungeon[top].at(10, 10).glyph = '<';
        messageLog = MessageLog{};
        EXPECT_EQ(press("<"), 0);
        EXPECT_EQ(player.floorIndex, top);
        EXPECT_EQ(memterm::textAt(0, 19, 41), "You would be executed for your cowardice!");
    }
}

TEST_F(GameLoopTest, LeavingAfterTheLastDemonEndsTheGame) {
    startNewGame(1);
    openFloor(0, 10, 10);
    dungeon[0].at(10, 10).glyph = '<';
    player.demonSlain[4] = 1;
    // The climb, '5' after the ending's pause, a key for the hall of fame,
    // then 'z' leaves the list screens and any key turns the pages.
    memterm::pushKeys("<5xzzzzzzzz");
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
            readCommand();
            executeCommand(player);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "hall of fame: He saved the surface people and won!; post-mortem: He saved the surface people and won!");
}

TEST_F(GameLoopTest, ImmobilisedMovesRestAndStairsRefuse) {
    startNewGame(1);
    openFloor(0, 10, 10);
    player.immobilisedTurns = 3;
    EXPECT_EQ(press("6"), 1);
    EXPECT_EQ(player.x, 10);
    EXPECT_EQ(player.hpRegenCounter, 1);
    EXPECT_EQ(player.spRegenCounter, 2);
    dungeon[0].at(10, 10).glyph = '>';
    EXPECT_EQ(press(">"), 0);
    EXPECT_EQ(memterm::textAt(0, 19, 16), "You can't move! ");
    EXPECT_EQ(player.floorIndex, 0);
}

TEST_F(GameLoopTest, ConfusedPlayersCannotShootRunOrThrow) {
    startNewGame(1);
    openFloor(0, 10, 10);
    player.confusionTurns = 5;
    for (int command : {ShootBow, QuickMove, Throw}) {
        SCOPED_TRACE(command);
        memterm::reset();
        commandCode = command;
        EXPECT_EQ(executeCommand(player), 0);
        EXPECT_EQ(memterm::textAt(0, 19, 31), "You are too confused to do that");
        EXPECT_EQ(memterm::colourAt(0, 19), 11);
        EXPECT_EQ(messages(), "");
    }
}

TEST_F(GameLoopTest, RageAllowsOnlyStepsTowardsAMonster) {
    startNewGame(1);
    openFloor(0, 10, 10);
    player.berserkState = 2;
    addMonster(13, 10);
    dungeon[0].at(13, 10).visible = 1;
    struct Case {
        int direction;
        bool allowed;
    } cases[] = {{East, true},  {NorthEast, false}, {SouthEast, false}, {West, false},
                 {North, false}, {South, false},     {NorthWest, false}, {SouthWest, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        messageLog = MessageLog{};
        memterm::reset();
        EXPECT_EQ(player.checkBerserkMove(directionDx(c.direction), directionDy(c.direction)), !c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(memterm::textAt(0, 19, 46), "You can only move to attack while berserking! ");
        }
    }
    // Without a visible monster every direction is free.
    dungeon[0].at(13, 10).visible = 0;
    EXPECT_FALSE(player.checkBerserkMove(-1, 0));
    // A waiting mask is no rage.
    dungeon[0].at(13, 10).visible = 1;
    player.berserkState = 1;
    EXPECT_FALSE(player.checkBerserkMove(-1, 0));
}

TEST_F(GameLoopTest, SagesBlockStepsSilently) {
    startNewGame(1);
    openFloor(0, 10, 10);
    cSage sage;
    sage.x = 11;
    sage.y = 10;
    sage.floor = 0;
    sages.push_back(sage);
    EXPECT_EQ(press("6"), 0);
    EXPECT_EQ(player.x, 10);
    EXPECT_EQ(messages(), "");
}

TEST_F(GameLoopTest, FloorLightingSetsSightAndPerception) {
    startNewGame(1);
    struct Case {
        int kindFrom, kindTo, sight, perception;
    } cases[] = {{0, 4, 2, 3}, {0, 5, 9, 10}, {4, 0, 6, 7}, {5, 0, 6, 7}, {0, 0, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindTo);
        player.floorIndex = 2;
        dungeon[2].kind = c.kindFrom;
        dungeon[3].kind = c.kindTo;
        player.sightRadius = 4;  // an odd value: equal lighting must leave it
        monsterPerceptionRadius = 5;
        player.updateSightRadius(1);
        EXPECT_EQ(player.sightRadius, c.sight);
        EXPECT_EQ(monsterPerceptionRadius, c.perception);
    }
    dungeon[2].kind = dungeon[3].kind = 0;
}

TEST_F(GameLoopTest, PietyLinkWhenEnteringADemonFloor) {
    startNewGame(1);
    openFloor(5, 10, 10);
    dungeon[5].at(10, 10).glyph = '>';
    dungeon[6] = Floor{};
    dungeon[6].at(4, 4).glyph = '<';
    player.piety = 300;
    player.deepestFloorIndex = 6;  // been here: no demon floor announcement to answer
    // The arrival's stairs sentence fills the third line: a space answers
    // its "-More-", and the piety sentence is read from the history.
    EXPECT_EQ(press("> "), 1);
    std::string shownText;
    // The history keeps the newest line first.
    for (int i = MessageHistorySize - 1; i >= 0; --i) {
        std::string text = stripColourCodes(messageLog.history[i]);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (!text.empty()) shownText += text + " ";
    }
    EXPECT_NE(shownText.find("Your link to the Goddess weakens as you go deeper. You need to sacrifice more to get "
                              "an answer here: Your piety on the previous floor was 136%. A piety of 200% would've "
                              "been enough to maintain the link."),
              std::string::npos)
        << shownText;
}

TEST_F(GameLoopTest, PietyLinkWhenLeavingADemonFloorUpwards) {
    player.floorIndex = 5;
    player.deepestFloorIndex = 6;
    player.piety = 300;  // arriving on floor 5: 220 <= piety < 440
    player.reportPietyLink(true);
    EXPECT_NE(messages().find("You feel your link to the Goddess strengthening as you go up. "), std::string::npos);
    messageLog = MessageLog{};
    player.demonSlain[4] = 1;
    player.reportPietyLink(true);
    EXPECT_EQ(messages(), "");
    // A floor without a demon below divides by nothing: no message, no crash.
    player.demonSlain[4] = 0;
    player.floorIndex = 2;
    player.reportPietyLink(false);
    EXPECT_EQ(messages(), "");
}

TEST_F(GameLoopTest, RestingAndTheQuickRestCounter) {
    startNewGame(1);
    openFloor(0, 10, 10);
    EXPECT_EQ(press("5"), 1);
    EXPECT_EQ(player.hpRegenCounter, 1);
    EXPECT_EQ(player.spRegenCounter, 2);
    player.repeatKey = keyBindings[Rest];
    player.quickRestTurns = 49;
    commandCode = Rest;
    EXPECT_EQ(executeCommand(player), 1);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
}

TEST_F(GameLoopTest, CommandsThatTakeNoTime) {
    startNewGame(1);
    openFloor(0, 10, 10);
    for (int command : std::initializer_list<int>{SwapWeapons, ToggleAmmoPickUp, Look, ChangeTarget, ChangeStyle, CharacterInfo, Help,
                        CycleQuickSkill, NoCommand, Idle, 36, -1}) {
        SCOPED_TRACE(command);
        commandCode = command;
        // The change-target and look cursors wait for their exit key.
        if (command == ChangeTarget || command == Look) memterm::pushKey('z');
        // The style prompt waits for a choice.
        if (command == ChangeStyle) memterm::pushKey('1');
        // The three character pages wait for a key each.
        if (command == CharacterInfo) memterm::pushKeys("   ");
        // The help screen waits for any key.
        if (command == Help) memterm::pushKey(' ');
        EXPECT_EQ(executeCommand(player), 0);
    }
}

TEST_F(GameLoopTest, UnboundKeysDoNothing) {
    startNewGame(1);
    openFloor(0, 10, 10);
    memterm::pushKey(0x7f);
    EXPECT_EQ(readCommand(), 0);
    EXPECT_EQ(commandCode, NoCommand);
}

TEST_F(GameLoopTest, QuitAsksAndOnlyCapitalYQuits) {
    startNewGame(1);
    openFloor(0, 10, 10);
    memterm::pushKeys("yqN");
    commandCode = Quit;
    EXPECT_EQ(executeCommand(player), 0);
    EXPECT_EQ(memterm::rowText(20), std::string(80, ' '));
    memterm::pushKeys("Y");
    EXPECT_EXIT(
        {
            executeCommand(player);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

// ---- the tick loop ----

TEST_F(GameLoopTest, EnergyGain) {
    struct Case {
        const char* what;
        int speed, slowness, stoneSkin, speedBoost, gain;
    } cases[] = {
        {"plain", 10000, 0, 0, 0, 10000},
        {"slowed", 10000, 3, 0, 0, 5882},
        {"stone skin caps at the cost", 15000, 0, 2, 0, 10000},
        {"boost after the cap", 15000, 0, 2, 3, 12000},
        {"boost", 10000, 0, 0, 15, 20000},
        {"stone skin below the cost", 8000, 0, 2, 0, 8000},
        {"no speed still gains", 0, 0, 0, 0, 1},
        {"negative speed still gains", -500, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        player.speed = c.speed;
        player.slownessTurns = c.slowness;
        player.stoneSkin = c.stoneSkin;
        player.speedBoost = c.speedBoost;
        EXPECT_EQ(player.accumulateEnergy(), 0);
        EXPECT_EQ(player.energy, c.gain);
    }
    player = Player{};
    player.energy = 10000;
    EXPECT_EQ(player.accumulateEnergy(), 1);
    EXPECT_EQ(player.energy, 0);
}

TEST_F(GameLoopTest, ASlowedPlayerSkipsSomeTicks) {
    startNewGame(1);
    openFloor(0, 10, 10);
    player.energy = 0;
    player.speed = 10000;
    player.slownessTurns = 1000;
    // 5882 a tick; the failing check is what adds energy, so the action
    // comes in the third tick.
    runPlayerTurns();
    EXPECT_EQ(player.energy, 5882);
    runPlayerTurns();
    EXPECT_EQ(player.energy, 11764);
    EXPECT_EQ(player.turnCount, 0);
    memterm::pushKeys("5");
    runPlayerTurns();
    EXPECT_EQ(player.turnCount, 1);
}

TEST_F(GameLoopTest, ASleepingOrParalysedPlayerReadsNoKey) {
    startNewGame(1);
    openFloor(0, 10, 10);
    for (int which = 0; which < 2; ++which) {
        player.sleepTurns = which == 0 ? 5 : 0;
        player.paralysisTurns = which == 1 ? 5 : 0;
        player.energy = player.actionCost;
        int turns = player.turnCount;
        runPlayerTurns();  // no key scripted: reading one would fail the test
        EXPECT_EQ(player.turnCount, turns + 1);
    }
}

TEST_F(GameLoopTest, TwoActionsInOneTick) {
    startNewGame(1);
    openFloor(0, 10, 10);
    player.speed = 20000;
    player.energy = 0;
    runPlayerTurns();  // gains 20000
    player.clumsinessTurns = 10;
    memterm::pushKeys("66");
    runPlayerTurns();
    EXPECT_EQ(player.turnCount, 2);
    EXPECT_EQ(player.x, 12);
    // The end-of-turn pass ran once before the second action; a tick
    // without an action runs it once.
    EXPECT_EQ(player.clumsinessTurns, 9);
    player.energy = 0;
    runTick();
    EXPECT_EQ(player.clumsinessTurns, 8);
}

TEST_F(GameLoopTest, DeadMonstersAreRemovedInTheSameTick) {
    startNewGame(1);
    openFloor(0, 10, 10);
    Monster* a = addMonster(20, 5);
    addMonster(21, 5);
    Monster* c = addMonster(22, 5);
    a->hitPoints = 0;
    c->hitPoints = -3;
    runMonsterTurns();
    ASSERT_NE(monsterList, nullptr);
    EXPECT_EQ(monsterList->x, 21);
    EXPECT_EQ(monsterList->next, nullptr);
    EXPECT_EQ(player.monstersSlain, 2);
    EXPECT_EQ(dungeon[0].at(20, 5).occupied, 0);
}

TEST_F(GameLoopTest, AFloorWithoutUpStairsKeepsThePosition) {
    dungeon[4] = Floor{};
    player.floorIndex = 4;
    player.x = 7;
    player.y = 8;
    EXPECT_EQ(player.placeOnUpStairs(), 0);
    EXPECT_EQ(player.x, 7);
    EXPECT_EQ(player.y, 8);
    dungeon[4].at(30, 3).glyph = '<';
    dungeon[4].at(12, 17).glyph = '<';
    EXPECT_EQ(player.placeOnUpStairs(), 1);
    EXPECT_EQ(player.x, 12);
    EXPECT_EQ(player.y, 17);
    EXPECT_EQ(dungeon[4].at(12, 17).occupied, 1);
}

TEST_F(GameLoopTest, MovingIntoAMonsterAttacks) {
    startNewGame(1);
    openFloor(0, 10, 10);
    addMonster(11, 10);
    EXPECT_EQ(press("6"), 1);
    EXPECT_EQ(player.x, 10);
}

TEST_F(GameLoopTest, EndOfTurnRedrawsWhileThePlayerWaits) {
    startNewGame(1);
    openFloor(0, 10, 10);
    player.energy = 0;
    player.actedThisTurn = 1;
    messageLog.appendWord("kept ");
    endOfTurn();  // a redraw leaves the message lines alone
    EXPECT_TRUE(messageLog.lineUsed[0]);
    EXPECT_EQ(player.actedThisTurn, 1);
    player.energy = player.actionCost;
    endOfTurn();
    EXPECT_FALSE(messageLog.lineUsed[0]);
    EXPECT_EQ(player.actedThisTurn, 0);
}

TEST_F(GameLoopTest, ALoadedGameGivesThePlayerTheFirstMove) {
    // Saved with 'S' at the command prompt beside an awake monster that acts
    // every tick.
    startNewGame(1);
    openFloor(0, 10, 10);
    Monster* rat = addMonster(11, 10);
    rat->aware = rat->seenPlayer = 1;
    rat->speed = rat->actionCost = 10000;
    rat->damageMin = rat->damageMax = 3;
    const int hitPoints = player.hitPoints;
    const int turn = player.turnCount;
    const ChildOutcome saving = runInChild([] {
        memterm::pushKeys("Sy");
        runTick();
    });
    ASSERT_TRUE(saving.exited && saving.exitCode == 1) << saving.errors;
    const std::vector<std::uint8_t> save = readFileBytes("Tester.shd");
    ASSERT_FALSE(save.empty());

    // Loaded in a fresh state, the game's first read is the player's
    // command, before the monster moves: its energy, his hit points, his
    // turn and his energy are as saved.
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "a named player" : "loaded from the title menu");
        writeFileBytes("Tester.shd", save);
        resetGameState();
        memterm::reset();
        programArgs = named ? std::vector<const char*>{"-name", "Tester"} : std::vector<const char*>{"Noargs"};
        if (!named) memterm::pushKeys("2Tester\n");
        initGame();
        EXPECT_THROW(runTick(), std::runtime_error) << "the tick ended without reading a key";
        EXPECT_TRUE(awaitingPlayerCommand());
        ASSERT_NE(monsterList, nullptr);
        EXPECT_EQ(monsterList->energy, 0);
        EXPECT_EQ(player.hitPoints, hitPoints);
        EXPECT_EQ(player.turnCount, turn);
        EXPECT_EQ(player.energy, 0);
    }
}

TEST_F(GameLoopTest, GivingBackThePaidActionStopsAtTheLimits) {
    struct Case {
        std::int32_t energy, cost, after;
    } cases[] = {
        {0, 10000, 10000},
        {2500, 10000, 12500},
        {INT32_MAX - 5, 10000, INT32_MAX},
        {INT32_MIN + 5, -10000, INT32_MIN},
    };
    for (const Case& c : cases) {
        player.energy = c.energy;
        player.actionCost = c.cost;
        giveBackPaidAction(player);
        EXPECT_EQ(player.energy, c.after) << c.energy << " " << c.cost;
    }
}

}  // namespace

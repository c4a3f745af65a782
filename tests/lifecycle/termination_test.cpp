// The terminate and hang-up signals and a terminal that is gone end the game
// at whatever key the game waits for; any other failed read lets the wait go
// on.
#include "lifecycle/termination.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/player.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "lifecycle/save_game.h"
#include "tests/core/play_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"

namespace termination_tests {

// What the screen must show when the process ends: the wait it ended at.
const char* waitOnScreen = "";

// Written at exit when the game ended at that wait with the terminal
// restored; the death tests match it.
void reportEnding() {
    if (memterm::ended() && memterm::findText(waitOnScreen)) std::fputs("ended at the wait, terminal restored", stderr);
}

class TerminationTest : public PlayTest {
protected:
    // Starts waiting the way the case says, with the reads scripted first;
    // the process is expected to end there.
    void expectEndAt(const char* screenText, const std::function<void()>& wait) {
        EXPECT_EXIT(
            {
                installTerminateHandler();
                waitOnScreen = screenText;
                std::atexit(reportEnding);
                try {
                    wait();
                } catch (...) {
                }
                std::exit(3);  // the wait went on until the keys ran out
            },
            ::testing::ExitedWithCode(1), "ended at the wait, terminal restored");
    }
};


TEST_F(TerminationTest, TheSignalsEndTheGameAtEveryWaitForAKey) {
    struct Case {
        const char* what;
        int signalNumber;
        const char* screenText;
        std::function<void()> wait;
    };
    const Case cases[] = {
        {"the quick-move prompt", SIGTERM, "Quick move to which direction?", [] {
             memterm::pushKey('w');
             memterm::pushSignal(SIGTERM);
             runTick();
         }},
        {"the message history", SIGTERM, "Message Buffer", [] {
             memterm::pushKey('m');
             memterm::pushSignal(SIGTERM);
             runTick();
         }},
        {"the message history, hung up", SIGHUP, "Message Buffer", [] {
             memterm::pushKey('m');
             memterm::pushSignal(SIGHUP);
             runTick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memterm::reset();
        expectEndAt(c.screenText, c.wait);
    }
}

TEST_F(TerminationTest, OtherFailedReadsLetTheWaitGoOnUntilTheTerminalIsPlainlyGone) {
    // A signal the game leaves alone (a resumed game gets SIGCONT) and a
    // string of failed reads short of a hang-up: the history screen still
    // takes its key.
    installTerminateHandler();
    memterm::pushKey('m');
    memterm::pushSignal(SIGCONT);
    for (int read = 2; read < HangUpReadFailures; ++read) memterm::pushKey(keys::Error);
    memterm::pushKey('z');
    EXPECT_EQ(readCommand(), 1);
    EXPECT_EQ(executeCommand(player), 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(terminateRequested, 0);

    // A key between failed reads starts the count again.
    memterm::reset();
    memterm::pushKey('m');
    for (int read = 1; read < HangUpReadFailures; ++read) memterm::pushKey(keys::Error);
    memterm::pushKey('8');  // scrolls the history
    for (int read = 1; read < HangUpReadFailures; ++read) memterm::pushKey(keys::Error);
    memterm::pushKey('z');
    EXPECT_EQ(readCommand(), 1);
    EXPECT_EQ(executeCommand(player), 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);

    // As many failed reads in a row as a dead terminal gives: a hang-up.
    memterm::reset();
    expectEndAt("Message Buffer", [] {
        memterm::pushKey('m');
        for (int read = 0; read < HangUpReadFailures; ++read) memterm::pushKey(keys::Error);
        runTick();
    });
}

// A fallen character who comes back is shown dead before he stands up: a
// hang-up at either of those waits presses on to his standing up again, and
// the next safe point saves him so, in both modes, instead of ending him.
TEST_F(TerminationTest, AFallenCharacterWhoComesBackIsSavedStandingUp) {
    struct Case {
        const char* comeback;
        bool bet;
        int hitPointsAfter;
    };
    for (const Case& c : {Case{"a won bet", true, 40}, Case{"the insurance", false, 20}}) {
        for (int spaces : {0, 1}) {
            for (bool named : {true, false}) {
                SCOPED_TRACE(c.comeback);
                SCOPED_TRACE(spaces == 0 ? "at the death" : "at the comeback's words");
                SCOPED_TRACE(named ? "named player" : "title-menu game");
                programArgs = named ? std::vector<const char*>{"-name", "Tester"} : std::vector<const char*>{"Noargs"};
                std::snprintf(player.name, sizeof player.name, "Tester");
                saveName = "Tester";
                std::filesystem::remove("Tester.shd");
                player.maxHitPoints = 40;
                player.hitPoints = 0;
                player.poisonTurns = 9;
                player.resurrectionBet = c.bet ? 'r' : '-';
                player.resurrectionInsured = c.bet ? 0 : 1;
                player.resurrections = 0;
                memterm::reset();
                EXPECT_EXIT(
                    {
                        installTerminateHandler();
                        for (int i = 0; i < spaces; ++i) memterm::pushKey(' ');
                        memterm::pushSignal(SIGHUP);
                        try {
                            player.checkDeath("killed by a rat", 'r');
                            // Pressed on to his standing up: the next safe
                            // point saves him.
                            actOnTerminateRequest();
                        } catch (...) {
                        }
                        std::exit(3);
                    },
                    ::testing::ExitedWithCode(1), "");
                ASSERT_TRUE(std::filesystem::exists("Tester.shd"));
                const int hitPointsAfter = c.hitPointsAfter;
                const ChildOutcome loaded = runInChild([hitPointsAfter] {
                    resetGameState();
                    loadKindFiles();
                    memterm::reset();
                    if (!loadGame("Tester")) std::_Exit(2);
                    const bool standing = player.hitPoints == hitPointsAfter && player.poisonTurns == 0 &&
                                          player.resurrections == 1 && player.resurrectionBet == '-' &&
                                          player.resurrectionInsured == 0;
                    if (!standing) std::_Exit(4);
                });
                EXPECT_TRUE(loaded.exited && loaded.exitCode == 0) << loaded.exitCode << loaded.errors;
            }
        }
    }
}

// A game of the title menu: closing its window saves it like a named
// player's, also after it was loaded, which removes its save.
class TitleMenuTermination : public GameTest {
protected:
    // Starts the program at the title menu with the keys, and the signal
    // after them when one is given.
    void startFromTitle(const std::string& keys, int signalNumber = 0) {
        resetGameState();
        memterm::reset();
        programArgs = {"Noargs"};
        memterm::pushKeys(keys);
        if (signalNumber != 0) memterm::pushSignal(signalNumber);
        rng.seed(9);
        initGame();
    }
    static void endBySignal(int signalNumber) {
        EXPECT_EXIT(
            {
                memterm::pushSignal(signalNumber);
                // The ticks run until the player's turn reads a key.
                try {
                    for (int tick = 0; tick < 1000; ++tick) runTick();
                } catch (...) {
                }
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), "");
    }
};

TEST_F(TitleMenuTermination, AGameUnderWayIsSavedAndALoadedOneToo) {
    startNewGame(1, DwarfWarrior);
    struct sigaction hangUp {};
    sigaction(SIGHUP, nullptr, &hangUp);
    EXPECT_EQ(hangUp.sa_handler, onTerminateSignal);
    const int x = player.x;
    endBySignal(SIGHUP);
    ASSERT_TRUE(std::filesystem::exists("Tester.shd"));

    // Loading removes the save; the terminate signal writes it again.
    startFromTitle("2Tester\n");
    EXPECT_EQ(player.x, x);
    EXPECT_FALSE(std::filesystem::exists("Tester.shd"));
    endBySignal(SIGTERM);
    EXPECT_TRUE(std::filesystem::exists("Tester.shd"));
}

TEST_F(TitleMenuTermination, ALoadedGameIsUnderWayFromItsLoad) {
    // Saved with few hit points: the first screen of its load warns of them
    // and waits for space, before any command. The load removed the save.
    // The warning only asks to be read: a hang-up there lets the game go on
    // to the command prompt, which saves it with the warning read.
    startNewGame(1, DwarfWarrior);
    player.hitPoints = 1;
    const int x = player.x;
    const int energy = player.energy;
    ASSERT_TRUE(writeSave());
    for (int hangUp = 1; hangUp <= 2; ++hangUp) {
        SCOPED_TRACE(hangUp);
        EXPECT_EXIT(
            {
                waitOnScreen = "";
                std::atexit(reportEnding);
                try {
                    startFromTitle("2Tester\n", SIGHUP);
                    runTick();
                } catch (...) {
                }
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), "ended at the wait, terminal restored");
        ASSERT_TRUE(std::filesystem::exists("Tester.shd"));
    }
    startFromTitle("2Tester\n");
    EXPECT_EQ(player.hitPoints, 1);
    EXPECT_EQ(player.x, x);
    // The action a load gives back is given once, after the warning: the
    // saves made before the first command held the energy as loaded.
    EXPECT_EQ(player.energy, energy + player.actionCost);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
}

TEST_F(TitleMenuTermination, BeforeAGameIsUnderWayNothingIsSaved) {
    // At the title menu and on the name screen.
    for (const char* keys : {"", "1111112Tess"}) {
        SCOPED_TRACE(keys);
        EXPECT_EXIT(
            {
                try {
                    resetGameState();
                    memterm::reset();
                    programArgs = {"Noargs"};
                    memterm::pushKeys(keys);
                    memterm::pushSignal(SIGTERM);
                    initGame();
                } catch (...) {
                }
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), "");
        EXPECT_FALSE(std::filesystem::exists("Tess.shd"));
        EXPECT_FALSE(std::filesystem::exists("Tester.shd"));
    }
}

}  // namespace termination_tests

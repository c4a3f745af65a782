// The terminate and hang-up signals and a terminal that is gone end the game
// at whatever key the game waits for; any other failed read lets the wait go
// on. Every other signal has its answer in one table, which the docs show.
#include "lifecycle/termination.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/line_wrap.h"
#include "core/player.h"
#include "core/startup.h"
#include "core/terminal.h"
#include "core/tick_loop.h"
#include "lifecycle/memory_reserve.h"
#include "lifecycle/save_game.h"
#include "lifecycle/signal_answers.h"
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
                answerEverySignal();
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
    answerEverySignal();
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

// A request whose save fails ends saying why, once the terminal is given
// back, and what would let the save through: the limit on the size of files
// and the figure that holds any save, from a new shell where the hard limit
// is lower too. The hang-up of a terminal that is gone (failed reads) must
// count as a signal: while the game goes on past a save that failed for want
// of memory, only a signal's request stays, and a hang-up taken as another
// shortage's request would end in silence.
TEST_F(TerminationTest, ARequestWhoseSaveFailsEndsSayingWhy) {
    struct Case {
        const char* what;
        bool shortageGoingOn;
        std::function<void()> request;
        rlim_t hardLimit;
        const char* errors;
    };
    const auto hangUp = [] {
        for (int read = 0; read < HangUpReadFailures; ++read) memterm::pushKey(keys::Error);
    };
    const char* said =
        "Saving failed: Can't write Tester.shd.tmp: File too large. The limit on the size of files is 0 KB: raise "
        "ulimit -f to 98304 or more.";
    const Case cases[] = {
        {"a terminate signal", false, [] { memterm::pushSignal(SIGTERM); }, RLIM_INFINITY, said},
        {"a user signal", false, [] { memterm::pushSignal(SIGUSR1); }, RLIM_INFINITY, said},
        {"a terminal that is gone", false, hangUp, RLIM_INFINITY, said},
        {"a terminal that is gone, the game going on past a shortage", true, hangUp, RLIM_INFINITY,
         "Cannot allocate memory. Saving failed: Can't write Tester.shd.tmp: File too large. The limit on the size "
         "of files is 0 KB: raise ulimit -f to 98304 or more."},
        {"a terminate signal under a hard limit as low", false, [] { memterm::pushSignal(SIGTERM); }, 0,
         "Saving failed: Can't write Tester.shd.tmp: File too large. The limit on the size of files is 0 KB: raise "
         "ulimit -f to 98304 or more from a new shell; this shell's hard limit is lower, and it cannot raise it."},
    };
    saveName = "Tester";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("Tester.shd");
        memterm::reset();
        const ChildOutcome outcome = runInChild([&c] {
            answerEverySignal();
            gameUnderWay = true;
            // No save can be written, the one the shortage asks for nor the
            // request's.
            const rlimit noFile{0, c.hardLimit};
            if (::setrlimit(RLIMIT_FSIZE, &noFile) != 0) std::_Exit(3);
            if (c.shortageGoingOn) {
                takeMemoryReserve();
                onAllocationFailure();
            }
            c.request();
            try {
                terminalReadKey();
            } catch (...) {
            }
            std::_Exit(4);  // the read went on
        });
        std::string expected;
        for (const std::string& line : wrapWords(c.errors)) expected += line + "\n";
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.exitCode << " " << outcome.signal;
        EXPECT_EQ(outcome.errors, expected);
        EXPECT_FALSE(std::filesystem::exists("Tester.shd"));
    }
}

// The number a row's name stands for: the C library's abbreviation below
// 32, "SIG32" and "SIG33" for the two it keeps, and SIGRTMIN+k or
// SIGRTMAX-k as kill -l names the real-time ones; 0 for none.
int numberNamed(const std::string& name) {
    for (int number = 1; number < 32; ++number) {
        // The C library calls SIGIO by its other name.
        const std::string abbreviation = number == SIGIO ? "IO" : sigabbrev_np(number);
        if (name == "SIG" + abbreviation) return number;
    }
    if (name == "SIG32") return 32;
    if (name == "SIG33") return 33;
    if (name == "SIGRTMIN") return SIGRTMIN;
    if (name == "SIGRTMAX") return SIGRTMAX;
    if (name.starts_with("SIGRTMIN+")) return SIGRTMIN + std::stoi(name.substr(9));
    if (name.starts_with("SIGRTMAX-")) return SIGRTMAX - std::stoi(name.substr(9));
    return 0;
}

// The table names every signal from 1 to the last real-time one once, in
// their order; docs/signals.md shows the same rows.
TEST(SignalAnswers, TheSignalTableHasEverySignalOnceInOrderAsTheDocsSay) {
    const std::map<SignalAnswer, std::string> answerWords = {
        {SignalAnswer::Ignored, "ignored"},           {SignalAnswer::SavesAndEnds, "saves and ends"},
        {SignalAnswer::Suspends, "suspends"},         {SignalAnswer::LeftAlone, "left alone"},
        {SignalAnswer::CannotBeCaught, "cannot be caught"}, {SignalAnswer::Crash, "crash"},
    };
    std::size_t count = 0;
    const SignalEntry* table = signalAnswers(count);
    ASSERT_EQ(count, static_cast<std::size_t>(SIGRTMAX));
    std::vector<std::string> codeRows;
    for (std::size_t i = 0; i < count; ++i) {
        const SignalEntry& entry = table[i];
        EXPECT_EQ(entry.number, static_cast<int>(i) + 1) << entry.name;
        EXPECT_EQ(numberNamed(entry.name), entry.number) << entry.name;
        codeRows.push_back("| `" + std::string(entry.name) + "` | " + answerWords.at(entry.answer) + " | " +
                           entry.reason + " |");
    }
    // The names of the real-time rows follow kill -l's: from the middle on
    // they count down from SIGRTMAX.
    EXPECT_STREQ(table[SIGRTMIN + 15 - 1].name, "SIGRTMIN+15");
    EXPECT_STREQ(table[SIGRTMIN + 16 - 1].name, "SIGRTMAX-14");
    std::ifstream doc(std::string(SKARN_SOURCE_DIR) + "/docs/signals.md");
    ASSERT_TRUE(doc) << "docs/signals.md is missing";
    std::vector<std::string> docRows;
    for (std::string line; std::getline(doc, line);) {
        if (line.starts_with("| `SIG")) docRows.push_back(line);
    }
    EXPECT_EQ(docRows, codeRows);
}

// The signals the kernel has this process ignore, or catch, as
// /proc/self/status shows them: one bit a signal, 1 the lowest.
std::uint64_t signalMask(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    }
    return 0;
}

bool inMask(std::uint64_t mask, int number) { return ((mask >> (number - 1)) & 1) != 0; }

// Each answer is the disposition the game sets (32 and 33, which the C
// library's sigaction refuses, read as the kernel holds them), and the
// tests' reset puts back the ones it found.
TEST(SignalAnswers, EachSignalGetsItsAnswerAndTheResetPutsBackWhatWasThere) {
    const ChildOutcome outcome = runInChild([] {
        std::size_t count = 0;
        const SignalEntry* table = signalAnswers(count);
        struct sigaction before[32] {};
        for (int number = 1; number < 32; ++number) sigaction(number, nullptr, &before[number]);
        const std::uint64_t ignoredBefore = signalMask("SigIgn"), caughtBefore = signalMask("SigCgt");
        answerEverySignal();
        const std::uint64_t ignored = signalMask("SigIgn"), caught = signalMask("SigCgt");
        for (std::size_t i = 0; i < count; ++i) {
            const SignalEntry& entry = table[i];
            struct sigaction now {};
            if (entry.number < 32) sigaction(entry.number, nullptr, &now);
            bool right = true;
            switch (entry.answer) {
                case SignalAnswer::Ignored:
                    right = inMask(ignored, entry.number);
                    break;
                case SignalAnswer::SavesAndEnds:
                    right = inMask(caught, entry.number) &&
                            (entry.number >= 32 ||
                             (now.sa_handler == onTerminateSignal && (now.sa_flags & SA_RESTART) == 0));
                    break;
                case SignalAnswer::Crash:
                    right = (now.sa_flags & SA_ONSTACK) != 0 && (now.sa_flags & SA_SIGINFO) != 0 &&
                            now.sa_sigaction != nullptr;
                    break;
                default:
                    right = now.sa_handler == before[entry.number].sa_handler;
                    break;
            }
            if (!right) std::fprintf(stderr, "%s has not its answer\n", entry.name);
        }
        if (SIGRTMAX < 64 && (inMask(ignored, 64) || inMask(caught, 64))) std::fprintf(stderr, "64 was changed\n");
        stack_t stack{};
        if (sigaltstack(nullptr, &stack) != 0 || (stack.ss_flags & SS_DISABLE) != 0)
            std::fprintf(stderr, "no alternate stack\n");
        resetTerminationForTests();
        for (int number = 1; number < 32; ++number) {
            struct sigaction now {};
            sigaction(number, nullptr, &now);
            if (now.sa_handler != before[number].sa_handler) std::fprintf(stderr, "%d not put back\n", number);
        }
        if (signalMask("SigIgn") != ignoredBefore || signalMask("SigCgt") != caughtBefore)
            std::fprintf(stderr, "the signals from 32 on were not put back\n");
    });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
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
                        answerEverySignal();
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

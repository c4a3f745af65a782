#include "core/startup.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        programArgs.clear();
        player = Player{};
    }
    void TearDown() override {
        programArgs.clear();
        std::signal(SIGINT, SIG_DFL);
    }
};

TEST_F(StartupTest, ProgramArgsAlwaysHaveAFirstElement) {
    char prog[] = "skarn";
    char* none[] = {prog};
    takeProgramArgs(1, none);
    ASSERT_EQ(programArgs.size(), 1u);
    EXPECT_STREQ(programArgs[0], "Noargs");

    programArgs.clear();
    char name[] = "-name";
    char who[] = "Brak";
    char* named[] = {prog, name, who};
    takeProgramArgs(3, named);
    ASSERT_EQ(programArgs.size(), 2u);
    EXPECT_STREQ(programArgs[0], "-name");
    EXPECT_STREQ(programArgs[1], "Brak");
}

TEST_F(StartupTest, NamedPlayerGameNeedsTheOptionFirstAndAName) {
    const struct {
        std::vector<const char*> args;
        bool named;
    } cases[] = {
        {{"-name", "Aino"}, true},
        {{"-name", "Aino", "extra"}, true},
        {{"-name"}, false},
        {{"Aino", "-name"}, false},
        {{"-scores"}, false},
        {{"Noargs"}, false},
    };
    for (const auto& c : cases) {
        programArgs = c.args;
        EXPECT_EQ(isNamedPlayerGame(), c.named) << c.args.size() << " arguments, first " << c.args[0];
    }
}

TEST_F(StartupTest, NameWithoutANameIsRefused) {
    char prog[] = "skarn";
    char name[] = "-name";
    char* argv[] = {prog, name};
    memterm::reset();
    testing::internal::CaptureStdout();
    int status = runGame(2, argv);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Provide a name too.");
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(memterm::started());
}

TEST_F(StartupTest, NamesThatLeaveTheirFolderAreRefused) {
    for (const char* bad : {"../x", "a/b", "a\\b", ".x", "a\tb"}) {
        SCOPED_TRACE(bad);
        programArgs.clear();
        char prog[] = "skarn";
        char name[] = "-name";
        std::string who = bad;
        char* argv[] = {prog, name, who.data()};
        memterm::reset();
        testing::internal::CaptureStdout();
        EXPECT_EQ(runGame(3, argv), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "That name can't be used.");
        EXPECT_FALSE(memterm::started());
    }
}

struct SmallTerminal {
    int columns, lines;
};

class TerminalSizeDeathTest : public StartupTest, public ::testing::WithParamInterface<SmallTerminal> {};

TEST_P(TerminalSizeDeathTest, TooSmallTerminalIsRefused) {
    auto size = GetParam();
    // The child checks the screen before fatalQuit ends it, through the
    // terminal's end hook: the texts must be on screen when curses ends.
    EXPECT_EXIT(
        {
            memterm::reset(size.columns, size.lines);
            memterm::pushKeys("x");
            programArgs.push_back("Noargs");
            std::atexit([] {
                bool ok = memterm::textAt(6, 2, 64) ==
                              "Your terminal is too small. Please resize it to 80x25 or larger." &&
                          memterm::textAt(16, 3, 43) == "You'll have to restart the game after that." &&
                          memterm::textAt(28, 5, 20) == "Press a key to exit." && memterm::colourAt(6, 2) == 4 &&
                          memterm::colourAt(28, 5) == 4 && memterm::ended() && memterm::pendingKeys() == 0;
                if (!ok) std::fputs("size refusal not shown as expected\n", stderr);
                else std::fputs("size refusal shown\n", stderr);
            });
            initGame();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "size refusal shown");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalSizeDeathTest,
                         ::testing::Values(SmallTerminal{79, 25}, SmallTerminal{80, 24}));

TEST_F(StartupTest, TerminalWithoutColoursWritesTheBoxToStandardOutput) {
    // The box goes to standard output, so run the child with its output
    // redirected into stderr, where the death test can match it. The one
    // key is read after curses has let go of the terminal: a curses read
    // would paint its screen over the box.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            memterm::reset();
            memterm::setColourSupport(false);
            memterm::pushKeys("x");
            programArgs.push_back("Noargs");
            std::atexit([] {
                if (memterm::keysRead() == 1 && memterm::keysReadWhileEnded() == 1) std::fputs("\nkey read outside curses\n", stderr);
            });
            initGame();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "\\.\\.\\.-{75}\nYour terminal program doesn't support the minimum requirement of 16 colors!\n {29}Press a "
        "key to exit {27}\n-{75}\nkey read outside curses");
}

TEST_F(StartupTest, FatalQuitFreesMonstersAndEndsTheTerminal) {
    EXPECT_EXIT(
        {
            memterm::reset();
            monsterList = new Monster;
            monsterList->next = new Monster;
            std::atexit([] {
                if (monsterList == nullptr && memterm::ended()) std::fputs("cleaned up\n", stderr);
            });
            fatalQuit();
        },
        ::testing::ExitedWithCode(1), "cleaned up");
}

// A hang-up or a terminate request at the screens before any game (the
// hall of fame of "-scores", the refusals of a small or colourless
// terminal) ends the program through its own way out, the terminal given
// back, with nothing written; a signal without the handler would kill it
// with the terminal left in the game's modes.
class EarlySignals : public GameTest {};

// Written at exit when the program ended itself with the terminal restored
// and every scripted read done.
void reportOwnEnding() {
    if (memterm::ended() && memterm::pendingKeys() == 0) std::fputs("ended by the game, terminal restored", stderr);
}

TEST_F(EarlySignals, EndTheScreensBeforeTheGameWithTheTerminalRestoredAndNothingWritten) {
    struct Screen {
        const char* what;
        const char* argument;
        int columns, lines;
        bool colours;
    };
    const Screen screens[] = {
        {"the hall of fame of -scores", "-scores", 80, 25, true},
        {"the too-small refusal", "Noargs", 80, 24, true},
        {"the colourless refusal", "Noargs", 80, 25, false},
    };
    std::set<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(".")) before.insert(entry.path().filename().string());
    for (const Screen& screen : screens) {
        for (int signalNumber : {SIGHUP, SIGTERM}) {
            SCOPED_TRACE(std::string(screen.what) + (signalNumber == SIGHUP ? ", SIGHUP" : ", SIGTERM"));
            EXPECT_EXIT(
                {
                    resetGameState();
                    memterm::reset(screen.columns, screen.lines);
                    memterm::setColourSupport(screen.colours);
                    programArgs = {screen.argument};
                    memterm::pushSignal(signalNumber);
                    std::atexit(reportOwnEnding);
                    try {
                        initGame();
                    } catch (...) {
                    }
                    std::exit(3);
                },
                ::testing::ExitedWithCode(1), "ended by the game, terminal restored");
            std::set<std::string> after;
            for (const auto& entry : std::filesystem::directory_iterator(".")) after.insert(entry.path().filename().string());
            EXPECT_EQ(after, before);
        }
    }
}

}  // namespace

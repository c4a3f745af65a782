// The line read of the name prompts: Esc, keys that are no character, a
// change of the terminal's size while typing, and the signals and the
// hang-up of the terminal, which end the program at these prompts as at
// any other wait.
#include "core/line_read.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/globals.h"
#include "core/output.h"
#include "core/startup.h"
#include "lifecycle/termination.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace line_read_tests {

constexpr int Esc = 27;

class LineRead : public GameTest {};

TEST_F(LineRead, EscEitherGivesUpOrShowsNothingAndOtherKeysThatAreNoCharacterShowNothing) {
    char buffer[10] = "";
    memterm::pushKeys("Ab");
    memterm::pushKey(Esc);
    memterm::pushKey('\t');
    memterm::pushKey(keys::Down);
    memterm::pushKeys("c\n");
    EXPECT_EQ(readLine(32, 10, LightCyan, buffer, 9, OnEscape::Ignore), LineEnd::Entered);
    EXPECT_STREQ(buffer, "Abc");
    EXPECT_EQ(memterm::textAt(30, 10, 8), "  Abc   ");
    EXPECT_EQ(memterm::colourAt(34, 10), LightCyan);

    memterm::reset();
    std::snprintf(buffer, sizeof buffer, "old");
    memterm::pushKeys("Ab");
    memterm::pushKey(Esc);
    memterm::pushKeys("c\n");
    EXPECT_EQ(readLine(32, 8, LightCyan, buffer, 9, OnEscape::Leave), LineEnd::Escaped);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(memterm::pendingKeys(), 2u) << "keys after the Esc belong to the next screen";
}

TEST_F(LineRead, WhatWasTypedComesBackAfterTheTerminalShrankAndGrew) {
    char buffer[10] = "";
    memterm::pushKeys("Ab");
    memterm::pushResize(20, 5);
    memterm::pushResize(80, 25);
    memterm::pushKeys("c");
    memterm::pushKey(keys::Backspace);
    memterm::pushKeys("d\n");
    EXPECT_EQ(readLine(32, 10, LightCyan, buffer, 9, OnEscape::Ignore), LineEnd::Entered);
    EXPECT_STREQ(buffer, "Abd");
    EXPECT_EQ(memterm::textAt(32, 10, 4), "Abd ");
    EXPECT_EQ(memterm::colourAt(32, 10), LightCyan);
}

// Backspace with nothing typed takes nothing back: neither the cell before
// the field nor the byte before the buffer changes, and what is typed next
// starts at the field's first cell.
TEST_F(LineRead, BackspaceOnAnEmptyLineTakesNothingBack) {
    struct {
        char before[4] = {'g', 'g', 'g', 'g'};
        char name[10] = "";
    } guarded;
    printCharAt('|', 31, 10, White);
    memterm::pushKey(keys::Backspace);
    memterm::pushKey(127);
    memterm::pushKey(8);
    memterm::pushKeys("ab");
    for (int i = 0; i < 4; ++i) memterm::pushKey(keys::Backspace);
    memterm::pushKeys("c\n");
    EXPECT_EQ(readLine(32, 10, LightCyan, guarded.name, 9, OnEscape::Ignore), LineEnd::Entered);
    EXPECT_STREQ(guarded.name, "c");
    EXPECT_EQ(std::string(guarded.before, 4), "gggg");
    EXPECT_EQ(memterm::textAt(31, 10, 4), "|c  ");
}

// Esc at the load screen goes back to the title menu, which then takes the
// next key; an empty line is answered as before, by the missing-save
// screen.
TEST_F(LineRead, EscAtTheLoadPromptGoesBackToTheTitleMenu) {
    struct Case {
        const char* what;
        std::string keys;
        bool loadTried;
    };
    const Case cases[] = {
        {"Esc after a few letters", "Tes\x1b", false},
        {"Esc at once", "\x1b", false},
        {"an empty line", "\n ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        memterm::reset();
        memterm::pushKey('2');
        memterm::pushKeys(c.keys);
        // The title menu again: a new adventure.
        startNewGame(3);
        EXPECT_STREQ(player.name, "Tester");
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(memterm::printed("What is the name of the saved character?", 19, 5, White));
        EXPECT_EQ(memterm::printed("Loading...", 30, 5, Cyan), c.loadTried);
        EXPECT_EQ(memterm::printed("Couldn't open the save file. Are you sure that it exists?", 11, 5, Red),
                  c.loadTried);
        EXPECT_FALSE(std::filesystem::exists("Tes.shd.lock"));
    }
}

// What the screen must show when the process ends: the prompt it ended at.
const char* promptOnScreen = "";

void reportEnding() {
    if (memterm::ended() && memterm::findText(promptOnScreen) && memterm::pendingKeys() == 0)
        std::fputs("ended at the prompt, terminal restored", stderr);
}

std::set<std::string> filesHere() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

TEST_F(LineRead, ATerminateRequestOrAHangUpAtANamePromptEndsTheProgramWithNothingWritten) {
    struct Prompt {
        const char* what;
        std::string keys;
        const char* text;
    };
    const Prompt prompts[] = {
        {"the new character's name", std::string("1") + DwarfWarrior + "Tes", "What is your name?"},
        {"the saved character's name", "2Tes", "What is the name of the saved character?"},
    };
    struct Ending {
        const char* what;
        void (*push)();
    };
    const Ending endings[] = {
        {"SIGTERM", [] { memterm::pushSignal(SIGTERM); }},
        {"SIGHUP", [] { memterm::pushSignal(SIGHUP); }},
        {"a terminal that is gone", [] {
             for (int read = 0; read < HangUpReadFailures; ++read) memterm::pushKey(keys::Error);
         }},
    };
    // A save of the name typed at the load screen: nothing may claim it.
    scratch->write("Tes.shd", std::string("a saved game"));
    const std::set<std::string> before = filesHere();
    for (const Prompt& prompt : prompts) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(prompt.what) + ", " + ending.what);
            EXPECT_EXIT(
                {
                    resetGameState();
                    memterm::reset();
                    programArgs = {"Noargs"};
                    memterm::pushKeys(prompt.keys);
                    ending.push();
                    promptOnScreen = prompt.text;
                    std::atexit(reportEnding);
                    try {
                        initGame();
                    } catch (...) {
                    }
                    std::exit(3);  // the prompt went on until the keys ran out
                },
                ::testing::ExitedWithCode(1), "ended at the prompt, terminal restored");
            EXPECT_EQ(filesHere(), before);
        }
    }
}

}  // namespace line_read_tests

// The title picture and the entries of the title menu.
#include "lifecycle/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/output.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

// Draws the title screen on the in-memory terminal and reads it back cell by cell, comparing
// characters and colours at fixed columns and rows. The fixture resets the game state and the
// terminal and draws the screen before each test, so a test body can start with its checks. The
// last test instead resets the terminal again and repeats the drawing over a word of its own.
class TitleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameState();
        memterm::reset();
        // Start-up prints the version before the first title screen.
        printTextAt("Version 1.05", 60, 24, DarkGrey);
        // Comes after the version text, so finding that text later also shows that the drawing
        // left it alone.
        drawTitleScreen();
    }
    void TearDown() override { resetGameState(); }
};

TEST_F(TitleScreenTest, TheGreetingAndTheEntries) {
    EXPECT_EQ(memterm::textAt(21, 9, 29), "Welcome to the Skarn Hollows!");
    EXPECT_EQ(memterm::colourAt(21, 9), White);
    EXPECT_EQ(memterm::colourAt(34, 9), White);
    // The greeting starts at column 21, which puts the S of "Skarn" at 36: that letter alone is
    // light cyan, and the rest is checked white up to the "!" at 49.
    EXPECT_EQ(memterm::colourAt(36, 9), LightCyan);
    for (int x = 37; x <= 49; ++x) EXPECT_EQ(memterm::colourAt(x, 9), White) << x;
    EXPECT_EQ(memterm::textAt(21, 10, 30), "What would you like to do now?");
    EXPECT_EQ(memterm::colourAt(50, 10), White);

    const char* const entries[] = {"Start a new adventure", "Load a saved game", "Show the hall of fame",
                                   "Show the first timer tutorial", "Quit"};
    for (int i = 0; i < 5; ++i) {
        const int row = 12 + i;
        SCOPED_TRACE(entries[i]);
        EXPECT_EQ(memterm::textAt(17, row, 3), "(" + std::to_string(i + 1) + ")");
        EXPECT_EQ(memterm::colourAt(17, row), LightCyan);
        EXPECT_EQ(memterm::colourAt(18, row), Cyan);
        EXPECT_EQ(memterm::colourAt(19, row), LightCyan);
        const std::string text = entries[i];
        // The two extra cells are the blanks around the entry: "Quit" is read as six cells from
        // column 20, its letters at 21 to 24.
        EXPECT_EQ(memterm::textAt(20, row, static_cast<int>(text.size()) + 2), " " + text + " ");
        for (int x = 21; x < 21 + static_cast<int>(text.size()); ++x) EXPECT_EQ(memterm::colourAt(x, row), LightCyan);
    }
    EXPECT_EQ(memterm::textAt(60, 24, 12), "Version 1.05");
    EXPECT_EQ(memterm::colourAt(60, 24), DarkGrey);
}

TEST_F(TitleScreenTest, ThePicture) {
    // Both ends of the range count, and one matching cell is enough. Blanks are passed over
    // because their colour doesn't show a drawn character.
    auto hasColourIn = [](int row, int from, int to, int colour) {
        for (int x = from; x <= to; ++x)
            if (memterm::colourAt(x, row) == colour && memterm::charAt(x, row) != ' ') return true;
        return false;
    };
    for (int row = 3; row <= 19; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(hasColourIn(row, 11, 14, Brown));
        EXPECT_TRUE(hasColourIn(row, 60, 63, Brown));
    }
    EXPECT_EQ(memterm::colourAt(37, 3), LightRed);
    EXPECT_EQ(memterm::colourAt(39, 3), LightRed);
    EXPECT_TRUE(hasColourIn(0, 30, 46, LightBlue));  // the horned face
    EXPECT_TRUE(hasColourIn(18, 15, 59, Brown));     // the threshold

    // One star at each side of the doorway on rows 2, 4, 18 and 20, two on row 11.
    struct Stars {
        int row;
        std::vector<int> colours;
    };
    const Stars stars[] = {{2, {Green}}, {4, {LightGreen}}, {18, {LightCyan}}, {20, {Cyan}},
                           {11, {Magenta, LightMagenta}}};
    for (const Stars& s : stars) {
        SCOPED_TRACE(s.row);
        std::vector<int> left;
        std::vector<int> right;
        for (int x = 0; x < 80; ++x) {
            // A star between columns 11 and 63 lands in the right-hand list and also fails the
            // check below.
            if (memterm::charAt(x, s.row) != '*') continue;
            (x < 11 ? left : right).push_back(memterm::colourAt(x, s.row));
            EXPECT_TRUE(x < 11 || x > 63) << x;
        }
        // Sorting makes the order of row 11's two stars irrelevant, so the expected colours must
        // be listed in ascending order. Comparing whole vectors also catches a missing or extra
        // star.
        std::sort(left.begin(), left.end());
        std::sort(right.begin(), right.end());
        EXPECT_EQ(left, s.colours);
        EXPECT_EQ(right, s.colours);
    }
}

TEST_F(TitleScreenTest, DrawsOverTheScreenWithoutClearingIt) {
    memterm::reset();
    printTextAt("kept", 0, 23, White);
    drawTitleScreen();
    EXPECT_EQ(memterm::textAt(0, 23, 4), "kept");
}

}  // namespace

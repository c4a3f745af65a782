// The game's copy of its screen and the repaint after the terminal changes
// size: at the map, while the window is small and once it is whole again.
#include "core/screen_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/output.h"
#include "tests/core/play_fixture.h"

namespace {

class ScreenCopyTest : public PlayTest {
protected:
    // Runs the read until the scripted keys run out, as a player who has
    // not pressed anything yet.
    template <typename Read>
    static void readUntilKeysRunOut(Read read) {
        ::testing::internal::CaptureStderr();  // the memory terminal reports the empty queue there
        EXPECT_THROW(read(), std::runtime_error);
        ::testing::internal::GetCapturedStderr();
    }
    static void expectCutCopyOf(const std::string& whole, int columns, int lines) {
        ASSERT_EQ(terminalColumns(), columns);
        ASSERT_EQ(terminalLines(), lines);
        for (int y = 0; y < lines; ++y) {
            const std::string row = whole.substr(static_cast<std::size_t>(y) * 81, static_cast<std::size_t>(columns));
            EXPECT_EQ(memterm::rowText(y), row) << "row " << y;
        }
    }
};

TEST_F(ScreenCopyTest, ResizeAtTheMapPaintsTheWholeScreenAgainAndTakesNoTurn) {
    addMonster(12, 10);
    messageLog.appendWord("A rat comes into view. ");
    returnToMap();
    const std::string before = memterm::screenText();
    const auto cellsBefore = memterm::screenCells();
    ASSERT_NE(before.find("HP: "), std::string::npos);
    ASSERT_NE(before.find("A rat comes into view."), std::string::npos);
    const int turns = player.turnCount;

    // Shrunk: what fits is shown, and nothing runs past the edges into the
    // next row.
    memterm::pushResize(60, 20);
    readUntilKeysRunOut([] { readCommand(); });
    expectCutCopyOf(before, 60, 20);

    // Grown back: the screen is whole, colours and cursor included.
    memterm::pushResize(80, 25);
    readUntilKeysRunOut([] { readCommand(); });
    EXPECT_EQ(memterm::screenText(), before);
    EXPECT_TRUE(memterm::screenCells() == cellsBefore);
    EXPECT_EQ(memterm::cursorX(), player.x);
    EXPECT_EQ(memterm::cursorY(), player.y);

    // Through the tick loop: the size changes are read and the game still
    // waits for its key, with no turn gone.
    memterm::pushResize(70, 22);
    memterm::pushResize(80, 25);
    EXPECT_EQ(playUntilIdle(), 1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.turnCount, turns);
    EXPECT_EQ(memterm::screenText(), before);
}

TEST_F(ScreenCopyTest, TheCopyHoldsWhatEveryPrintPut) {
    clearScreen();
    printTextAt("stops at the right edge", 70, 3, Yellow);
    printCharAt('#', 5, 5, Brown);
    printNumberAt(-42, 0, 24, LightRed);
    printMarkupAt("@Rred @Ggreen @Bblue", 10, 7, 0);
    printMarkupAt("no colour code @ at all", 10, 8, 0);
    printTextAt("on red", 30, 9, std::uint16_t{OnRed} | White);
    // A rage draws each print's colour at random: the repaint must show the
    // colours drawn then, without drawing again.
    player.berserkTurns = 5;
    printTextAt("raging", 40, 12, Cyan);
    printMarkupAt("@Craging too", 40, 13, 0);
    player.berserkTurns = 0;
    printTextAt("off the screen", 10, 25, White);
    moveCursor(33, 17);
    const std::string before = memterm::screenText();
    const auto cellsBefore = memterm::screenCells();
    ASSERT_EQ(memterm::textAt(70, 3, 10), "stops at t");
    ASSERT_EQ(memterm::textAt(0, 4, 15), std::string(15, ' '));

    terminalClear();  // the terminal loses its picture; the copy does not
    const RandomGenerator dice = rng;
    repaintScreen();
    EXPECT_EQ(memterm::screenText(), before);
    EXPECT_TRUE(memterm::screenCells() == cellsBefore);
    EXPECT_EQ(memterm::cursorX(), 33);
    EXPECT_EQ(memterm::cursorY(), 17);
    EXPECT_TRUE(std::equal(std::begin(dice.state), std::end(dice.state), std::begin(rng.state)));

    // A cleared screen is a blank copy.
    clearScreen();
    printCharAt('@', 1, 1, White);
    terminalClear();
    repaintScreen();
    EXPECT_EQ(memterm::rowText(1), " @" + std::string(78, ' '));
    EXPECT_FALSE(memterm::findText("stops"));
}

TEST_F(ScreenCopyTest, ResizeDuringARunIsAnsweredByTheNoWaitRead) {
    returnToMap();
    const std::string before = memterm::screenText();
    memterm::pushResize(50, 15);
    EXPECT_EQ(readKeyNoWait(), keys::Error);
    expectCutCopyOf(before, 50, 15);
    memterm::pushResize(80, 25);
    memterm::pushKeys(" ");
    EXPECT_EQ(readKeyNoWait(), ' ');
    EXPECT_EQ(memterm::screenText(), before);
}

// Keys typed ahead are thrown away before the question reads; of the keys
// pressed after it only y and n (either case) and Escape (no) answer; a
// question whose yes cannot be taken back takes the capital Y alone.
TEST_F(ScreenCopyTest, YesOrNoIgnoresOtherKeysAndDropsTypedAhead) {
    const struct {
        const char* keys;
        YesKeys yesKeys;
        bool yes;
        std::size_t keysRead;
    } cases[] = {
        {"y", YesKeys::EitherCase, true, 1},      {"Y", YesKeys::EitherCase, true, 1},
        {"n", YesKeys::EitherCase, false, 1},     {"N", YesKeys::EitherCase, false, 1},
        {"\033", YesKeys::EitherCase, false, 1},  {"x \nY", YesKeys::EitherCase, true, 4},
        {"zqn", YesKeys::EitherCase, false, 3},   {"yY", YesKeys::CapitalOnly, true, 2},
        {"y\033", YesKeys::CapitalOnly, false, 2}, {"yN", YesKeys::CapitalOnly, false, 2},
    };
    for (const auto& c : cases) {
        memterm::reset();
        memterm::pushKeys(c.keys);
        EXPECT_EQ(readYesOrNo(c.yesKeys), c.yes) << c.keys;
        EXPECT_EQ(memterm::keysRead(), c.keysRead) << c.keys;
        EXPECT_EQ(memterm::inputFlushes(), std::vector<std::size_t>{0}) << c.keys;
    }
}

}  // namespace

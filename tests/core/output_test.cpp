#include "core/output.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/animation.h"
#include "core/globals.h"
#include "lifecycle/termination.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/slept_time.h"

namespace {

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        memterm::reset();
        player = Player{};
        rng.seed(1);
    }
    void TearDown() override {
        player = Player{};
        terminateRequested = 0;
    }
};

// One row per background selector; 0 stands for the fallback (pair 1, plain);
// a negative entry is the pair with bold.
const int expectedPairs[5][16] = {
    {1, 2, 3, 4, 5, 6, 7, 8, -1, -2, -3, -4, -5, -6, -7, -8},
    {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, -9, 0, 0, 0},
    {0, 16, 0, 17, 18, 19, 20, 0, -29, -16, 0, -17, -18, -19, -20, -21},
    {0, 10, 11, 12, 0, 13, 14, 15, -28, -10, -11, -12, 0, -13, -14, -15},
    {0, 22, 23, 24, 25, 26, 27, 0, 0, -22, -23, -24, -25, -26, -27, 0},
};
const int backgrounds[5] = {0, 16, 32, 64, 128};

TEST_F(OutputTest, ColourAttributeCoversTheWholeTable) {
    for (int row = 0; row < 5; ++row) {
        for (int fg = 0; fg < 16; ++fg) {
            int colour = backgrounds[row] | fg;
            int expected = expectedPairs[row][fg];
            TerminalAttr want = expected == 0 ? TerminalAttr{1, false} : TerminalAttr{expected < 0 ? -expected : expected, expected < 0};
            EXPECT_EQ(colourAttribute(static_cast<std::uint16_t>(colour)), want) << "colour " << colour;
        }
    }
    // Values outside the five rows, and above 142, fall back too.
    for (int colour : {48, 80, 96, 143, 144, 192, 255, 65535})
        EXPECT_EQ(colourAttribute(static_cast<std::uint16_t>(colour)), (TerminalAttr{1, false})) << colour;
}

TEST_F(OutputTest, NamedCasesOfTheColourTable) {
    EXPECT_EQ(colourAttribute(8), (TerminalAttr{1, true}));
    for (int colour : {16, 34, 39, 143}) EXPECT_EQ(colourAttribute(colour), (TerminalAttr{1, false})) << colour;
    EXPECT_EQ(colourAttribute(72), (TerminalAttr{28, true}));
    EXPECT_EQ(colourAttribute(47), (TerminalAttr{21, true}));
}

TEST_F(OutputTest, ColourPairsAreDefined) {
    initColourPairs();
    EXPECT_EQ(memterm::pairColours(1), (std::pair<short, short>{termcolour::Black, termcolour::Black}));
    EXPECT_EQ(memterm::pairColours(9), (std::pair<short, short>{termcolour::Red, termcolour::Blue}));
    EXPECT_EQ(memterm::pairColours(21), (std::pair<short, short>{termcolour::White, termcolour::Green}));
    EXPECT_EQ(memterm::pairColours(27), (std::pair<short, short>{termcolour::Yellow, termcolour::White}));
    EXPECT_EQ(memterm::pairColours(29), (std::pair<short, short>{termcolour::Black, termcolour::Green}));
}

TEST_F(OutputTest, PlainPrintsUseTheirColourAndStayOnScreen) {
    printTextAt("hello", 3, 4, LightRed);
    EXPECT_EQ(memterm::textAt(3, 4, 5), "hello");
    EXPECT_EQ(memterm::colourAt(3, 4), LightRed);
    printCharAt('@', 10, 10, White);
    EXPECT_EQ(memterm::charAt(10, 10), '@');
    EXPECT_EQ(memterm::colourAt(10, 10), White);
    printNumberAt(-42, 0, 24, Green);
    EXPECT_EQ(memterm::textAt(0, 24, 3), "-42");
    EXPECT_EQ(memterm::colourAt(0, 24), Green);
    // Off screen: nothing is drawn and the attribute is switched off again.
    std::string before = memterm::screenText();
    printTextAt("x", 80, 0, White);
    printCharAt('x', -1, 3, White);
    printNumberAt(7, 5, 25, White);
    EXPECT_EQ(memterm::screenText(), before);
    EXPECT_EQ(memterm::currentAttr(), TerminalAttr{});
}

TEST_F(OutputTest, TextsStopAtTheRightEdge) {
    printTextAt(std::string(81, 'a'), 0, 12, White);
    EXPECT_EQ(memterm::rowText(12), std::string(80, 'a'));
    EXPECT_EQ(memterm::rowText(13), std::string(80, ' '));
    printTextAt("abcdef", 77, 5, White);
    EXPECT_EQ(memterm::textAt(77, 5, 3), "abc");
    EXPECT_EQ(memterm::rowText(6), std::string(80, ' '));
    // What fits is printed whole.
    printTextAt(std::string(80, 'b'), 0, 20, White);
    EXPECT_EQ(memterm::rowText(20), std::string(80, 'b'));
}

TEST_F(OutputTest, MarkupColoursAndDropsLoneAts) {
    printMarkupAt("@Rhot", 10, 5, 0);
    EXPECT_EQ(memterm::textAt(10, 5, 3), "hot");
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(memterm::colourAt(x, 5), LightRed);
    EXPECT_EQ(memterm::charAt(13, 5), ' ');

    printMarkupAt("a@xb", 0, 6, 0);
    EXPECT_EQ(memterm::textAt(0, 6, 4), "axb ");
    EXPECT_EQ(memterm::colourAt(0, 6), -1);  // the terminal's default attribute

    printMarkupAt("end@", 0, 7, 0);
    EXPECT_EQ(memterm::textAt(0, 7, 4), "end ");

    printMarkupAt("@@Wx", 0, 8, 0);
    EXPECT_EQ(memterm::textAt(0, 8, 2), "x ");
    EXPECT_EQ(memterm::colourAt(0, 8), White);
    EXPECT_EQ(memterm::currentAttr(), TerminalAttr{});
}

TEST_F(OutputTest, MarkupOnABackground) {
    printMarkupAt("@Rhot", 10, 5, 64);  // light red on red does not exist
    EXPECT_EQ(memterm::attrAt(10, 5), (TerminalAttr{1, false}));
    printMarkupAt("@Whot", 10, 6, 64);
    EXPECT_EQ(memterm::attrAt(10, 6), (TerminalAttr{15, true}));
}

TEST_F(OutputTest, MarkupNeverWritesColumn79) {
    printMarkupAt("@Wabcdefgh", 75, 3, 0);
    EXPECT_EQ(memterm::textAt(75, 3, 5), "abcd ");
    printMarkupAt("abc", 79, 4, 0);
    EXPECT_EQ(memterm::charAt(79, 4), ' ');
    // Start columns beyond the screen cannot run past it either.
    printMarkupAt("abc", 85, 4, 0);
    EXPECT_EQ(memterm::rowText(4), std::string(80, ' '));
    // The cursor is moved to the start, and the screen refreshed: what was
    // drawn before reaches it; with nothing drawn, nothing does.
    printTextAt("before", 0, 8, White);
    int refreshes = memterm::refreshCount();
    printMarkupAt("", 12, 9, 0);
    EXPECT_EQ(memterm::cursorX(), 12);
    EXPECT_EQ(memterm::cursorY(), 9);
    EXPECT_EQ(memterm::refreshCount(), refreshes + 1);
    EXPECT_EQ(memterm::shownCells(), memterm::screenCells());
    printMarkupAt("", 20, 9, 0);
    EXPECT_EQ(memterm::refreshCount(), refreshes + 1);
}

TEST_F(OutputTest, RageColoursEveryPrint) {
    player.berserkTurns = 3;
    for (int i = 0; i < 40; ++i) {
        printCharAt('@', i, 1, White);
        int colour = memterm::colourAt(i, 1);
        EXPECT_TRUE(colour == Red || colour == LightRed) << colour;
    }
    printMarkupAt("@Wab@Gcd", 0, 2, 0);
    for (int x = 0; x < 4; ++x) {
        int colour = memterm::colourAt(x, 2);
        EXPECT_TRUE(colour == Red || colour == LightRed) << colour;
    }
    printMarkupAt("@Wab@Gcd", 0, 3, 32);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(memterm::attrAt(x, 3), colourAttribute(72));
}

TEST_F(OutputTest, SleepsAreBoundedAndNeverNegative) {
    sleepMs(50);
    EXPECT_EQ(memterm::sleeps(), std::vector<std::uint32_t>{50000u});
    memterm::reset();
    sleepMs(20000);
    EXPECT_EQ(totalSleptMicros(), 9999990u);
    memterm::reset();
    sleepMs(9999);
    EXPECT_EQ(totalSleptMicros(), 9999000u);
    memterm::reset();
    sleepMs(-5);  // a negative quick-move delay must not become a huge pause
    EXPECT_EQ(totalSleptMicros(), 0u);
}

// A terminate request must end the game within a second from any wait: no
// pause is slept once it is there, and a long pause is slept in slices of
// at most half a second, with a look at the request after each (the
// request's signal also cuts short the slice it comes in).
TEST_F(OutputTest, PausesGiveWayToATerminateRequest) {
    for (bool inAnimation : {false, true}) {
        SCOPED_TRACE(inAnimation ? "an animation's pause" : "a pause");
        memterm::reset();
        std::optional<AnimationPauses> animation;
        if (inAnimation) animation.emplace();
        sleepMs(inAnimation ? 3000 : 10000);
        EXPECT_EQ(totalSleptMicros(), inAnimation ? 3000000u : 9999990u);
        for (std::uint32_t micros : memterm::sleeps()) EXPECT_LE(micros, 500000u);

        memterm::reset();
        animation.reset();
        if (inAnimation) animation.emplace();
        terminateRequested = 1;
        sleepMs(10000);
        sleepMs(50);
        terminateRequested = 0;
        EXPECT_TRUE(memterm::sleeps().empty());
    }
}

TEST_F(OutputTest, EndsInS) {
    EXPECT_TRUE(endsInS("boots "));
    EXPECT_TRUE(endsInS("boots"));
    EXPECT_FALSE(endsInS("helmet "));
    EXPECT_FALSE(endsInS("   "));
    EXPECT_FALSE(endsInS(""));
}

TEST_F(OutputTest, ClearScreenSetsFullRedraw) {
    printTextAt("x", 0, 0, White);
    fullRedraw = 0;
    clearScreen();
    EXPECT_EQ(fullRedraw, 1);
    EXPECT_EQ(memterm::charAt(0, 0), ' ');
}

}  // namespace

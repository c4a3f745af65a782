// The fighting-style prompt, driven by keys through the command road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/output.h"
#include "tests/core/play_fixture.h"

namespace {

// Keys are queued first and the command then reads them. The tests look at the result in two ways:
// printed() finds text that was written at a place even if it has been overwritten since, while
// textAt() and row() read what the screen shows now.
class FightingStyleTest : public PlayTest {
protected:
    // The row as printed, without the blanks that pad it.
    static std::string row(int y) {
        std::string text = memterm::rowText(y);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // The sentence has 67 characters and is padded to 79. The aggressive line has 75, so without
    // the padding its end would stay visible when the normal line is written over it.
    static std::string normalLine() {
        return "Now using normal fighting style, no positive or negative modifiers.            ";
    }
};

TEST_F(FightingStyleTest, TheFirstPromptWaitsForAStyle) {
    // Kept for the last check: choosing a style must not use up a turn.
    const int turns = player.turnCount;
    // A value the recomputation has to replace. The 440 expected below cannot be left over from
    // the fixture.
    player.hitThreshold = 0;
    // Keys that are no choice leave the prompt waiting.
    memterm::pushKeys("Fx9");
    // Enter is refused like x and 9, so it does not accept a default. The 2 that follows ends the
    // prompt.
    memterm::pushKey('\n');
    memterm::pushKey('2');
    ASSERT_EQ(readCommand(), 1);
    EXPECT_EQ(executeCommand(player), 0);
    // An empty queue shows that the refused keys were read and dropped, not left for the next
    // command.
    EXPECT_EQ(memterm::pendingKeys(), 0u);

    EXPECT_TRUE(memterm::printed("You are using the normal fighting style. Choose the new style:", 0, 19, LightCyan));
    EXPECT_TRUE(memterm::printed("(1) Normal | (2) Aggressive | (3) Defensive | (4) Accurate | (5) Fast           ", 0,
                                 20, LightCyan));
    EXPECT_TRUE(memterm::printed(
        "Or press 'F' again to switch to the previously used normal fighting style.", 0, 21, LightCyan));

    const std::string chosen = "Now using aggressive fighting style, increased damage at the cost of armor.    ";
    // Guards the literal itself: a miscounted blank would otherwise look like a fault of the
    // screen.
    EXPECT_EQ(chosen.size(), 79u);
    EXPECT_EQ(memterm::textAt(0, 19, 79), chosen);
    EXPECT_EQ(memterm::colourAt(0, 19), LightCyan);
    // The prompt used three rows. The answer replaces the first, and the other two must be
    // blanked.
    EXPECT_EQ(row(20), "");
    EXPECT_EQ(row(21), "");
    EXPECT_EQ(player.fightingStyle, StyleAggressive);
    EXPECT_EQ(previousFightingStyle, StyleNormal);
    EXPECT_TRUE(memterm::findText("Style: Aggr"));
    EXPECT_EQ(player.hitThreshold, 440) << "the derived statistics are recomputed";
    EXPECT_EQ(player.turnCount, turns);
}

TEST_F(FightingStyleTest, TheStyleKeySwapsWithThePreviousStyle) {
    EXPECT_EQ(press("F2"), 0);
    // Forgets the output of the first command, so the checks below can only match the second
    // prompt.
    memterm::reset();
    EXPECT_EQ(press("FF"), 0);
    EXPECT_TRUE(memterm::printed("You are using the aggressive fighting style. Choose the new style:", 0, 19, LightCyan));
    EXPECT_TRUE(memterm::printed(
        "Or press 'F' again to switch to the previously used normal fighting style.", 0, 21, LightCyan));
    EXPECT_EQ(player.fightingStyle, StyleNormal);
    EXPECT_EQ(previousFightingStyle, StyleAggressive);
    EXPECT_EQ(memterm::textAt(0, 19, 79), normalLine());
    EXPECT_TRUE(memterm::findText("Style: Norm"));
}

// Before any change the previous style is normal too, so the swap exchanges normal with normal.
TEST_F(FightingStyleTest, TheStyleKeyInTheFirstPromptKeepsNormal) {
    EXPECT_EQ(press("FF"), 0);
    EXPECT_EQ(player.fightingStyle, StyleNormal);
    EXPECT_EQ(previousFightingStyle, StyleNormal);
    EXPECT_EQ(memterm::textAt(0, 19, 79), normalLine());
}

// If the second F4 were treated as a change, the previous style would become accurate and the F
// key could no longer lead back to normal.
TEST_F(FightingStyleTest, TheCurrentStylesDigitOnlyRepeatsItsLine) {
    press("F4");
    press("F4");
    EXPECT_EQ(player.fightingStyle, StyleAccurate);
    EXPECT_EQ(previousFightingStyle, StyleNormal);
    EXPECT_EQ(memterm::textAt(0, 19, 79),
              "Now using accurate fighting style, increased accuracy at the cost of speed.    ");
}

TEST_F(FightingStyleTest, EachStyleHasItsLineAndStatusWord) {
    struct Case {
        char key;
        int style;
        const char* line;
        const char* status;
    };
    // The cases run on one player without a reset, so each style is chosen from the one above it,
    // and the first row chooses the style already in use.
    const std::vector<Case> cases = {
        {'1', StyleNormal, "Now using normal fighting style, no positive or negative modifiers.            ", "Norm"},
        {'2', StyleAggressive, "Now using aggressive fighting style, increased damage at the cost of armor.    ",
         "Aggr"},
        {'3', StyleDefensive, "Now using defensive fighting style, increased armor at the cost of damage.     ",
         "Def"},
        {'4', StyleAccurate, "Now using accurate fighting style, increased accuracy at the cost of speed.    ",
         "Acc"},
        {'5', StyleFast, "Now using fast fighting style, increased speed at the cost of accuracy.        ", "Fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        memterm::reset();
        EXPECT_EQ(press(std::string("F") + c.key), 0);
        EXPECT_EQ(player.fightingStyle, c.style);
        // Reads one column more than the 79 of the line, to see that column 79 stays blank.
        EXPECT_EQ(memterm::textAt(0, 19, 80), std::string(c.line) + " ");
        // The blank after the word makes the match end there, so a longer status word would fail.
        EXPECT_TRUE(memterm::findText(std::string("Style: ") + c.status + " "));
    }
}

// A style number outside the five is only named normal. The number itself is kept: 9 moves to the
// previous style and returns with the F key, and the line shown for it is the normal one.
TEST_F(FightingStyleTest, AStyleFromADamagedSaveIsNamedNormal) {
    player.fightingStyle = 9;
    EXPECT_EQ(press("F4"), 0);
    EXPECT_TRUE(memterm::printed("You are using the normal fighting style. Choose the new style:", 0, 19, LightCyan));
    EXPECT_EQ(previousFightingStyle, 9);
    memterm::reset();
    EXPECT_EQ(press("FF"), 0);
    EXPECT_TRUE(memterm::printed(
        "Or press 'F' again to switch to the previously used normal fighting style.", 0, 21, LightCyan));
    EXPECT_EQ(player.fightingStyle, 9);
    EXPECT_EQ(memterm::textAt(0, 19, 79), normalLine());
}

}  // namespace

/*
 * Feeds words to the global messageLog over a scripted in-memory terminal and checks the text it
 * holds, the cells it paints and the keys it consumes. Words gather on three lines, painted on
 * screen rows 19 to 21, then move into a history with the newest entry at index 0, which the
 * history screen shows. Player, log and terminal are global, so the fixtures reset them first.
 * Keys must be queued before the call that reads them, since a read from an empty queue throws.
 */
#include "core/message_log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/message_words.h"
#include "core/output.h"
#include "tests/support/memory_terminal.h"

namespace {

class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = Player{};
        messageLog = MessageLog{};
        memterm::reset();
    }
    void TearDown() override {
        player = Player{};
        messageLog = MessageLog{};
    }

    static std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
    // Builds the form a line has after padding to 79 visible columns. The caller gives the visible
    // width because text.size() would count the colour codes too: "@Rhot @C" has 8 characters but
    // 4 columns, so 75 spaces follow. A width above 79 would turn into a huge unsigned count.
    static std::string padded(const std::string& text, int visible) {
        return text + std::string(static_cast<std::size_t>(79 - visible), ' ');
    }
};

TEST_F(MessageLogTest, FirstWordOfABatchStartsInLightCyanAndStopsARun) {
    player.repeatKey = '8';
    messageLog.appendWord("You ");
    EXPECT_EQ(messageLog.lines[0], "@CYou ");
    EXPECT_TRUE(messageLog.lineUsed[0]);
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
    messageLog.appendWord("stagger. ");
    EXPECT_EQ(messageLog.lines[0], "@CYou stagger. ");
}

TEST_F(MessageLogTest, WordsWrapAtSeventyNineColumnsAndCarryTheColour) {
    // Line 1 ends in yellow at 78 visible columns; the codes take no column.
    const std::string first = "@Y" + repeated('a', 77) + " ";
    // The stored line also gets the leading "@C", so it holds 82 characters for its 78 columns;
    // wrapping by string length would break too early.
    messageLog.appendWord(first.c_str());
    messageLog.appendWord("b");  // exactly 79: stays
    EXPECT_EQ(messageLog.lines[0], "@C" + first + "b");
    EXPECT_FALSE(messageLog.lineUsed[1]);

    player.repeatKey = '8';
    messageLog.appendWord("c ");  // 81: goes to line 2 in yellow
    EXPECT_EQ(messageLog.lines[0], "@C" + first + "b");
    // The new line opens with "@Y", the last code met, and not with the "@C" that starts a batch.
    EXPECT_EQ(messageLog.lines[1], "@Yc ");
    // Only words placed on line 1 stop a run.
    EXPECT_EQ(player.repeatKey, '8');
}

TEST_F(MessageLogTest, PaddingCountsTheVisibleWidth) {
    messageLog.lines[1] = "@Rhot @C";
    messageLog.padLine(1);
    EXPECT_EQ(messageLog.lines[1], padded("@Rhot @C", 4));
    // A line already at full width is left alone.
    messageLog.padLine(1);
    EXPECT_EQ(messageLog.lines[1], padded("@Rhot @C", 4));
}

TEST_F(MessageLogTest, FullThirdLineStopsWithMoreAndGoesOnInItsLastColour) {
    const std::string full = repeated('a', 78) + " ";
    messageLog.appendWord(full.c_str());
    messageLog.appendWord(full.c_str());
    const std::string third = "@G" + repeated('c', 64) + " @P" + repeated('d', 4) + " ";  // 70 columns
    messageLog.appendWord(third.c_str());
    ASSERT_TRUE(messageLog.lineUsed[2]);
    memterm::pushKey('x');

    messageLog.appendWord("e ");  // 72 > 71: the screen is full

    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(memterm::textAt(0, 19, 79), full);
    EXPECT_EQ(memterm::textAt(0, 21, 76), repeated('c', 64) + " " + repeated('d', 4) + " -More-");
    // The prompt follows the 70 columns of text directly, so column 71 lies inside it. It takes
    // the last colour of the line, "@P", and not the earlier "@G".
    EXPECT_EQ(memterm::colourAt(71, 21), LightMagenta);
    EXPECT_EQ(messageLog.history[0], padded("@C" + third + "-More-", 76));
    // The batch goes on at the start of line 1, still in light magenta.
    EXPECT_EQ(messageLog.lines[0], "@Pe ");
    EXPECT_TRUE(messageLog.lineUsed[0]);
    EXPECT_FALSE(messageLog.lineUsed[1]);
    EXPECT_FALSE(messageLog.lineUsed[2]);
}

TEST_F(MessageLogTest, WordTooWideForAnyLineStillShowsTheMorePrompt) {
    const std::string huge = repeated('w', 90) + " ";
    memterm::pushKey('x');
    messageLog.appendWord(huge.c_str());
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(memterm::textAt(0, 21, 6), "-More-");
    EXPECT_EQ(messageLog.lines[0], "@C" + huge);
}

TEST_F(MessageLogTest, FlushPrintsUsedLinesAndBlanksTheOthers) {
    for (int row = 19; row <= 21; ++row) printTextAt("old text", 0, row, White);
    messageLog.appendWord("You ");
    messageLog.appendWord("@Rburn@C. ");
    messageLog.flush(false);
    EXPECT_EQ(memterm::textAt(0, 19, 10), "You burn. ");
    EXPECT_EQ(memterm::colourAt(0, 19), LightCyan);
    // "You " takes columns 0 to 3 and "burn" 4 to 7, so column 8 is the full stop, printed after
    // the "@C" within the same word.
    EXPECT_EQ(memterm::colourAt(4, 19), LightRed);
    EXPECT_EQ(memterm::colourAt(8, 19), LightCyan);
    EXPECT_EQ(memterm::rowText(20), std::string(80, ' '));
    EXPECT_EQ(memterm::rowText(21), std::string(80, ' '));
    EXPECT_FALSE(messageLog.lineUsed[0]);
    EXPECT_TRUE(messageLog.lines[0].empty());
}

TEST_F(MessageLogTest, UnusedFlushBlanksTheRowsAndWaitsForNothing) {
    player.sleepTurns = 5;
    for (int row = 19; row <= 21; ++row) printTextAt("old text", 0, row, White);
    messageLog.flush(false);  // a key read here would throw: no keys are scripted
    for (int row = 19; row <= 21; ++row) EXPECT_EQ(memterm::rowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(messageLog.history[0], "");
}

TEST_F(MessageLogTest, SleepingOrParalysedPlayerIsAskedToPressSpace) {
    struct Case {
        const char* name;
        int sleepTurns;
        int paralysisTurns;
        bool noPrompt;
        bool prompt;
    } cases[] = {
        {"asleep", 1, 0, false, true},
        {"paralysed", 0, 1, false, true},
        {"awake", 0, 0, false, false},
        {"asleep, prompt not allowed", 3, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, so each further case has to clear the lines and
        // keys of the one before by hand.
        SetUp();
        player.sleepTurns = c.sleepTurns;
        player.paralysisTurns = c.paralysisTurns;
        messageLog.appendWord("Zzz. ");
        // "a", "b" and Enter are read and dropped; only the space ends the wait. Cases without a
        // prompt get no keys, so an unexpected wait would throw.
        if (c.prompt) memterm::pushKeys("ab\n ");
        messageLog.flush(c.noPrompt);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(memterm::textAt(0, 19, 18), c.prompt ? "Zzz. Press space. " : "Zzz.              ");
    }
}

// Where the prompt's first word would still fit on the third line but its
// second would not, the whole prompt goes on to the next screen.
TEST_F(MessageLogTest, ThePromptIsNeverPartedByMore) {
    player.sleepTurns = 1;
    const std::string full = repeated('a', 78) + " ";
    // The third line has a limit of 71 columns: 60 + 6 would fit, but 60 + 6 + 7 = 73 would not.
    const std::string third = repeated('c', 59) + " ";  // 60 columns: "Press " fits, "space. " does not
    messageLog.appendWord(full.c_str());
    messageLog.appendWord(full.c_str());
    messageLog.appendWord(third.c_str());
    // "x" answers "-More-" and the space answers the prompt on the new screen.
    memterm::pushKeys("x ");
    messageLog.flush(false);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(messageLog.history[1], padded("@C" + third + "-More-", 66));
    EXPECT_EQ(memterm::rowText(19).substr(0, 13), "Press space. ");
}

// A sentence's prompt goes whole to the next screen too.
TEST_F(MessageLogTest, SentencesKeepTheirPromptTogether) {
    // The two prompts need 13 and 14 columns, so behind 60 they would reach 73 and 74, past the
    // limit of 71.
    for (const char* prompt : {"Press space. ", "(Press space) "}) {
        SCOPED_TRACE(prompt);
        SetUp();
        const std::string full = repeated('a', 78) + " ";
        const std::string third = repeated('c', 59) + " ";  // room for "Press " or "(Press " only
        messageLog.appendWord(full.c_str());
        messageLog.appendWord(full.c_str());
        messageLog.appendWord(third.c_str());
        // One key is enough here: appendWords only places the prompt and does not wait for the
        // space itself.
        memterm::pushKey('x');
        appendWords(prompt);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(messageLog.history[0], padded("@C" + third + "-More-", 66));
        EXPECT_EQ(messageLog.lines[0], std::string("@C") + prompt);
    }
    // A "Press" that ends the text waits for the word its caller adds.
    SetUp();
    appendWords("Drop it here? Press ");
    messageLog.appendWord("'u' ");
    EXPECT_EQ(messageLog.lines[0], "@CDrop it here? Press 'u' ");
}

TEST_F(MessageLogTest, WaitForSpaceShowsOnePromptAndIgnoresOtherKeys) {
    player.sleepTurns = 2;  // the flush must not add a second prompt
    messageLog.appendWord("You're freezing! ");
    memterm::pushKeys("zq ");
    waitForSpace();
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(memterm::textAt(0, 19, 31), "You're freezing! Press space.  ");
    // The text and its one prompt take 17 + 13 = 30 columns. A second prompt would start at column
    // 30, and letters of it would show in columns 31 to 36.
    EXPECT_EQ(memterm::textAt(31, 19, 6), "      ");
}

TEST_F(MessageLogTest, HistoryKeepsTwoHundredLinesNewestFirst) {
    for (const char* word : {"first ", "second ", "third "}) {
        messageLog.appendWord(word);
        messageLog.flush(true);
    }
    EXPECT_EQ(messageLog.history[0], padded("@Cthird ", 6));
    EXPECT_EQ(messageLog.history[1], padded("@Csecond ", 7));
    EXPECT_EQ(messageLog.history[2], padded("@Cfirst ", 6));
    EXPECT_EQ(messageLog.history[3], "");

    // A batch of three lines: the last printed line is the newest.
    const std::string full = repeated('x', 78) + " ";
    messageLog.appendWord(full.c_str());
    messageLog.appendWord(full.c_str());
    messageLog.appendWord("end ");
    messageLog.flush(true);
    EXPECT_EQ(messageLog.history[0], padded("@Cend ", 4));
    EXPECT_EQ(messageLog.history[1], "@C" + full);
    EXPECT_EQ(messageLog.history[2], "@C" + full);
    EXPECT_EQ(messageLog.history[3], padded("@Cthird ", 6));
    EXPECT_EQ(messageLog.history[5], padded("@Cfirst ", 6));

    // 200 more lines push out everything above.
    for (int i = 0; i < MessageHistorySize; ++i) {
        const std::string word = "line" + std::to_string(i) + " ";
        messageLog.appendWord(word.c_str());
        messageLog.flush(true);
    }
    EXPECT_EQ(messageLog.history[0].substr(0, 10), "@Cline199 ");
    EXPECT_EQ(messageLog.history[199].substr(0, 8), "@Cline0 ");
}

// Fills every history slot with its own index as text, so a painted row tells which entry it
// shows.
class HistoryScreenTest : public MessageLogTest {
protected:
    // The base SetUp replaces the whole log, so it has to run before the entries are written.
    void SetUp() override {
        MessageLogTest::SetUp();
        // Stored lines are padded to the full width, as a flush leaves them.
        for (int i = 0; i < MessageHistorySize; ++i) {
            const std::string entry = "entry " + std::to_string(i);
            messageLog.history[i] = padded("@C" + entry, static_cast<int>(entry.size()));
        }
    }
    // The history entry shown on a screen row, or -1 when the row shows none.
    static int entryOnRow(int row) {
        const std::string text = memterm::rowText(row);
        // Asking rfind for position 0 tests the start of the text only. Further down, stoi stops
        // at the first blank, so the padding does no harm.
        if (text.rfind("entry ", 0) != 0) return -1;
        return std::stoi(text.substr(6));
    }
    // The window has 22 rows with the newest entry lowest: row 3 shows top and row 24 shows top -
    // 21. A top of 21 therefore means entries 21 down to 0.
    static void expectWindow(int top) {
        for (int row = 3; row <= 24; ++row) EXPECT_EQ(entryOnRow(row), top - (row - 3)) << "row " << row;
    }
};

// Opens the history screen with the scripted keys and stops it at the next
// key read, so the window can be inspected while it is shown.
void showUntilKeysRunOut() {
    ::testing::internal::CaptureStderr();  // the memory terminal reports the empty queue there
    EXPECT_THROW(messageLog.showHistoryScreen(), std::runtime_error);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(HistoryScreenTest, OpensWithTheNewestTwentyTwoEntriesUnderACyanHeader) {
    showUntilKeysRunOut();
    EXPECT_EQ(memterm::rowText(0), "| 8 = up                        Message Buffer                        2 = down |");
    EXPECT_EQ(memterm::rowText(1), "| page up = more up                z = exit              page down = more down |");
    EXPECT_EQ(memterm::rowText(2), std::string(80, '-'));
    for (int x : {0, 10, 79}) {
        for (int y : {0, 1, 2}) EXPECT_EQ(memterm::colourAt(x, y), Cyan) << x << "," << y;
    }
    expectWindow(21);
    EXPECT_EQ(memterm::colourAt(0, 3), LightCyan);
}

// Each opening starts with top at 21. A line key moves it by 1 and a page key by 22, and the
// result is held between 21 and 199: ten pages up would give 21 + 220 = 241, cut to 199, and page
// down from 23 would give 1, raised to 21.
TEST_F(HistoryScreenTest, KeysMoveTheWindowWithinItsBounds) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int top;
    } cases[] = {
        {"down at the newest", {'2'}, 21},
        {"down arrow at the newest", {keys::Down}, 21},
        {"page down at the newest", {'+', keys::NextPage}, 21},
        {"up", {'8'}, 22},
        {"up arrow twice", {keys::Up, keys::Up}, 23},
        {"up then down", {'8', '2'}, 21},
        {"page up", {'-'}, 43},
        {"page up key", {keys::PreviousPage}, 43},
        {"page up then page down", {'-', '+'}, 21},
        {"page up ten times", std::vector<int>(10, '-'), 199},
        {"up at the oldest", {'-', '-', '-', '-', '-', '-', '-', '-', '-', '8'}, 199},
        {"page down from near the newest", {'8', '8', '+'}, 21},
        {"other keys ignored", {'x', ' ', '5', keys::Left}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memterm::reset();
        for (int key : c.keys) memterm::pushKey(key);
        showUntilKeysRunOut();
        expectWindow(c.top);
    }
}

// With fewer lines than the ring holds, as after a load, the window goes up
// only as far as the oldest line: never onto a page of empty rows.
TEST_F(HistoryScreenTest, ScrollingStopsAtTheOldestPrintedLine) {
    // The upper bound for top becomes the larger of 21 and lines - 1. With 30 lines a page up
    // would lead to 43 but ends at 29, and the "2" after it leads to 28.
    struct Case {
        const char* name;
        int lines;  // entries 0..lines-1 are printed
        std::vector<int> keys;
        int top;  // the oldest entry the window shows at its top row
    } cases[] = {
        {"one line, up", 1, {'8'}, 21},
        {"a screenful, page up", 22, {'-'}, 21},
        {"a screenful and one, up twice", 23, {'8', '8'}, 22},
        {"thirty lines, page up twice", 30, {'-', '-'}, 29},
        {"thirty lines, up ten times", 30, std::vector<int>(10, '8'), 29},
        {"thirty lines, page up then down", 30, {'-', '2'}, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memterm::reset();
        for (int i = c.lines; i < MessageHistorySize; ++i) messageLog.history[i].clear();
        for (int key : c.keys) memterm::pushKey(key);
        showUntilKeysRunOut();
        for (int row = 3; row <= 24; ++row) {
            const int entry = c.top - (row - 3);
            EXPECT_EQ(entryOnRow(row), entry < c.lines ? entry : -1) << "row " << row;
        }
        // Fills the cleared slots again, as the next case may need more lines than this one left.
        SetUp();
    }
}

TEST_F(HistoryScreenTest, ResizeIsNoKeyAndPaintsTheScreenAgain) {
    memterm::pushKey('8');
    showUntilKeysRunOut();
    const std::string before = memterm::screenText();
    const auto cellsBefore = memterm::screenCells();

    memterm::reset();
    memterm::pushKey('8');
    memterm::pushResize(60, 20);
    // The last resize goes back to 80 by 25, so that the picture can be compared cell by cell with
    // the one painted without any resize.
    memterm::pushResize(80, 25);
    showUntilKeysRunOut();
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(memterm::screenText(), before);
    EXPECT_TRUE(memterm::screenCells() == cellsBefore);
    expectWindow(22);
}

TEST_F(HistoryScreenTest, EmptyEntriesShowAsBlankRows) {
    messageLog = MessageLog{};
    messageLog.history[0] = "@Conly line";
    showUntilKeysRunOut();
    EXPECT_EQ(memterm::rowText(24).substr(0, 9), "only line");
    EXPECT_EQ(memterm::rowText(3), std::string(80, ' '));
}

TEST_F(HistoryScreenTest, LeaveKeysClearTheScreen) {
    // int{} gives all elements one type; from a braced list that mixes char and int the loop could
    // deduce none. 27 is Escape.
    for (int key : {int{'z'}, int{'Z'}, 27, int{'`'}}) {
        SCOPED_TRACE(key);
        for (int hitPoints : {0, 10}) {
            player.hitPoints = hitPoints;
            memterm::reset();
            memterm::pushKey(key);
            EXPECT_EQ(messageLog.showHistoryScreen(), 0);
            EXPECT_EQ(memterm::pendingKeys(), 0u);
            EXPECT_FALSE(memterm::findText("entry"));
            EXPECT_FALSE(memterm::findText("Message Buffer"));
        }
    }
}

// A code is "@" and the character after it. An "@" at the very end has none to take along and is
// dropped alone; other signs such as "**" stay.
TEST(StripColourCodes, RemovesEveryCode) {
    struct Case {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"@Ystrong @Cgrip", "strong grip"},
        {"plain", "plain"},
        {"", ""},
        {"ends in @", "ends in "},
        {"@R**LOW HP!**@C ", "**LOW HP!** "},
    };
    for (const Case& c : cases) EXPECT_EQ(stripColourCodes(c.text), c.stripped) << c.text;
}

}  // namespace

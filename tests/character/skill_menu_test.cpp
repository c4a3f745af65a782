// The skill-use menu, the quick skill and its choice, through the real
// commands with the default keys: 's' the menu, 'q' the quick skill, 'Q'
// the next quick skill.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "character/skill.h"
#include "core/output.h"
#include "tests/core/play_fixture.h"

namespace skill_menu_tests {

// These numbers are rows of the skills table in its default order, and they also serve as values
// of player.quickSkill.
constexpr int RendingStrike = 37;  // the Warrior's starting skill
constexpr int WarriorsStrength = 38;
constexpr int Taunt = 29;
constexpr int Dash = 23;
// The first row after 0 to 38, which the paging test below takes as the skills that can be used.
constexpr int EnhancedAccuracy = 39;  // a passive

// Drives the skill commands through readCommand and executeCommand with queued keys, then checks
// the player, the screen and the messages. Pressing keys up to a leaving key shows the result of a
// finished command, while pressAndStay lets the keys run out to look at the open menu.
class SkillMenuTest : public PlayTest {
protected:
    // The starting skill and the 10 special points that SetUp checks belong to this character, and
    // the costs in the tests are reckoned from them.
    const char* character() const override { return DwarfWarrior; }
    void SetUp() override {
        PlayTest::SetUp();
        // A new Warrior: the table is in place and his starting skill known.
        ASSERT_EQ(player.quickSkill, RendingStrike);
        ASSERT_EQ(player.specialPoints, 10);
    }
    // Leaves player.quickSkill alone, so it may afterwards name a skill that is no longer known;
    // some tests rely on that.
    static void knowOnly(std::initializer_list<int> rows) {
        for (Skill& skill : skills) skill.known = 0;
        for (int row : rows) skills[row].known = 1;
    }
    // Runs the command and keeps the screen as it was when the keys ran out.
    void pressAndStay(const std::string& keys) {
        // readCommand takes the first key and the menu the rest. Asking for a key when none is
        // left throws, which leaves the menu without its closing redraw. A menu that closed by
        // itself would not throw, and the check would fail.
        memterm::pushKeys(keys);
        ASSERT_EQ(readCommand(), 1);
        EXPECT_THROW(executeCommand(player), std::runtime_error);
    }
    // The same for key codes given as integers, such as keys::Enter.
    void pressAndStay(std::initializer_list<int> keys) {
        for (int key : keys) memterm::pushKey(key);
        ASSERT_EQ(readCommand(), 1);
        EXPECT_THROW(executeCommand(player), std::runtime_error);
    }
    static bool selectedRow(int row) {
        // The name's colour varies with the skill, so its attribute is compared with row 24, below
        // the 20 list rows, where no selection can be. The cost column has a fixed colour and is
        // checked exactly.
        return memterm::attrAt(28, row) != memterm::attrAt(28, 24) &&
               memterm::attrAt(0, row) == colourAttribute(OnLightGrey | std::uint16_t{LightCyan});
    }
    static std::string row19() {
        // Cuts the padding of the screen row so that messages compare exactly; a blank row gives
        // an empty string.
        std::string text = memterm::rowText(19);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

TEST_F(SkillMenuTest, UseSkillsRefusesInOrder) {
    // Each case also meets the conditions of the refusals after its own, so a changed order of
    // checks would show another text. The first is confused and knows nothing, yet must hear of
    // the floor.
    struct Case {
        const char* what;
        int floorKind;
        int confused;
        bool knowsAny;
        const char* direct;  // printed on row 19 outside the log
        const char* logged;
    } cases[] = {
        {"stupid floor, even while confused", 17, 5, false, "You feel too stupid to use any skills on this floor!", ""},
        {"confused with nothing known", 0, 5, false, "", "You are too confused to use your skills."},
        {"nothing known", 0, 0, false, "", "You haven't learned any skills yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memterm::reset();
        // A new log for each case keeps the refusal before it out of messages().
        messageLog = MessageLog{};
        dungeon[0].kind = c.floorKind;
        player.confusionTurns = c.confused;
        knowOnly({});
        // Old text on the message rows makes it visible that a refusal wipes them: row 20 has to
        // be blank afterwards.
        for (int row = 19; row <= 21; ++row) printTextAt("old words", 0, row, White);
        EXPECT_EQ(press("s"), 0);
        if (*c.direct) {
            EXPECT_TRUE(memterm::printed(c.direct, 0, 19, LightCyan));
            EXPECT_EQ(memterm::textAt(0, 20, 9), "         ");
            // The floor's refusal is printed straight to the screen and must leave no trace in the
            // messages.
            EXPECT_EQ(messages(), "");
            EXPECT_FALSE(shown("too confused"));
        } else {
            EXPECT_EQ(row19(), c.logged);
        }
    }
}

TEST_F(SkillMenuTest, FrameOfTheMenu) {
    // A number other than the starting 10 shows that the header prints the current points.
    player.specialPoints = 17;
    pressAndStay("s");
    // Must outlive the table below, which keeps just the pointer from c_str().
    const std::string dashes(80, '-');
    struct Text {
        const char* text;
        int x;
        int y;
        int colour;
    } frame[] = {
        {"SP now:", 2, 0, Cyan},
        {"17", 10, 0, LightGreen},
        {"8 = up    page down = next page    d or enter = use skill", 17, 0, Cyan},
        {"z = exit       2 = down  page up = previous page  s = set the quick skill", 2, 1, Cyan},
        {"|", 0, 0, Cyan},
        {"|", 79, 0, Cyan},
        {"|", 0, 1, Cyan},
        {"|", 79, 1, Cyan},
        {dashes.c_str(), 0, 2, Cyan},
        {"SP cost   Quick selection   Name", 0, 3, Cyan},
    };
    for (const Text& t : frame) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(memterm::textAt(t.x, t.y, static_cast<int>(std::string(t.text).size())), t.text);
        EXPECT_EQ(memterm::colourAt(t.x, t.y), t.colour);
    }
    EXPECT_EQ(memterm::textAt(28, 4, 24), "Warrior's rending strike");
    EXPECT_TRUE(selectedRow(4));
}

TEST_F(SkillMenuTest, EntryLines) {
    struct Case {
        // A boost costs what the player has, up to a full price: with 7 points at level 10 it
        // shows 7 and stays affordable, with 40 at level 16 it shows 31. Without points it shows 1
        // and is red. Ordinary skills keep their cost and turn red, as 15 does with 12 points.
        const char* what;
        int row;
        int level;
        int points;
        const char* cost;
        char mark;
        int nameColour;
    } cases[] = {
        {"the quick skill", RendingStrike, 1, 10, "9", '*', LightGreen},
        {"two-digit cost, affordable", Taunt, 1, 20, "15", ' ', LightGreen},
        {"two-digit cost, too dear", Taunt, 1, 12, "15", ' ', LightRed},
        {"a passive", EnhancedAccuracy, 1, 10, "", ' ', LightBlue},
        {"a boost without points", WarriorsStrength, 1, 0, "1", ' ', LightRed},
        {"a boost with less than its price", WarriorsStrength, 10, 7, "7", ' ', LightGreen},
        {"a boost at its full price", WarriorsStrength, 16, 40, "31", ' ', LightGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memterm::reset();
        player.level = c.level;
        player.specialPoints = c.points;
        player.drawSkillUseLine(false, 5, c.row);
        const std::string cost = c.cost;
        // The cost is left-aligned in columns 0 to 9, directly before the mark in column 10; a
        // passive leaves all ten blank.
        EXPECT_EQ(memterm::textAt(0, 5, 10), cost + std::string(10 - cost.size(), ' '));
        if (!cost.empty()) {
            EXPECT_EQ(memterm::colourAt(0, 5), LightCyan);
        }
        EXPECT_EQ(memterm::charAt(10, 5), c.mark);
        if (c.mark != ' ') {
            EXPECT_EQ(memterm::colourAt(10, 5), LightCyan);
        }
        // Columns 11 to 27 have to be blank, so that nothing of an earlier line remains between
        // the mark and the name.
        EXPECT_EQ(memterm::textAt(11, 5, 17), std::string(17, ' '));
        EXPECT_EQ(memterm::textAt(28, 5, static_cast<int>(std::strlen(skills[c.row].name))), skills[c.row].name);
        EXPECT_EQ(memterm::colourAt(28, 5), c.nameColour);
        EXPECT_EQ(memterm::charAt(78, 5), ' ');
    }
    // The last case left 40 points; 10 still cover the strike's 9, so the name stays light green.
    player.specialPoints = 10;
    player.drawSkillUseLine(true, 6, RendingStrike);
    EXPECT_EQ(memterm::attrAt(28, 6), colourAttribute(OnLightGrey | std::uint16_t{LightGreen}));
    // The name ends at column 51, so this shows the selection bar being carried on in the name's
    // colour to column 78.
    EXPECT_EQ(memterm::attrAt(78, 6), colourAttribute(OnLightGrey | std::uint16_t{LightGreen}));
}

TEST_F(SkillMenuTest, ADamagedQuickSkillIsMarkedNowhereAndRefused) {
    // The table's rows are 0 to 44, so 45 is the first number past its end. The last two are valid
    // rows that still may not be used: a passive and a skill not known.
    for (int damaged : {-7, 45, 1000, EnhancedAccuracy, Taunt}) {
        SCOPED_TRACE(damaged);
        // Made known so that its being passive is the one reason left for the refusal.
        skills[EnhancedAccuracy].known = 1;  // a passive
        player.quickSkill = damaged;         // Taunt is not known
        memterm::reset();
        // The line drawn is that of a usable skill, so a mark here would mean that a damaged
        // number was taken for its row.
        player.drawSkillUseLine(false, 5, RendingStrike);
        EXPECT_EQ(memterm::charAt(10, 5), ' ');
        const int points = player.specialPoints;
        EXPECT_EQ(press("q"), 0);
        EXPECT_EQ(row19(), "You haven't defined a quick skill. You can do that in the skill menu.");
        EXPECT_EQ(player.specialPoints, points);
    }
}

TEST_F(SkillMenuTest, MovingTheSelection) {
    // Down on the last of two entries wraps to the first.
    knowOnly({Dash, RendingStrike});
    // The second 's' makes the selected entry the quick skill, so the selection can be read from
    // the player after the menu is closed. Dash comes first because the entries follow the table's
    // order.
    press("s22sz");
    EXPECT_EQ(player.quickSkill, Dash);

    // With one entry, down leaves it selected.
    knowOnly({RendingStrike});
    pressAndStay("s2");
    EXPECT_TRUE(selectedRow(4));

    // Every non-passive row known: two pages. Up on row 0 of page 1 shows
    // page 0 with row 19 selected.
    for (int row = 0; row <= 38; ++row) skills[row].known = 1;
    // The 39 entries give pages of 20 and 19. '+' selects entry 20 at the top of the second page,
    // and '8' steps back to entry 19, on screen row 23 of the first.
    pressAndStay("s+8");
    EXPECT_EQ(memterm::textAt(28, 23, 13), skills[19].name);
    EXPECT_TRUE(selectedRow(23));
    press("s+8sz");
    EXPECT_EQ(player.quickSkill, 19);

    // Up on the first entry wraps to the last, on its page.
    press("s8sz");
    EXPECT_EQ(player.quickSkill, 38);

    // The page keys go only to a page that exists.
    press("s-+++sz");
    EXPECT_EQ(player.quickSkill, 20);
    press("s+-sz");
    EXPECT_EQ(player.quickSkill, 0);
}

TEST_F(SkillMenuTest, SettingTheQuickSkillMovesTheMark) {
    knowOnly({Dash, RendingStrike, EnhancedAccuracy});
    // The entries are Dash, the strike and the passive on screen rows 4, 5 and 6, so one step down
    // is the strike.
    pressAndStay("s2s");
    EXPECT_EQ(player.quickSkill, RendingStrike);  // already the quick skill
    pressAndStay("ss");
    EXPECT_EQ(player.quickSkill, Dash);
    // Setting the quick skill leaves the menu open, so both lines have to be redrawn: the new one
    // gains the star and the old one loses it.
    EXPECT_EQ(memterm::charAt(10, 4), '*');
    EXPECT_EQ(memterm::charAt(10, 5), ' ');
    EXPECT_TRUE(selectedRow(4));
    pressAndStay("s22s");  // the passive
    EXPECT_EQ(player.quickSkill, Dash);
}

TEST_F(SkillMenuTest, UseKeysIgnoredWhenTheSkillCannotBeUsed) {
    struct Case {
        // Each case has one obstacle. The strike costs 9, so 8 points are too few, while 10
        // suffice for the others; 42 is the value that preparing the strike leaves in
        // preparedAttack.
        const char* what;
        int row;
        int points;
        int prepared;
        int buff;
        int immobilised;
    } cases[] = {
        {"too dear", RendingStrike, 8, 0, 0, 0},
        {"already prepared", RendingStrike, 10, 42, 0, 0},
        {"the buff is on", 31, 10, 0, 28, 0},
        {"dash while immobilised", Dash, 10, 0, 0, 3},
        {"a passive", EnhancedAccuracy, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        knowOnly({c.row});
        // All four values are written in each pass, so nothing set for one case blocks the next.
        player.specialPoints = c.points;
        player.preparedAttack = c.prepared;
        player.activeBuff = c.buff;
        player.immobilisedTurns = c.immobilised;
        // The exception expected by pressAndStay shows the menu still waiting for a key after the
        // use key, for each of the four.
        for (int key : {int{'d'}, int{'\n'}, int{'\r'}, keys::Enter}) pressAndStay({'s', key});
        EXPECT_EQ(player.specialPoints, c.points);
        EXPECT_EQ(memterm::textAt(2, 0, 7), "SP now:");
        EXPECT_EQ(press("sz"), 0);
    }
}

TEST_F(SkillMenuTest, PreparingFromTheMenuTakesNoTime) {
    const int turns = player.turnCount;
    EXPECT_EQ(press("sd"), 0);
    // The strike's cost of 9 is paid from the starting 10 when it is prepared, not when the blow
    // falls.
    EXPECT_EQ(player.specialPoints, 1);
    EXPECT_EQ(player.preparedAttack, 42);
    EXPECT_EQ(row19(), "You prepare to rend flesh.");
    // The line on row 19 is printed outside the messages, so it can be seen on the screen but not
    // here.
    EXPECT_EQ(messages(), "");
    EXPECT_FALSE(memterm::findText("SP now:"));
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
    EXPECT_EQ(player.turnCount, turns);
}

TEST_F(SkillMenuTest, DashFromTheMenuTakesTheTurn) {
    knowOnly({Dash});
    // 'd' uses the selected skill and the '6' is left for the direction Dash asks for. The dash
    // returns 1 as a turn taken and costs 8 of the 10 points.
    EXPECT_EQ(press("sd6"), 1);
    EXPECT_EQ(player.x, 12);
    EXPECT_EQ(player.specialPoints, 2);
}

TEST_F(SkillMenuTest, LeaveKeysRestoreTheMap) {
    // The keys are pushed one by one as integers because one of them is the Escape code 27.
    for (int key : {int{'z'}, int{'Z'}, 27, int{'`'}}) {
        SCOPED_TRACE(key);
        memterm::reset();
        memterm::pushKey('s');
        memterm::pushKey(key);
        ASSERT_EQ(readCommand(), 1);
        EXPECT_EQ(executeCommand(player), 0);
        EXPECT_FALSE(memterm::findText("SP now:"));
        EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
        EXPECT_EQ(player.specialPoints, 10);
    }
}

TEST_F(SkillMenuTest, QuickSkillRefusesInOrder) {
    // Each case also meets the condition of the refusals after it that its
    // skill can meet: only Dash is refused for immobilisation and only a
    // strike can be already prepared, so the cases before those refusals
    // come once with each skill.
    struct Case {
        int floorKind;
        int quickSkill;
        int confused;
        // 7 points are below both prices, 8 for Dash and 9 for the strike, while 9 cover either.
        // This separates the refusals over points from those after them.
        int points;
        int prepared;
        int immobilised;
        const char* refusal;
    } cases[] = {
        {17, -1, 5, 0, 0, 3, "You feel too stupid to use any skills on this floor!"},
        {0, -1, 5, 0, 0, 3, "You haven't defined a quick skill. You can do that in the skill menu."},
        {0, Dash, 5, 0, 0, 3, "You are too confused to use your skills."},
        {0, RendingStrike, 5, 0, 42, 3, "You are too confused to use your skills."},
        {0, Dash, 0, 7, 0, 3, "Not enough special points."},
        {0, RendingStrike, 0, 7, 42, 3, "Not enough special points."},
        {0, RendingStrike, 0, 9, 42, 3, "You have already prepared that."},
        {0, Dash, 0, 9, 0, 3, "You can't dash while you're immobilized."},
    };
    // A quick skill that is not known counts as not defined, which would hide the later refusals
    // from the Dash cases.
    skills[Dash].known = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        memterm::reset();
        for (int row = 19; row <= 21; ++row) printTextAt("old words", 0, row, White);
        dungeon[0].kind = c.floorKind;
        player.quickSkill = c.quickSkill;
        player.confusionTurns = c.confused;
        player.specialPoints = c.points;
        player.preparedAttack = c.prepared;
        player.immobilisedTurns = c.immobilised;
        EXPECT_EQ(press("q"), 0);
        EXPECT_TRUE(memterm::printed(c.refusal, 0, 19, LightCyan));
        EXPECT_EQ(memterm::textAt(0, 20, 9), "         ");
        EXPECT_EQ(memterm::textAt(0, 21, 9), "         ");
        // The refusal must come before the payment: nothing may be taken for a skill that is not
        // used.
        EXPECT_EQ(player.specialPoints, c.points);
        EXPECT_EQ(messages(), "");
    }
}

TEST_F(SkillMenuTest, QuickSkillPaysAndUsesWithoutRedrawingTheMap) {
    memterm::pushKey('q');
    ASSERT_EQ(readCommand(), 1);
    // Counted after the command is read and before it runs, so that the loop below sees just what
    // executing it printed.
    const std::size_t before = memterm::printLog().size();
    EXPECT_EQ(executeCommand(player), 0);
    EXPECT_EQ(player.specialPoints, 1);
    EXPECT_EQ(player.preparedAttack, 42);
    EXPECT_EQ(row19(), "You prepare to rend flesh.");
    // The message rows and the status panel change; the map is left alone.
    for (std::size_t i = before; i < memterm::printLog().size(); ++i) EXPECT_GE(memterm::printLog()[i].y, 19);
    EXPECT_TRUE(memterm::findText("SP: 1/"));

    skills[Dash].known = 1;
    player.quickSkill = Dash;
    // Exactly the price of Dash: having just enough is accepted and leaves 0.
    player.specialPoints = 8;
    EXPECT_EQ(press("q6"), 1);
    EXPECT_EQ(player.specialPoints, 0);
}

TEST_F(SkillMenuTest, CyclingTheQuickSkill) {
    knowOnly({Dash, RendingStrike, EnhancedAccuracy});
    // The quick skill is the strike, the last usable entry, as the passive is passed over; the
    // next one therefore wraps round to Dash.
    EXPECT_EQ(press("Q"), 0);
    EXPECT_EQ(player.quickSkill, Dash);
    EXPECT_EQ(row19(), "Changed quick skill to: Dash");
    press("Q");
    EXPECT_EQ(player.quickSkill, RendingStrike);
    EXPECT_EQ(row19(), "Changed quick skill to: Warrior's rending strike");

    // A single usable entry is named and stays.
    knowOnly({RendingStrike, EnhancedAccuracy});
    press("Q");
    EXPECT_EQ(player.quickSkill, RendingStrike);
    EXPECT_EQ(row19(), "Changed quick skill to: Warrior's rending strike");

    // A quick skill of -1 or one not in the list becomes the first entry.
    knowOnly({Dash, RendingStrike});
    // No quick skill, a valid row that is not known and a number past the table are treated alike.
    for (int start : {-1, Taunt, 1000}) {
        player.quickSkill = start;
        press("Q");
        EXPECT_EQ(player.quickSkill, Dash);
    }

    // With nothing usable nothing changes and nothing is said.
    knowOnly({EnhancedAccuracy});
    player.quickSkill = -1;
    // Both the log and the screen still hold the texts of the changes above and must be emptied,
    // or the checks for silence would find them.
    messageLog = MessageLog{};
    memterm::reset();
    EXPECT_EQ(press("Q"), 0);
    EXPECT_EQ(player.quickSkill, -1);
    EXPECT_EQ(row19(), "");
    EXPECT_EQ(messageLog.history[0], "");
}

}  // namespace skill_menu_tests

// The skill-learning screen: its frame, list rows and requirement panel, the
// cursor and pages, the three sort orders and learning.
#include "character/skill_learning.h"

#include <gtest/gtest.h>

#include "core/output.h"
#include "tests/character/progression_fixture.h"

namespace {

// Reads the learning screen back from the in-memory terminal. List rows take screen rows 4 to 23,
// with the mark in column 0 and the name from column 8; the requirement panel starts at column 41.
// The table has 45 rows, so the pages hold 20, 20 and 5.
class SkillLearning : public ProgressionTest {
protected:
    // The attribute of a colour on the light-grey background of the selection.
    static TerminalAttr onGrey(int colour) { return colourAttribute(static_cast<std::uint16_t>(OnLightGrey + colour)); }
    // The screen row of the selected list row (the one on the light-grey
    // background); -1 when none is.
    static int selectedScreenRow() {
        // The selection keeps the verdict's colour and changes just the background, so each of the
        // four name colours has to be tried. Column 8 is the first letter of the name.
        for (int row = 4; row <= 23; ++row)
            if (memterm::attrAt(8, row) == onGrey(LightRed) ||
                memterm::attrAt(8, row) == onGrey(LightGreen) ||
                memterm::attrAt(8, row) == onGrey(LightMagenta) ||
                memterm::attrAt(8, row) == onGrey(Yellow))
                return row;
        // No list row has this number, so a missing selection fails the comparison with an
        // expected row.
        return -1;
    }
    // Columns 8 to 39: the width of 32 stops just before the divider in column 40.
    static std::string nameOnRow(int row) { return trimmedText(8, row, 32); }
    // The screen sorts the global table itself. Code that addresses a skill by number, such as
    // skills[28] for "Listen", depends on this order being back.
    static bool tableInDefaultOrder() {
        for (int i = 0; i < SkillCount; ++i)
            if (skills[i].defaultOrder != i) return false;
        return true;
    }
};

TEST_F(SkillLearning, TheFrame) {
    // The screen keeps reading keys until it is left, so the leaving key has to be queued before
    // the call.
    keys({'z'});
    // Opened with 1 the screen is read-only and does not draw the map on leaving, so the frame can
    // still be examined afterwards.
    EXPECT_EQ(player.learnSkills(1), 0);
    struct Item {
        const char* text;
        int x, y, colour;
    };
    // The changing numbers are printed apart from their labels: "Page:  /3" starts at column 67
    // and leaves column 73 blank for the page number, and the skill points go to column 47, after
    // the label that ends at 45.
    const Item items[] = {
        {" 8 = up    page down = next page    z = exit  | sort by:   D = default order", 1, 0, Cyan},
        {" 2 = down  page up = previous page  l = learn | L = level  A = attainability", 1, 1, Cyan},
        {"|", 0, 0, Cyan},
        {"|", 79, 0, Cyan},
        {"|", 0, 1, Cyan},
        {"|", 79, 1, Cyan},
        {"--------------------------------------------------------------------------------", 0, 2, Cyan},
        {"Known   Name", 0, 3, Cyan},
        {"Skill points:", 33, 3, LightCyan},
        {"1", 47, 3, White},
        {"Page:  /3", 67, 3, Cyan},
        {"1", 73, 3, Cyan},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        EXPECT_TRUE(memterm::printed(item.text, item.x, item.y, item.colour));
    }
    // The divider runs one row below the list, down to row 24.
    for (int row = 4; row <= 24; ++row) {
        EXPECT_EQ(memterm::charAt(40, row), '|') << row;
        EXPECT_EQ(memterm::colourAt(40, row), Cyan) << row;
    }
}

TEST_F(SkillLearning, TheNewWarriorOpensOnAccurateStrike) {
    keys({'z'});
    player.learnSkills(1);
    // The mark column is blank because the skill is not known, yet it already carries the
    // selection's background, as the name does.
    EXPECT_EQ(memterm::charAt(0, 4), ' ');
    EXPECT_EQ(memterm::attrAt(0, 4), onGrey(LightCyan));
    EXPECT_EQ(memterm::textAt(1, 4, 7), "       ");
    EXPECT_EQ(nameOnRow(4), "Accurate strike");
    EXPECT_EQ(memterm::attrAt(8, 4), onGrey(LightRed));

    struct Line {
        int row;
        const char* text;
        int colour;
    };
    // A requirement line is red when the value now is below the one required: strength 12 against
    // 14 is red, vitality 11 against 0 is green. The skill point line is judged by itself, so it
    // is green here although four requirements fall short.
    const Line panel[] = {
        {4, "Strength req: 14      Strength now: 12", LightRed},
        {5, "Vitality req: 0       Vitality now: 11", LightGreen},
        {6, "Dexterity req: 10     Dexterity now: 9", LightRed},
        {7, "Agility req: 11       Agility now: 9", LightRed},
        {8, "Stamina req: 0        Stamina now: 9", LightGreen},
        {9, "Level req: 3          Level now: 1", LightRed},
        {11, "You have a skill point to learn this", LightGreen},
        {13, "SP consumption: 10", LightCyan},
        {15, "Tier 1 offensive skill.", Cyan},
        {16, "", Black},
        {17, "Your next normal strike has an", Cyan},
        {18, "increased chance to hit.", Cyan},
        {19, "", Black},
        {20, "Preparing this doesn't consume a turn.", Cyan},
    };
    for (const Line& line : panel) {
        SCOPED_TRACE(line.row);
        // From column 41, a width of 39 reaches column 79, the last one of the screen.
        EXPECT_EQ(trimmedText(41, line.row, 39), line.text);
        // An empty line has no character whose colour could be checked, so the Black in those
        // entries is not compared.
        if (line.text[0] != '\0') {
            EXPECT_EQ(memterm::colourAt(41, line.row), line.colour);
        }
    }
}

TEST_F(SkillLearning, VerdictsMarkAndColourTheNames) {
    struct Case {
        const char* name;
        int row;
        // A lambda without captures converts to this plain function pointer; it can still change
        // the player because that is a global object.
        void (*setUp)();
        char mark;
        int nameColour;
        const char* pointsLine;
        int pointsColour;
    };
    // The name's colour gives the first obstacle found: light red for an attribute, light magenta
    // when just the level is short, yellow when just the skill point is missing. Light green means
    // known or learnable, and the star tells these two apart.
    const Case cases[] = {
        {"known", 37, [] {}, '*', LightGreen, "You know this skill", LightGreen},
        {"an attribute short", 0, [] {}, ' ', LightRed, "You have a skill point to learn this", LightGreen},
        {"only the level short", 4,
         [] {
             // With strength 14 and agility 11 the attributes of row 4 are met, which leaves the
             // new warrior's level 1 as the one thing short.
             player.strength = 14;
             player.agility = 11;
         },
         ' ', LightMagenta, "You have a skill point to learn this", LightGreen},
        {"all met, no skill points", 28,
         [] {
             // Stamina 12 meets what "Listen" in row 28 needs. The next case differs just in
             // keeping the skill point, which turns yellow into light green.
             player.stamina = 12;
             player.skillPoints = 0;
         },
         ' ', Yellow, "No skill points to learn this", LightRed},
        {"learnable", 28, [] { player.stamina = 12; }, ' ', LightGreen, "You have a skill point to learn this",
         LightGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh game, as the setups write to the global player: the skill points
        // set to 0 in one case would otherwise spoil the next.
        SetUp();
        c.setUp();
        // Drawing a single list line also fills the requirement panel for that skill, so the
        // points line on row 11 can be read without opening the screen.
        player.drawSkillLearnLine(false, 6, c.row);
        EXPECT_EQ(memterm::charAt(0, 6), c.mark);
        EXPECT_EQ(memterm::colourAt(0, 6), LightCyan);
        EXPECT_EQ(nameOnRow(6), skills[c.row].name);
        EXPECT_EQ(memterm::colourAt(8, 6), c.nameColour);
        EXPECT_EQ(trimmedText(41, 11, 39), c.pointsLine);
        EXPECT_EQ(memterm::colourAt(41, 11), c.pointsColour);
        TearDown();
    }
}

TEST_F(SkillLearning, SpConsumptionAndTheLastColumn) {
    const struct {
        int row;
        const char* line;
    } cases[] = {
        {30, "SP consumption: Variable"},
        {39, "SP consumption: No cost, passive effect"},
        {44, "SP consumption: No cost, passive effect"},
        {23, "SP consumption: 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Draws the panel alone, straight from the table row. This works without a selection or a
        // key loop.
        skills[c.row].drawRequirements();
        EXPECT_EQ(trimmedText(41, 13, 39), c.line);
    }
    // "Yell": the full stop of its last line would fall on column 80.
    skills[32].drawRequirements();
    EXPECT_EQ(memterm::textAt(41, 19, 39), "monsters. The skill isn't 100% reliable");
    EXPECT_TRUE(memterm::printed("monsters. The skill isn't 100% reliable", 41, 19, Cyan));
}

TEST_F(SkillLearning, TheCursorAndThePages) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        char page;
        int screenRow;
        const char* selected;
    };
    // Screen row 4 plus 19 steps is row 23, the last of the page; the twentieth step has to turn
    // the page and land on row 4 again.
    std::vector<int> nineteenDown(19, '2');
    std::vector<int> twentyDown(20, '2');
    // Up from the first row reaches table row 44, the fifth on page 3, hence screen row 8. A page
    // key that turns the page selects its first row: after '+', '2', '-' the cursor is on row 4,
    // not 5.
    const Case cases[] = {
        {"down", {'2'}, '1', 5, "Accurate shot"},
        {"up from the first row wraps to the last", {'8'}, '3', 8, "Passive: Thrown weapon expertise"},
        {"down from the last row wraps to the first", {'8', '2'}, '1', 4, "Accurate strike"},
        {"down from the page's last row", twentyDown, '2', 4, "Vampiric strike"},
        {"down to the page's last row", nineteenDown, '1', 23, "Stunning shot"},
        {"up from the top of page 2", {'+', '8'}, '1', 23, "Stunning shot"},
        {"page down stops on page 3", {'+', '+', '+'}, '3', 4, "Passive: Enhanced deadliness"},
        {"page up on page 1", {'-'}, '1', 4, "Accurate strike"},
        {"page up", {'+', '2', '-'}, '1', 4, "Accurate strike"},
        {"unknown keys", {'x', 'q', '5', ' '}, '1', 4, "Accurate strike"},
    };
    // The arrows and the page keys act as the digits and the signs.
    const auto withArrows = [](std::vector<int>& codes) {
        // The codes are changed in place through the reference, so the caller passes a copy and
        // the case itself stays in digits and signs.
        for (int& code : codes) {
            if (code == '8') code = keys::Up;
            if (code == '2') code = keys::Down;
            if (code == '+') code = keys::NextPage;
            if (code == '-') code = keys::PreviousPage;
        }
    };
    for (const Case& c : cases) {
        for (bool arrows : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (arrows ? " (arrows)" : ""));
            // selectedScreenRow returns the first grey row it meets, so a selection left on the
            // terminal by the run before could be mistaken for the new one.
            memterm::reset();
            std::vector<int> codes = c.keys;
            if (arrows) withArrows(codes);
            keys(codes);
            keys({'z'});
            EXPECT_EQ(player.learnSkills(1), 0);
            EXPECT_EQ(memterm::charAt(73, 3), c.page);
            EXPECT_EQ(selectedScreenRow(), c.screenRow);
            EXPECT_EQ(nameOnRow(c.screenRow), c.selected);
        }
    }
    // The row left behind is drawn again unselected.
    memterm::reset();
    // One step down redraws two rows: the old one must lose the grey background and keep its light
    // red verdict colour.
    keys({'2', 'z'});
    player.learnSkills(1);
    EXPECT_EQ(memterm::attrAt(8, 4), colourAttribute(LightRed));
    // The panel shows the selected row.
    EXPECT_EQ(trimmedText(41, 4, 39), "Strength req: 0       Strength now: 12");
}

TEST_F(SkillLearning, SortingAndTheDefaultOrderAfterwards) {
    struct Case {
        std::vector<int> keys;
        std::vector<const char*> firstRows;
    };
    // The second case shows that sorting by level keeps the earlier order among equal levels: the
    // same eight skills lead as after 'L' alone, but "Disarm traps" and "Listen" now come before
    // "Dash". 'D' undoes both sorts.
    const Case cases[] = {
        {{'L'},
         {"Warrior's rending strike", "Dash", "Destroy walls", "Disarm traps", "Knockback", "Listen", "Taunt", "Yell",
          "Accurate strike"}},
        {{'A', 'L'},
         {"Warrior's rending strike", "Disarm traps", "Listen", "Destroy walls", "Knockback", "Taunt", "Yell", "Dash",
          "Critical strike"}},
        {{'A', 'L', 'D'},
         {"Accurate strike", "Accurate shot", "Brutal strike", "Brutal shot", "Critical strike", "Critical shot",
          "Desperate strike", "Desperate shot", "Double strike"}},
    };
    for (const Case& c : cases) {
        // Each of the four leaving keys, 27 being Escape, has to put the table back in order, not
        // just 'z'.
        for (int leave : {int{'z'}, int{'Z'}, 27, int{'`'}}) {
            SCOPED_TRACE(std::to_string(c.keys.size()) + " keys, leaving with " + std::to_string(leave));
            memterm::reset();
            keys(c.keys);
            // The step down shows where the sort left the cursor. After 'L' the skill selected at
            // first, "Accurate strike", is ninth; a cursor that followed it would now be on screen
            // row 13 instead of 5.
            keys({'2', leave});
            EXPECT_EQ(player.learnSkills(1), 0);
            for (std::size_t i = 0; i < c.firstRows.size(); ++i)
                EXPECT_EQ(nameOnRow(4 + static_cast<int>(i)), c.firstRows[i]);
            // A sort selects the first row again.
            EXPECT_EQ(selectedScreenRow(), 5);
            // The sorted names are still on the screen while the table behind them is already back
            // in its default order.
            EXPECT_TRUE(tableInDefaultOrder());
        }
    }
}

TEST_F(SkillLearning, LearningListenTakesThePointAndTheTurn) {
    // The letter, both line-end characters and the Enter key code all have to learn the selected
    // skill.
    for (int learnKey : {int{'l'}, int{'\n'}, int{'\r'}, keys::Enter}) {
        SCOPED_TRACE(learnKey);
        SetUp();
        player.stamina = 12;
        // A remembered wall serves as a witness for the map being drawn again: while the screen is
        // open, column 3 of row 3 holds a letter of the heading "Known".
        Cell& remembered = dungeon[0].at(3, 3);
        remembered.remembered = 1;
        remembered.memoryGlyph = '#';
        remembered.memoryColour = LightGrey;
        // Sorted by level, "Listen" is the sixth row.
        keys({'L', '2', '2', '2', '2', '2', learnKey});
        // Opened with 0, as the command does, learning returns 1 for the turn it takes. It also
        // closes the screen by itself, so no leaving key is queued.
        EXPECT_EQ(player.learnSkills(0), 1);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        // The skill was learned at the sixth position of the sorted table; its flag has to travel
        // with the row back to 28.
        EXPECT_EQ(skills[28].known, 1);
        EXPECT_EQ(player.skillPoints, 0);
        EXPECT_EQ(pendingText(), "You learn a new skill: Listen.");
        EXPECT_TRUE(tableInDefaultOrder());
        EXPECT_EQ(memterm::charAt(3, 3), '#');
        EXPECT_FALSE(memterm::findText("Skill points:"));
        TearDown();
    }
}

TEST_F(SkillLearning, LearningDoesNothingWhereItCannot) {
    struct Case {
        const char* name;
        std::vector<int> toRow;
        int viewOnly;
        void (*setUp)();
    };
    // Eight steps up from row 0 wrap to 44 and end on 37, the known starting skill. '+' and eight
    // steps down go from row 20 to 28, "Listen", which stamina 12 makes learnable, so in the last
    // three cases nothing but the named condition prevents it.
    const Case cases[] = {
        {"a known row", {'8', '8', '8', '8', '8', '8', '8', '8'}, 0, [] {}},
        {"an attribute short", {}, 0, [] {}},
        {"read-only", {'+', '2', '2', '2', '2', '2', '2', '2', '2'}, 1, [] { player.stamina = 12; }},
        {"dead", {'+', '2', '2', '2', '2', '2', '2', '2', '2'}, 0,
         [] {
             player.stamina = 12;
             player.hitPoints = 0;
         }},
        {"out of the dungeon", {'+', '2', '2', '2', '2', '2', '2', '2', '2'}, 0,
         [] {
             player.stamina = 12;
             player.floorIndex = -1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp();
        keys(c.toRow);
        keys({'l'});
        int known = 0;
        // The sum over the whole table would also reveal a wrong row being learned, not just the
        // selected one.
        for (const Skill& skill : skills) known += skill.known;
        // A refused 'l' leaves the screen open, so it still has to be closed by a key. A skill
        // learned by mistake would give 1 below instead of 0.
        memterm::pushKey('z');
        EXPECT_EQ(player.learnSkills(c.viewOnly), 0);
        int knownAfter = 0;
        for (const Skill& skill : skills) knownAfter += skill.known;
        EXPECT_EQ(knownAfter, known);
        EXPECT_EQ(player.skillPoints, 1);
        EXPECT_EQ(pendingText(), "");
        // Only the command's own opening by a living player goes back to the map.
        const bool mapDrawn = c.viewOnly == 0 && player.hitPoints > 0 && player.floorIndex == 0;
        EXPECT_EQ(memterm::findText("Skill points:"), !mapDrawn);
        // The player's '@' appears just where the map replaced the list; in the other cases the
        // list is still on the screen.
        EXPECT_EQ(memterm::charAt(player.x, player.y) == '@', mapDrawn);
        TearDown();
    }
}

// 'l' on a skill out of reach learns nothing and says, under the list,
// which of the panel's requirements fall short; the next key takes the
// notice away. "Accurate strike" needs strength 14, dexterity 10, agility 11
// and level 3; the new warrior has 12, 9, 9 and 1.
TEST_F(SkillLearning, LearningASkillOutOfReachSaysWhatFallsShort) {
    struct Case {
        const char* name;
        void (*setUp)();
        const char* notice;  // "": none
    };
    // The notice names the shortfalls in the panel's order, with "and" before the last and "is"
    // for a single one. Vitality and stamina need 0 here and so are not named.
    const Case cases[] = {
        {"four short", [] {}, "Your strength, dexterity, agility and level are too low to learn this."},
        {"two short",
         [] {
             player.strength = 14;
             player.level = 3;
         },
         "Your dexterity and agility are too low to learn this."},
        {"the level alone",
         [] {
             player.strength = 14;
             player.dexterity = 10;
             player.agility = 11;
         },
         "Your level is too low to learn this."},
        // Met to the point: the panel's own line tells of the missing point.
        {"no skill point",
         [] {
             player.strength = 14;
             player.dexterity = 10;
             player.agility = 11;
             player.level = 3;
             player.skillPoints = 0;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp();
        const int points = player.skillPoints;
        memterm::pushKey('l');
        // It separates taking the notice away from leaving the screen, so the blank row in the log
        // is the answer to an ordinary key.
        memterm::pushKey('x');  // a key of no meaning
        memterm::pushKey('z');
        EXPECT_EQ(player.learnSkills(0), 0);
        EXPECT_EQ(skills[0].known, 0);
        EXPECT_EQ(player.skillPoints, points);
        EXPECT_EQ(pendingText(), "");
        // Row 24 gets the notice, then at the next key the blank row, and
        // nothing else is said.
        const std::string blankRow(80, ' ');
        // The print log is used because the final screen no longer shows the notice. Blank prints
        // on row 24 are gathered too, so that the order of writing and wiping can be compared.
        std::vector<std::string> said;
        for (const memterm::Print& print : memterm::printLog()) {
            const bool notice = print.text.find("too low") != std::string::npos;
            if (notice || (print.y == 24 && print.text == blankRow)) said.push_back(print.text);
        }
        if (c.notice[0] == '\0') {
            // The streamed text is evaluated just when the check fails, that is when the list has
            // an element, so front() is not reached on an empty list.
            EXPECT_TRUE(said.empty()) << said.front();
        } else {
            EXPECT_TRUE(memterm::printed(c.notice, 0, 24, LightRed));
            // Comparing the whole list demands one notice followed by one wipe; a repeated notice
            // or a second blank row would fail.
            EXPECT_EQ(said, (std::vector<std::string>{c.notice, blankRow}));
        }
        TearDown();
    }
}

TEST_F(SkillLearning, SortingKeepsEveryRow) {
    player.level = 7;
    // Each mode starts from the order the one before left, and the default order comes last so
    // that the check after the loop holds.
    for (int mode : {SortByAttainability, SortByLevel, SortByAttainability, SortByDefaultOrder}) {
        sortSkillTable(mode);
        // There are as many slots as rows, so a row that was doubled must have pushed out another,
        // whose slot then stays false.
        bool seen[SkillCount] = {};
        for (const Skill& skill : skills) seen[skill.defaultOrder] = true;
        for (bool rowSeen : seen) EXPECT_TRUE(rowSeen) << mode;
    }
    EXPECT_TRUE(tableInDefaultOrder());
    // Empty rows go last, in their order.
    skills[3].available = 0;
    // Row 3 was emptied before row 1, yet 1 must come first at the end: the order among empty rows
    // comes from the table, not from when they were emptied.
    skills[1].available = 0;
    sortSkillTable(SortByLevel);
    EXPECT_EQ(skills[43].defaultOrder, 1);
    EXPECT_EQ(skills[44].defaultOrder, 3);
    sortSkillTable(SortByDefaultOrder);
    // Even the default sort keeps empty rows behind the others, so a row's index and its
    // defaultOrder differ as long as it is empty.
    EXPECT_EQ(skills[43].defaultOrder, 1);
    // The two rows must be restored at the places they have now; indices 1 and 3 hold other skills
    // at this point.
    skills[43].available = skills[44].available = 1;
    sortSkillTable(SortByDefaultOrder);
    EXPECT_TRUE(tableInDefaultOrder());
}

}  // namespace

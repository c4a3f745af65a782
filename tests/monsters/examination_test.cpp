/*
 * Checks the examination sheet of a monster, both as text printed at fixed screen spots and
 * through the functions that make its health word, ailments, special note and wrapped description.
 * The sheet tests put a monster into the fixture's world, queue one key, open the sheet and then
 * read the print log, which still holds the sheet after it has closed. The word and note tests
 * fill a bare Monster and compare the returned text. Where one test opens several sheets, it runs
 * SetUp again by hand, so that each sheet starts from a new world.
 */
#include "monsters/examination.h"

#include <cstring>
#include <vector>

#include "core/output.h"
#include "monsters/monster_descriptions.h"
#include "tests/monsters/monster_action_fixture.h"

namespace {

constexpr std::uint16_t OnBlueBrown = static_cast<std::uint16_t>(Brown) | static_cast<std::uint16_t>(OnBlue);

class Examination : public MonsterActionTest {
protected:
    // A rat with every figure of the sheet set, in view of the player.
    static Monster* rat() {
        // The last argument gives the hit points, shown as a maximum health of 9. The figures set
        // below all look different on the sheet, so a value printed beside the wrong label would
        // be caught.
        Monster* m = fighter("rat", 12, 10, 9);
        m->glyph = 'r';
        m->colour = OnBlueBrown;
        m->dangerRating = 3;
        m->damageMin = 2;
        m->damageMax = 5;
        m->meleeArmour = 4;
        m->rangedArmour = 6;
        m->speed = 2000;
        m->actionCost = 1000;
        // Both chances are in tenths of a percent: a miss chance of 50 leaves 95% to hit, and a
        // dodge of 150 is shown as 15%.
        m->missChance = 50;
        m->dodge = 150;
        m->hasRangedAttack = 0;
        m->ability = MonsterAbility::CausesBleeding;
        return m;
    }

    // Opens the sheet and closes it with one key.
    static void examine(const Monster& m, const std::string& status = "") {
        // The key has to be queued before the call, because the sheet waits for one before it
        // returns. The empty queue afterwards shows that the sheet took it.
        memterm::pushKey('x');
        m.showExamination(status);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }

    static bool printedWithAttr(const std::string& text, int x, int y, std::uint16_t colour) {
        for (const memterm::Print& p : memterm::printLog())
            if (p.x == x && p.y == y && p.text == text && p.attr == colourAttribute(colour)) return true;
        return false;
    }

    // The value printed at a spot of the sheet, whatever its colour.
    static std::string printedAt(int x, int y) {
        // The last match wins, since later prints cover earlier ones. A print has to start exactly
        // at the spot; without one the result is an empty string.
        std::string last;
        for (const memterm::Print& p : memterm::printLog())
            if (p.x == x && p.y == y) last = p.text;
        return last;
    }
};

TEST_F(Examination, EveryLabelAndValueSitsInItsPlace) {
    const Monster* m = rat();
    examine(*m);
    struct Spot {
        const char* text;
        int x, y, colour;
    };
    // Labels are padded so that the values line up: 16 characters from column 2 lead to column 18,
    // and 17 from column 42 lead to column 59. Description lines hold up to 60 characters: the
    // first has 58 with its opening quote, and the next word with its blank would make 62.
    const std::vector<Spot> spots = {
        {"Monster Examination", 30, 0, Cyan},
        {"Press a key to exit", 30, 24, Cyan},
        {"Name:           ", 2, 3, Cyan},
        {"Exterior looks: ", 2, 4, Cyan},
        {"Danger rating:  ", 2, 5, Cyan},
        {"rat", 18, 3, LightCyan},
        {"3", 18, 5, LightCyan},
        {"Health status:  ", 2, 7, Cyan},
        {"Maximum health: ", 2, 8, Cyan},
        {"Damage range:   ", 2, 9, Cyan},
        {"Melee armor:    ", 2, 10, Cyan},
        {"Ranged armor:   ", 2, 11, Cyan},
        {"Ailments:       ", 2, 12, Cyan},
        {"uninjured", 18, 7, LightCyan},
        {"9", 18, 8, LightCyan},
        {"2-5", 18, 9, LightCyan},
        {"4", 18, 10, LightCyan},
        {"6", 18, 11, LightCyan},
        {"None", 18, 12, LightCyan},
        {"Speed:           ", 42, 3, Cyan},
        {"Chance to hit:   ", 42, 4, Cyan},
        {"Chance to dodge: ", 42, 5, Cyan},
        {"200%", 59, 3, LightCyan},
        {"95%", 59, 4, LightCyan},
        {"15%", 59, 5, LightCyan},
        {"Ranged weapon:   ", 42, 7, Cyan},
        {"Living being:    ", 42, 8, Cyan},
        {"Special notes:   ", 42, 9, Cyan},
        {"No", 59, 7, LightCyan},
        {"Yes", 59, 8, LightCyan},
        {"Causes bleeding", 59, 9, LightCyan},
        {"\"This rodent, although surprisingly aggressive, looks like", 10, 16, LightCyan},
        {" the most ordinary being here.\"", 10, 17, LightCyan},
    };
    for (const Spot& s : spots) EXPECT_TRUE(memterm::printed(s.text, s.x, s.y, s.colour)) << s.text;
    EXPECT_TRUE(printedWithAttr("r", 18, 4, OnBlueBrown)) << "the glyph keeps its background";
}

TEST_F(Examination, HealthWords) {
    struct Case {
        int hp;
        int living;
        const char* word;
    };
    // Of 9 hit points, 6 is still barely injured, 3 is badly injured, and 2 or 1 is almost dead. A
    // value above the maximum, such as 12, reads as uninjured. For something not alive the lowest
    // step says destroyed instead of dead.
    const std::vector<Case> cases = {
        {9, 1, "uninjured"},     {12, 1, "uninjured"},     {8, 1, "barely injured"}, {6, 1, "barely injured"},
        {5, 1, "injured"},       {4, 1, "injured"},        {3, 1, "badly injured"},  {2, 1, "almost dead"},
        {1, 1, "almost dead"},   {2, 0, "almost destroyed"}, {1, 0, "almost destroyed"},
    };
    for (const Case& c : cases) {
        Monster m;
        m.maxHitPoints = 9;
        m.hitPoints = c.hp;
        m.livingBeing = c.living;
        EXPECT_EQ(monsterHealthWord(m), c.word) << c.hp << " of 9, living " << c.living;
    }
}

TEST_F(Examination, Ailments) {
    struct Case {
        int stun, taunt, bleed;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, "None"},     {1, 0, 1, "Stunned, Bleeding"},         {0, 2, 0, "Taunted"},
        {0, 0, 3, "Bleeding"}, {1, 1, 1, "Stunned, Taunted, Bleeding"}, {0, 1, 1, "Taunted, Bleeding"},
    };
    for (const Case& c : cases) {
        Monster m;
        m.stunTurns = c.stun;
        m.tauntTurns = c.taunt;
        m.bleedTurns = c.bleed;
        EXPECT_EQ(monsterAilments(m), c.text);
    }
}

// The percentage is speed times 100 over action cost, cut down and not rounded: 700 over 1100 is
// 63.6 and shows as 63%.
TEST_F(Examination, SpeedPercentages) {
    struct Case {
        int speed, cost;
        const char* shown;
    };
    // A cost below 1 counts as 1 instead of dividing by zero.
    const std::vector<Case> cases = {{1000, 1000, "100%"}, {2000, 1000, "200%"}, {700, 1100, "63%"},
                                     {5, 0, "500%"},       {5, -3, "500%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + "/" + std::to_string(c.cost));
        // The framework calls SetUp and TearDown just once around the whole test, so the loop
        // calls them itself to give each case a new world.
        SetUp();
        Monster* m = rat();
        m->speed = c.speed;
        m->actionCost = c.cost;
        examine(*m);
        EXPECT_EQ(printedAt(59, 3), c.shown);
        TearDown();
    }
}

TEST_F(Examination, LongNamesAreShortened) {
    const std::string whole(23, 'a');
    Monster* m = rat();
    std::strcpy(m->name, whole.c_str());
    examine(*m);
    EXPECT_TRUE(memterm::printed(whole, 18, 3, LightCyan));

    SetUp();
    m = rat();
    // 23 letters were the most that fit whole, in columns 18 to 40. With 24 the first 20 are kept
    // and the dots go to column 38 (18 + 20), so the shortened name is again 23 wide.
    std::strcpy(m->name, "abcdefghijklmnopqrstuvwx");
    examine(*m);
    EXPECT_TRUE(memterm::printed("abcdefghijklmnopqrst", 18, 3, LightCyan));
    EXPECT_TRUE(memterm::printed("...", 38, 3, LightCyan));
}

TEST_F(Examination, SpecialNotes) {
    struct Case {
        const char* name;
        int ability;
        const char* note;
    };
    // The name is looked at before the ability: with ability 0 a rat has no note, while Uramesiel
    // has demonic tricks. For other names 32 still has a note, and 33 or a negative number reads
    // as an error.
    const std::vector<Case> cases = {
        {"rat", 0, "None"},           {"rat", 1, "Causes confusion"}, {"rat", 21, "Crumbles walls"},
        {"rat", 27, "Three-strikes"}, {"rat", 32, "Soaks clothes"},   {"rat", 33, "Error"},
        {"rat", -1, "Error"},         {"Vir've", -5, "Demonic tricks"}, {"Omuerp", 3, "Demonic tricks"},
        {"Uramesiel", 0, "Demonic tricks"},
    };
    for (const Case& c : cases) {
        Monster m;
        std::strcpy(m.name, c.name);
        m.ability = c.ability;
        EXPECT_EQ(monsterSpecialNote(m), c.note) << c.name << " " << c.ability;
    }
}

TEST_F(Examination, ACopyOfUramesielShowsTheRealDemon) {
    Monster* real = fighter("Uramesiel", 40, 5, 600);
    real->experience = 5000;
    real->dangerRating = 60;
    real->damageMin = 30;
    real->damageMax = 45;
    real->meleeArmour = 20;
    real->rangedArmour = 25;
    real->stunTurns = 2;
    real->dodge = 300;
    Monster* copy = fighter("Uramesiel", 12, 10, 300);
    copy->hitPoints = 50;
    copy->maxHitPoints = 300;
    copy->experience = 0;
    copy->dangerRating = 1;
    copy->damageMin = 1;
    copy->damageMax = 1;

    examine(*copy);  // one key closes both the redirect and the sheet
    EXPECT_TRUE(memterm::printed("60", 18, 5, LightCyan));
    // The copy's 50 hit points still decide this word, for the real demon is unhurt and would read
    // as uninjured. The maximum of 600 and the stun come from the real one.
    EXPECT_TRUE(memterm::printed("almost dead", 18, 7, LightCyan));
    EXPECT_TRUE(memterm::printed("600", 18, 8, LightCyan));
    EXPECT_TRUE(memterm::printed("30-45", 18, 9, LightCyan));
    EXPECT_TRUE(memterm::printed("Stunned", 18, 12, LightCyan));
    EXPECT_TRUE(memterm::printed("30%", 59, 5, LightCyan));
    EXPECT_TRUE(memterm::printed("Demonic tricks", 59, 9, LightCyan));
    EXPECT_FALSE(memterm::printed("1-1", 18, 9, LightCyan));

    // Without the real demon the copy shows itself.
    SetUp();
    copy = fighter("Uramesiel", 12, 10, 300);
    copy->hitPoints = 250;
    copy->damageMin = 1;
    copy->damageMax = 1;
    examine(*copy);
    EXPECT_TRUE(memterm::printed("1-1", 18, 9, LightCyan));
    EXPECT_TRUE(memterm::printed("barely injured", 18, 7, LightCyan));
    EXPECT_TRUE(memterm::printed("Demonic tricks", 59, 9, LightCyan));
}

TEST_F(Examination, AGivenStatusTextReplacesTheHealthWord) {
    Monster* m = rat();
    examine(*m, "badly injured");
    EXPECT_TRUE(memterm::printed("badly injured", 18, 7, LightCyan));
    EXPECT_FALSE(memterm::printed("uninjured", 18, 7, LightCyan));
}

TEST_F(Examination, AVariantShowsItsFullNameAndItsKindsText) {
    Monster* m = rat();
    // The name line shows the whole name, but the description is found by the kind within it, here
    // the rat.
    std::strcpy(m->name, "quick rat");
    examine(*m);
    EXPECT_TRUE(memterm::printed("quick rat", 18, 3, LightCyan));
    EXPECT_TRUE(memterm::printed("\"This rodent, although surprisingly aggressive, looks like", 10, 16, LightCyan));
}

TEST_F(Examination, TheLongestDescriptionTakesFiveLines) {
    Monster* m = fighter("Uramesiel", 12, 10, 600);
    m->experience = 5000;
    examine(*m);
    // The quotes are added before wrapping, so they count towards the width of the first and last
    // lines.
    const std::vector<std::string> lines = wrapDescription("\"" + monsterDescription("Uramesiel") + "\"");
    ASSERT_EQ(lines.size(), 5u);
    for (int row = 16; row <= 20; ++row) EXPECT_TRUE(memterm::printed(lines[row - 16], 10, row, LightCyan)) << row;
    EXPECT_EQ(printedAt(10, 21), "");
    EXPECT_EQ(lines[0].front(), '"');
    EXPECT_EQ(lines[1].front(), ' ') << "later lines start with the blank they broke at";
    EXPECT_EQ(lines[4].back(), '"');
}

TEST_F(Examination, EveryDescriptionFitsAboveTheFooter) {
    monsterDescription("rat");
    // An assert, because with an empty table the loop below would pass without looking at a single
    // description.
    ASSERT_EQ(monsterDescriptions().size(), 141u);
    for (const MonsKuvaus& row : monsterDescriptions()) {
        const std::vector<std::string> lines = wrapDescription("\"" + row.description + "\"");
        EXPECT_LE(lines.size(), 5u) << row.name;
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 60u) << row.name;
            joined += line;
        }
        // Joining the lines must give back the same text, so wrapping may neither drop the blank
        // it breaks at nor add one.
        EXPECT_EQ(joined, "\"" + row.description + "\"") << row.name;
    }
}

TEST_F(Examination, AWordTooLongForALineIsCutAtSixty) {
    const std::string word(130, 'w');
    // 130 letters give 60, 60 and 10. With "a " in front, the blank opens the second line and
    // leaves room for 59 letters, then 60 and 11 follow. Breaking at index 0 would yield an empty
    // line and bring the text no further.
    EXPECT_EQ(wrapDescription(word), (std::vector<std::string>{word.substr(0, 60), word.substr(60, 60), "wwwwwwwwww"}));
    // A blank at index 0 is no place to break either.
    EXPECT_EQ(wrapDescription("a " + word),
              (std::vector<std::string>{"a", " " + word.substr(0, 59), word.substr(59, 60), "wwwwwwwwwww"}));
    EXPECT_EQ(wrapDescription(std::string(60, 'x')), std::vector<std::string>{std::string(60, 'x')});
    EXPECT_TRUE(wrapDescription("").empty());
}

TEST_F(Examination, TheKeyBringsBackTheMap) {
    Monster* m = rat();
    player.sightRadius = 6;
    examine(*m);
    // findText looks at the screen as it stands now, unlike the print log, so the title must be
    // gone once the map is drawn again.
    EXPECT_FALSE(memterm::findText("Monster Examination"));
    EXPECT_EQ(memterm::charAt(10, 10), '@');
    EXPECT_EQ(memterm::charAt(12, 10), 'r');
    EXPECT_EQ(memterm::charAt(11, 10), '.');
    EXPECT_TRUE(memterm::findText("HP:"));
}

}  // namespace

/*
 * Checks the rows of the skill table, the verdicts on whether a skill can be learned, and the
 * changes a training makes to the rows. The tests work on the global skills array and the global
 * player: initSkillTable fills the rows, and applyTrainingToSkills then adapts them, so the two
 * are called in that order. One row number serves as index into both skills and expectedRows,
 * which is the reference for a freshly filled table and for a training that changes nothing. The
 * last test reaches the same state through a whole new game instead of calling the two steps
 * itself.
 */
#include "character/skill_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "tests/support/game_fixture.h"

namespace {

// The tests write straight to global state, so it is reset on both sides of each one: before, to
// start from known values, and after, to leave nothing behind for tests that use other fixtures.
class SkillTableTest : public ::testing::Test {
protected:
    void SetUp() override { resetGameState(); }
    void TearDown() override { resetGameState(); }
};

// The field order matters, because the rows below are filled by position. {14, 0, 0, 10, 11, 3}
// asks strength 14, dexterity 10, agility 11 and level 3, and 0 stands for no requirement.
struct Requirements {
    int strength, vitality, stamina, dexterity, agility, level;
};

struct ExpectedRow {
    const char* name;
    int spCost;
    int effect;
    // Carries no row number of its own: the position in expectedRows is the row, and it must agree
    // with the skill's defaultOrder.
    Requirements required;
};

// The table as the game documents it, row by row.
constexpr ExpectedRow expectedRows[SkillCount] = {
        {"Accurate strike", 10, 11, {14, 0, 0, 10, 11, 3}},
        {"Accurate shot", 10, 12, {0, 0, 0, 14, 11, 3}},
        {"Brutal strike", 11, 7, {16, 0, 0, 0, 12, 6}},
        {"Brutal shot", 11, 8, {11, 0, 0, 16, 12, 6}},
        {"Critical strike", 10, 3, {14, 0, 0, 0, 11, 3}},
        {"Critical shot", 10, 4, {10, 0, 0, 14, 11, 3}},
        {"Desperate strike", 12, 13, {17, 0, 0, 12, 13, 10}},
        {"Desperate shot", 12, 14, {13, 0, 0, 17, 13, 10}},
        {"Double strike", 11, 5, {16, 0, 0, 11, 12, 6}},
        {"Double shot", 11, 6, {0, 0, 0, 16, 12, 6}},
        {"Mad strike", 12, 15, {17, 0, 0, 13, 13, 10}},
        {"Mad shot", 12, 16, {12, 0, 0, 17, 13, 10}},
        {"Multistrike", 7, 1, {15, 0, 12, 0, 12, 6}},
        {"Multishot", 14, 2, {0, 0, 12, 16, 12, 6}},
        {"Penetrating strike", 10, 17, {12, 0, 0, 11, 14, 6}},
        {"Penetrating shot", 10, 18, {11, 0, 0, 12, 14, 6}},
        {"Piercing strike", 10, 21, {12, 0, 12, 0, 14, 6}},
        {"Piercing shot", 10, 22, {0, 0, 12, 12, 14, 6}},
        {"Stunning strike", 20, 9, {14, 0, 16, 0, 0, 6}},
        {"Stunning shot", 20, 10, {0, 0, 16, 14, 0, 6}},
        {"Vampiric strike", 15, 19, {15, 14, 13, 0, 0, 6}},
        {"Vampiric shot", 15, 20, {0, 13, 14, 15, 0, 6}},
        {"Create iceballs", 15, 26, {0, 0, 14, 14, 0, 6}},
        {"Dash", 8, 23, {0, 0, 12, 12, 12, 1}},
        {"Destroy walls", 15, 30, {0, 0, 14, 0, 0, 1}},
        {"Disarm traps", 8, 32, {0, 0, 12, 0, 0, 1}},
        {"Inhuman reflexes", 15, 31, {0, 0, 12, 0, 16, 6}},
        {"Knockback", 8, 25, {14, 0, 12, 0, 0, 1}},
        {"Listen", 8, 29, {0, 0, 12, 0, 0, 1}},
        {"Taunt", 15, 45, {0, 0, 14, 0, 0, 1}},
        {"Wild regeneration", 1, 27, {0, 14, 14, 0, 0, 6}},
        {"Wild rage", 1, 28, {13, 0, 13, 13, 13, 9}},
        {"Yell", 10, 24, {0, 0, 14, 0, 0, 1}},
        {"Archer's rending shot", 9, 43, {0, 0, 11, 14, 0, 3}},
        {"Archer's dexterity", 1, 34, {0, 0, 12, 16, 0, 6}},
        {"Ranger's rending throw", 9, 44, {0, 0, 11, 0, 14, 3}},
        {"Ranger's agility", 1, 35, {0, 0, 12, 0, 16, 6}},
        {"Warrior's rending strike", 9, 42, {14, 0, 11, 0, 0, 3}},
        {"Warrior's strength", 1, 33, {16, 0, 12, 0, 0, 6}},
        {"Passive: Enhanced accuracy", -1, 37, {0, 0, 0, 19, 0, 12}},
        {"Passive: Enhanced deadliness", -1, 38, {19, 0, 0, 0, 0, 12}},
        {"Passive: Enhanced evasion", -1, 39, {0, 0, 0, 0, 19, 12}},
        {"Passive: Enhanced regeneration", -1, 40, {0, 16, 16, 0, 0, 12}},
        {"Passive: Enhanced speed", -1, 36, {0, 0, 0, 0, 19, 12}},
        {"Passive: Thrown weapon expertise", -1, 41, {16, 0, 0, 16, 0, 9}},
};

// Uses EXPECT rather than ASSERT, so one wrong field doesn't hide the others. The messages don't
// name the skill; callers that loop set a SCOPED_TRACE for that.
void expectRequirements(const Skill& s, const Requirements& r) {
    EXPECT_EQ(s.strengthRequired, r.strength);
    EXPECT_EQ(s.vitalityRequired, r.vitality);
    EXPECT_EQ(s.staminaRequired, r.stamina);
    EXPECT_EQ(s.dexterityRequired, r.dexterity);
    EXPECT_EQ(s.agilityRequired, r.agility);
    EXPECT_EQ(s.levelRequired, r.level);
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The sizes are compared first because the subtraction is unsigned: with a tail longer than
    // the text it would wrap to a huge position and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character after the last hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(SkillTableTest, EveryRowHoldsItsSkillAndKeepsItsLearnedFlag) {
    // Rows 0, 3, 6 and so on are marked as learned before the table is filled. The mixed pattern
    // would expose an initSkillTable that cleared the flags as well as one that set them all.
    for (int row = 0; row < SkillCount; ++row) skills[row].known = row % 3 == 0 ? 1 : 0;
    initSkillTable();
    for (int row = 0; row < SkillCount; ++row) {
        SCOPED_TRACE(row);
        const ExpectedRow& want = expectedRows[row];
        const Skill& s = skills[row];
        EXPECT_STREQ(s.name, want.name);
        EXPECT_EQ(s.spCost, want.spCost);
        EXPECT_EQ(s.effect, want.effect);
        expectRequirements(s, want.required);
        // The default order is the row number itself, not the effect number: Wild rage sits in row
        // 31 but has effect 28.
        EXPECT_EQ(s.defaultOrder, row);
        EXPECT_EQ(s.available, 1);
        EXPECT_EQ(s.known, row % 3 == 0 ? 1 : 0);
        EXPECT_FALSE(s.description.empty());
    }
}

TEST_F(SkillTableTest, DescriptionsAreStoredWordForWord) {
    initSkillTable();
    // These pairs are the strike and shot forms of Brutal, Piercing, Stunning and Vampiric, which
    // share one text. The accurate pair below has two different texts.
    for (auto [a, b] : {std::pair{2, 3}, std::pair{16, 17}, std::pair{18, 19}, std::pair{20, 21}}) {
        EXPECT_EQ(skills[a].description, skills[b].description) << a << " and " << b;
    }
    EXPECT_NE(skills[0].description, skills[1].description);
    // The comparison is exact, and the vertical bars belong to the stored text, so moving one is a
    // change this test reports.
    EXPECT_EQ(skills[0].description,
              "Tier 1 offensive skill.||Your next normal strike has an|increased chance to hit.||Preparing this "
              "doesn't consume a turn.");
    EXPECT_EQ(skills[31].description,
              "Increases your chance to hit, damage|and dodge and drains SP every turn|it's on. You're more exposed "
              "to|environmental effects while raging,|so your temperature changes faster.||It uses up the prepared "
              "buff slot, so|using a skill that uses the buff slot|cancels the effect.");
    EXPECT_EQ(skills[44].description, "Increases damage with thrown weapons.||This skill is always active.");
}

// Together the cases pin the order of the checks. An empty row is refused even if known; a known
// skill is learnable whatever else is lacking; then attributes outrank the level, and the level
// outranks the skill points.
TEST_F(SkillTableTest, LearnabilityVerdicts) {
    struct Case {
        const char* name;
        void (*setUp)(Skill& s);
        int verdict;
    };
    // The row asks strength 14, vitality 0, stamina 11, dexterity 0, agility
    // 0 and level 3 before each case changes it or the player.
    const Case cases[] = {
        {"known, requirements unmet, no points",
         [](Skill& s) {
             s.known = 1;
             player.strength = 5;
             player.level = 1;
             player.skillPoints = 0;
         },
         SkillLearnState::Learnable},
        {"empty row that is known", [](Skill& s) { s.available = 0, s.known = 1; }, SkillLearnState::Unavailable},
        {"strength and level short",
         [](Skill&) {
             // Both values are one short, 13 against 14 and 2 against 3. The attribute decides the
             // verdict, so the player isn't told that only the level is missing.
             player.strength = 13;
             player.level = 2;
         },
         SkillLearnState::Unavailable},
        {"only the level short, no points",
         [](Skill&) {
             player.level = 2;
             player.skillPoints = 0;
         },
         SkillLearnState::LevelTooLow},
        {"everything met, no points", [](Skill&) { player.skillPoints = 0; }, SkillLearnState::NoSkillPoints},
        {"every requirement exactly met, one point",
         [](Skill& s) {
             // Gives the two attributes the base row leaves at 0, and agility, a requirement of
             // their own, so that all six comparisons are tested at equality.
             s.vitalityRequired = 11;
             s.dexterityRequired = 12;
             s.agilityRequired = 13;
             player.strength = 14;
             player.vitality = 11;
             player.stamina = 11;
             player.dexterity = 12;
             player.agility = 13;
             player.level = 3;
             player.skillPoints = 1;
         },
         SkillLearnState::Learnable},
        {"strength met only with the boost",
         [](Skill&) {
             // With the boost the strength would be 12 + 5 = 17, enough for 14, but only the
             // unboosted 12 counts.
             player.strength = 12;
             player.strengthBoost = 5;
         },
         SkillLearnState::Unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases change the global player, so each one starts from a new player who meets the base
        // row with one skill point to spend.
        player = Player{};
        player.strength = 16;
        player.stamina = 12;
        player.level = 3;
        player.skillPoints = 1;
        Skill s;
        s.available = 1;
        s.strengthRequired = 14;
        s.staminaRequired = 11;
        s.levelRequired = 3;
        // Runs last so that its changes override the base values set above.
        c.setUp(s);
        EXPECT_EQ(s.checkLearnable(), c.verdict);
    }
}

TEST_F(SkillTableTest, ShortfallSumsWhatIsMissing) {
    initSkillTable();
    player.level = 1;
    player.strength = 10;
    player.stamina = 9;
    player.dexterity = 8;
    player.agility = 9;
    EXPECT_STREQ(skills[31].name, "Wild rage");
    // Wild rage asks 13 in strength, stamina, dexterity and agility, and level 9. Missing are 3 +
    // 4 + 5 + 4 and 8 levels, which makes 24.
    EXPECT_EQ(skills[31].computeRequirementShortfall(), 24);

    // Met requirements count nothing, whatever the flags and the points.
    player.level = 20;
    // Every attribute is far above what is asked. A surplus must count as 0, not as a negative
    // amount that could offset another shortfall.
    player.strength = player.vitality = player.stamina = player.dexterity = player.agility = 30;
    player.skillPoints = 0;
    skills[31].known = 1;
    skills[31].available = 0;
    EXPECT_EQ(skills[31].computeRequirementShortfall(), 0);
}

TEST_F(SkillTableTest, TrainingGivesItsStartingSkillAndEasesItsBoost) {
    struct Case {
        int training;
        int startingRow, startingEffect;
        int boostRow, boostEffect;
        // Pointers to members let one loop body serve all three trainings: the attribute the
        // player needs, and the requirement the training lowers.
        int Player::*attribute;
        int Skill::*lowered;
    };
    const Case cases[] = {
        {Warrior, 37, 42, 38, 33, &Player::strength, &Skill::strengthRequired},
        {Archer, 33, 43, 34, 34, &Player::dexterity, &Skill::dexterityRequired},
        {Ranger, 35, 44, 36, 35, &Player::agility, &Skill::agilityRequired},
    };
    const std::string startingTail = "||This is your training's starting skill.";
    const std::string boostTail = "||Your training makes learning this|skill easier.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.training);
        // Blanks whole rows, learned flags included, because initSkillTable leaves those flags as
        // it finds them.
        for (Skill& s : skills) s = Skill{};
        player = Player{};
        player.training = c.training;
        initSkillTable();
        // Taken as copies, not references, since applying the training changes the descriptions
        // and the checks below need the earlier text.
        const std::string startingText = skills[c.startingRow].description;
        const std::string boostText = skills[c.boostRow].description;
        EXPECT_EQ(skills[c.boostRow].*c.lowered, 16);

        // The argument 0 is the new game: besides adapting the rows, it marks the starting skill
        // as learned and makes it the quick skill.
        player.applyTrainingToSkills(0);
        const Skill& starting = skills[c.startingRow];
        const Skill& boost = skills[c.boostRow];
        EXPECT_EQ(starting.effect, c.startingEffect);
        EXPECT_EQ(starting.known, 1);
        EXPECT_EQ(player.quickSkill, c.startingRow);
        expectRequirements(starting, {0, 0, 0, 0, 0, 0});
        EXPECT_EQ(starting.description, startingText + startingTail);
        EXPECT_EQ(boost.effect, c.boostEffect);
        // The training's own attribute drops from 16 to 14 and the level from 6 to 3, while
        // stamina stays at 12. The boost is made easier but isn't given.
        EXPECT_EQ(boost.*c.lowered, 14);
        EXPECT_EQ(boost.levelRequired, 3);
        EXPECT_EQ(boost.staminaRequired, 12);
        EXPECT_EQ(boost.known, 0);
        EXPECT_EQ(boost.description, boostText + boostTail);

        // With exactly the lowered attribute the boost waits only for level 3.
        player.strength = player.dexterity = player.agility = 0;
        player.*c.attribute = 14;
        player.stamina = 12;
        player.level = 3;
        EXPECT_EQ(boost.checkLearnable(), SkillLearnState::Learnable);

        // A load adapts the rows again, but the learned flags and the quick
        // skill are the save's.
        for (Skill& s : skills) s.known = 0;
        player.quickSkill = 5;
        // Refilling the table first gives the second adaptation plain rows to work on. The counts
        // of 1 below would catch a tail added on top of the earlier one.
        initSkillTable();
        player.applyTrainingToSkills(1);
        EXPECT_EQ(skills[c.startingRow].known, 0);
        EXPECT_EQ(player.quickSkill, 5);
        expectRequirements(skills[c.startingRow], {0, 0, 0, 0, 0, 0});
        EXPECT_EQ(skills[c.boostRow].*c.lowered, 14);
        EXPECT_EQ(countOf(skills[c.startingRow].description, startingTail), 1);
        EXPECT_EQ(countOf(skills[c.boostRow].description, boostTail), 1);
        EXPECT_TRUE(endsWith(skills[c.boostRow].description, boostTail));
    }
}

TEST_F(SkillTableTest, AnotherTrainingChangesNothing) {
    // Values that stand for none of the three trainings, one of them negative. The rows must keep
    // their plain requirements and the quick skill must stay at -1.
    for (int training : {0, 4, -1}) {
        SCOPED_TRACE(training);
        player = Player{};
        player.training = training;
        initSkillTable();
        player.applyTrainingToSkills(0);
        for (int row = 0; row < SkillCount; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(skills[row].known, 0);
            expectRequirements(skills[row], expectedRows[row].required);
        }
        EXPECT_EQ(player.quickSkill, -1);
    }
}

class NewGameSkillsTest : public GameTest {};

TEST_F(NewGameSkillsTest, ANewWarriorKnowsHisRendingStrikeAndCanTrain) {
    startNewGame(1, DwarfWarrior);
    // Ties the number 37 to its skill, so a reordered table fails here with a clear message before
    // the checks that rely on the number.
    EXPECT_STREQ(skills[37].name, "Warrior's rending strike");
    EXPECT_EQ(skills[37].known, 1);
    EXPECT_EQ(player.quickSkill, 37);
    for (int row = 0; row < SkillCount; ++row) {
        if (row != 37) {
            EXPECT_EQ(skills[row].known, 0) << row;
        }
    }
    // The training's proficiencies, the two-handed one raised by the kit:
    // every one is above 0, so each can grow by use.
    EXPECT_EQ(player.oneHandedProficiency, 2);
    EXPECT_EQ(player.twoHandedProficiency, 3);
    EXPECT_EQ(player.shieldProficiency, 2);
    EXPECT_EQ(player.throwingProficiency, 1);
    EXPECT_EQ(player.rangedProficiency, 1);
    EXPECT_EQ(player.twoWeaponProficiency, 1);
}

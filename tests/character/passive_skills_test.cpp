// The skill table reaches the core: passive skills and the critical traits
// through the real blows, shots, throws, derived statistics and regeneration.
#include <functional>
#include <string>
#include <vector>

#include "character/damage_ranges.h"
#include "character/skill_table.h"
#include "core/melee.h"
#include "tests/core/upkeep_fixture.h"

namespace passive_skills_tests {

using namespace upkeep;

// Checks that passive skill rows and the critical traits change real combat and derived numbers.
// Each test sets up the shared global player, marks rows of the skills table as known, scripts the
// random draws and then runs the real attack, damage roll or update. Expected values are exact, so
// a bonus that is off by one fails. The table must be filled before a row is marked, and scripted
// answers have to follow the order in which the code under test draws.
class PassiveSkillTest : public UpkeepTest {
protected:
    void SetUp() override {
        UpkeepTest::SetUp();
        initSkillTable();
    }
    // Sets only the known flag. The row's available count stays as initSkillTable left it, and a
    // bonus needs both, which is why some tests zero the count themselves.
    static void know(int row) { skills[row].known = 1; }

    // One landed attack whose critical draw is answered: whether it was a
    // critical.
    static bool criticalWith(int attack, int answer) {
        // The weapon fields are indices into carriedItems, so they are set to -1 together with the
        // clearing; an old index would point at nothing or at the wrong item.
        player.carriedItems.clear();
        player.mainWeapon = player.thrownWeapon = -1;
        if (attack == 2) {
            equip(player.thrownWeapon, Dagger);
            player.carriedItems.back().quantity = 3;
        } else {
            equip(player.mainWeapon, attack == 1 ? Bow : Sword);
            // Far from breaking, whatever wear the hit brings.
            player.carriedItems.back().durability = 50;
        }
        // The result is read from the message text, so a "critically" left over from an earlier
        // attack would count as a critical of this one.
        messageLog = MessageLog{};
        Monster* rat = addMonster("rat", 11, 10, 500);
        // In draw order, 999 makes the attack land, 0 is the damage roll and the last answer is
        // the critical draw under test.
        scriptRandomAnswers({999, 0, answer});
        if (attack == 0) player.meleeStrike(rat, false);
        if (attack == 1) player.shootAt(*rat);
        if (attack == 2) player.throwAt(*rat);
        const bool critical = allText().find("critically") != std::string::npos;
        clearScriptedAnswers();
        freeMonsterList();
        // The cell's occupied mark is cleared by hand after the monsters are freed, because the
        // next call puts its rat on the same cell.
        dungeon[0].at(11, 10).occupied = 0;
        return critical;
    }
};

// Pins each chance from both sides. A critical happens when the draw is below the chance, so with
// a chance of 8 the answer 7 must be critical and 8 must not. Row 40 adds 6 to the base 2 for all
// three attacks, while each trait adds its 2 only to its own kind.
TEST_F(PassiveSkillTest, CriticalChancesOfBlowsShotsAndThrows) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int chance[3];  // blow, shot, throw
    };
    // Agility 9: 9 / 4 = 2 percent before the skill and the traits.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {2, 2, 2}},
        {"enhanced deadliness", [] { know(40); }, {8, 8, 8}},
        {"deadliness on an empty row", [] { know(40), skills[40].available = 0; }, {2, 2, 2}},
        {"melee critical trait", [] { player.extraMeleeCritical = 2; }, {4, 2, 2}},
        {"ranged critical trait", [] { player.extraRangedCritical = 2; }, {2, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        player.x = 10;
        player.y = 10;
        initSkillTable();
        // Starts from no known skill, so that the row marked by the case's setUp is the only one
        // that can add to the chance. For that reason setUp has to run after this loop.
        for (Skill& skill : skills) skill.known = 0;
        c.setUp();
        for (int attack = 0; attack < 3; ++attack) {
            SCOPED_TRACE(attack);
            EXPECT_TRUE(criticalWith(attack, c.chance[attack] - 1));
            EXPECT_FALSE(criticalWith(attack, c.chance[attack]));
        }
    }
}

// Row 44 must add the same 2 to the displayed maximum and to the actual roll. Both rolls are
// answered 0, the lowest draw, so their difference is the bonus alone.
TEST_F(PassiveSkillTest, ThrownWeaponExpertiseRaisesTheRollAndTheRange) {
    player.level = 4;
    equip(player.thrownWeapon, Dagger);
    int before = 0;
    player.formatThrownDamageRange(&before);
    scriptRandomAnswers({0});
    const int rolledBefore = player.rollDamage(true, true, false);

    know(44);
    int after = 0;
    const std::string range = player.formatThrownDamageRange(&after);
    scriptRandomAnswers({0});
    const int rolledAfter = player.rollDamage(true, true, false);
    EXPECT_EQ(after, before + 2);
    EXPECT_EQ(rolledAfter, rolledBefore + 2);
    EXPECT_EQ(range, "7-" + std::to_string(after));  // 4 + 1 + 2
}

// The four rows are known in both passes and only their availability changes, so the second pass
// shows the plain values. The gaps are 100 off the hit threshold, 100 more dodge, regeneration
// periods of 20 instead of 33, and 1000 more speed.
TEST_F(PassiveSkillTest, AccuracyEvasionRegenerationAndSpeed) {
    for (bool available : {true, false}) {
        SCOPED_TRACE(available);
        player = Player{};
        initSkillTable();
        for (int row : {39, 41, 42, 43}) {
            know(row);
            skills[row].available = available ? 1 : 0;
        }
        player.updateDerivedStats();
        player.regenerate();
        EXPECT_EQ(player.hitThreshold, available ? 350 : 450);
        EXPECT_EQ(player.dodgeChance, available ? 146 : 46);
        EXPECT_EQ(player.hpRegenPeriod, available ? 20 : 33);
        EXPECT_EQ(player.spRegenPeriod, available ? 20 : 33);
        EXPECT_EQ(player.speed, available ? 11900 : 10900);
    }
}

TEST_F(PassiveSkillTest, AggressiveShotsAndThrowsGainAnEighth) {
    struct Case {
        const char* what;
        bool ranged;
        int style;
        bool styleRing;
        int damage;
    };
    // All rows start from 20 damage. An eighth more is 22.5, cut to 22 for a shot or throw, where
    // a blow gets a quarter and reaches 25. A style value that matches no known style leaves the
    // 20 alone, even with the ring on.
    const std::vector<Case> cases = {
        {"aggressive blow", false, StyleAggressive, false, 25},
        {"aggressive blow, style ring", false, StyleAggressive, true, 28},
        {"aggressive shot or throw", true, StyleAggressive, false, 22},
        {"aggressive shot or throw, style ring", true, StyleAggressive, true, 25},
        {"defensive", true, StyleDefensive, true, 14},
        {"a damaged style acts as normal", false, 8, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        player.fightingStyle = c.style;
        if (c.styleRing) wearAccessory(3, 26);
        EXPECT_EQ(applyStyleAndFloor(player, 20, c.ranged), c.damage);
    }

    // A real shot and a real throw rolling 20.
    player = Player{};
    player.fightingStyle = StyleAggressive;
    player.dexterity = 20;
    player.strength = 20;
    equip(player.mainWeapon, Bow);  // 1 + 3 to 17 + 8: 4 + 16 = 20
    scriptRandomAnswers({16});
    EXPECT_EQ(player.rollDamage(true, false, false), 22);
    equip(player.thrownWeapon, Sword);  // 1 + 2 to 17 + 6: 3 + 17 = 20
    // This is the other ring slot from the one used in the table, so the ring is seen to count on
    // either hand. The bow is still wielded here; the second argument of rollDamage selects the
    // thrown weapon.
    wearAccessory(2, 26);
    scriptRandomAnswers({17});
    EXPECT_EQ(player.rollDamage(true, true, false), 25);
}

}  // namespace passive_skills_tests

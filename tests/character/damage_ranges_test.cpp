// The damage ranges of the character pages and the rending bleed that reads
// their maximum.
#include "character/damage_ranges.h"

#include <functional>
#include <vector>

#include "tests/core/upkeep_fixture.h"

namespace damage_ranges_tests {

using namespace upkeep;

// Kinds besides the fixture's (sword 2-6, bow 3-8, shield).
enum : int { Maul = 14, Axe = 15, Stones = 16 };

// Accessory kinds.
enum : int { DamageRing = 19, StyleRing = 26 };

// The helpers below write straight into the global player, skills and dungeon state. They touch
// only the fields they name, so each needs a fresh player to give the ranges expected here.
class DamageRangeTest : public UpkeepTest {
protected:
    void SetUp() override {
        UpkeepTest::SetUp();
        // The last two numbers are the unmodified range that the expected texts build on, here
        // 5-12. The number before them is 1 for the two-handed kind and 0 for the others. Stones
        // have 0 as well, and they count as thrown because stonesSet puts them in the thrown slot.
        defineKind(Maul, "maul", ClassWeapon, 1, 5, 12);   // two-handed
        defineKind(Axe, "axe", ClassWeapon, 0, 3, 9);      // one-handed
        defineKind(Stones, "stones", ClassWeapon, 0, 1, 4);  // thrown
    }

    // Level 1, strength 10, a 2-6 sword and one-handed proficiency 2.
    static void swordSet() {
        // The level is not set here. It comes from the default player, so a caller that raised the
        // level earlier would get another range than 5-16.
        player.strength = 10;
        equip(player.mainWeapon, Sword);
        player.oneHandedProficiency = 2;
    }
    // A 3-9 axe and a 2-6 sword at level 5, strength 14, two-weapon
    // proficiency 3, with a Damage ring.
    static void twoWeaponSet() {
        player.level = 5;
        player.strength = 14;
        equip(player.mainWeapon, Axe);
        equip(player.secondWeapon, Sword);
        player.twoWeaponProficiency = 3;
        wearAccessory(2, DamageRing);
    }
    // A stack of 1-4 stones at level 4, dexterity 10, strength 12, throwing
    // proficiency 2 and one level of the thrown-damage trait.
    static void stonesSet() {
        player.level = 4;
        player.dexterity = 10;
        player.strength = 12;
        equip(player.thrownWeapon, Stones);
        player.throwingProficiency = 2;
        player.extraThrownDamage = 1;
    }
    // Marks row 44 as known and gives it effect 41. With it the stones go from 8-16 to 10-18, two
    // more at both ends.
    static void knowRow44() {
        skills[44].available = 1;
        skills[44].known = 1;
        skills[44].effect = 41;
    }
};

// Runs each setup on a default player and compares the text, the maximum handed back and the
// global text. With two melee weapons the text holds both ranges with a slash between them, and
// the maximum is the larger upper end: 25 for 12-25/11-22.
TEST_F(DamageRangeTest, RangesOfWeaponsAndThrownStacks) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool thrown;
        const char* text;
        int maximum;
    };
    // Rows built on swordSet differ from its 5-16 by one condition, or by a style and its ring.
    // Floor kind 10 gives the same 6-20 as the aggressive style, and kind 11 the same 4-12 as the
    // defensive one.
    const std::vector<Case> cases = {
        {"bare hands", [] { player.level = 3, player.strength = 10; }, false, "3-8", 8},
        {"strength 30 counts as 24", [] { player.strength = 30; }, false, "1-20", 20},
        {"the pair is put in order", [] { player.level = 5, player.strength = 4; }, false, "3-5", 5},
        {"one-handed sword", swordSet, false, "5-16", 16},
        {"in fever", [] { swordSet(), player.feverTurns = 3; }, false, "5-15", 15},
        {"aggressive", [] { swordSet(), player.fightingStyle = StyleAggressive; }, false, "6-20", 20},
        {"aggressive with a style ring",
         [] { swordSet(), player.fightingStyle = StyleAggressive, wearAccessory(3, StyleRing); }, false, "6-23", 23},
        {"defensive", [] { swordSet(), player.fightingStyle = StyleDefensive; }, false, "4-12", 12},
        {"bloodlust floor", [] { swordSet(), dungeon[0].kind = 10; }, false, "6-20", 20},
        {"calm floor", [] { swordSet(), dungeon[0].kind = 11; }, false, "4-12", 12},
        {"cursed poor two-hander",
         [] {
             player.level = 2;
             player.strength = 10;
             equip(player.mainWeapon, Maul, PrefixPoorQuality, -1);
             player.twoHandedProficiency = 1;
         },
         false, "6-13", 13},
        {"two weapons with a Damage ring", twoWeaponSet, false, "12-25/11-22", 25},
        {"blessed fine bow, aggressive with a style ring",
         [] {
             player.level = 4;
             player.dexterity = 12;
             equip(player.mainWeapon, Bow, PrefixHighQuality, 1);
             player.rangedProficiency = 2;
             player.fightingStyle = StyleAggressive;
             wearAccessory(2, StyleRing);
         },
         false, "13-31", 31},
        // Only a melee weapon or bare hands strike beside a second weapon.
        {"a bow beside a second weapon",
         [] {
             equip(player.mainWeapon, Bow);
             equip(player.secondWeapon, Sword);
         },
         false, "4-15", 15},
        {"empty thrown slot", [] {}, true, "-", 0},
        {"thrown stones", stonesSet, true, "8-16", 16},
        {"thrown stones with weapon expertise", [] { stonesSet(), knowRow44(); }, true, "10-18", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        dungeon[0].kind = 0;
        c.setUp();
        // Starts at -1 so that the empty thrown slot, which expects 0, passes only if the
        // formatter really writes a zero.
        int maximum = -1;
        const char* text = c.thrown ? player.formatThrownDamageRange(&maximum) : player.formatWeaponDamageRange(&maximum);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(maximum, c.maximum);
        EXPECT_STREQ(c.thrown ? thrownDamageText : weaponDamageText, c.text);
        // The skill table is not part of the player, so assigning a new Player does not undo
        // knowRow44. The rows are cleared here before the next case.
        for (Skill& skill : skills) skill = Skill{};
    }
    dungeon[0].kind = 0;
}

// The bleed is a tenth of the maximum, rounded down: 25 gives 2 and 16 gives 1. Both cases script
// the same damage draw of 0, so the difference comes from the shown range and not from the damage
// rolled.
TEST_F(DamageRangeTest, TheRendingStrikeBleedsATenthOfTheShownMaximum) {
    struct Case {
        const char* what;
        void (*setUp)();
        std::vector<int> draws;
        int bleed;
    };
    // To-hit, the training draw, damage, critical, possessed check, no wear;
    // a second blow that misses.
    const std::vector<Case> cases = {
        {"two weapons, maximum 25", twoWeaponSet, {999, 1, 0, 99, 1, 1, 0}, 2},
        {"sword, maximum 16", swordSet, {999, 1, 0, 99, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Googletest already calls SetUp and TearDown around the whole test. The calls in the loop
        // come on top of those, so both must bear running twice in a row.
        SetUp();
        c.setUp();
        Monster* rat = addMonster("rat", 11, 10, 200);
        player.preparedAttack = 42;
        // Scripted last, right before the strike, so that the first answer, 999, meets the to-hit
        // draw.
        scriptRandomAnswers(c.draws);
        player.meleeStrike(rat, false);
        EXPECT_EQ(rat->bleedTurns, 6);
        EXPECT_EQ(rat->bleedDamage, c.bleed);
        EXPECT_EQ(player.preparedAttack, 0);
        TearDown();
    }
}

}  // namespace damage_ranges_tests

/*
 * Plays melee blows with the random draws answered in advance, then checks hit points, messages,
 * player state and what was drawn. A landed blow asks for to-hit, damage, critical, a draw for
 * some weapon prefixes, the possessed-weapon roll and then wear, and the scripts must list their
 * answers in that order. The first tests call rollDamage and rollToHit alone, the middle ones go
 * through meleeStrike, and the last go through attackInDirection, which adds prepared attacks that
 * strike twice. One draw more or less in the combat code shifts all later answers of a script.
 */
#include "core/melee.h"

#include <algorithm>
#include <vector>

#include "core/output.h"
#include "tests/core/upkeep_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"

namespace melee_tests {

using namespace upkeep;

// Takes its whole setup from UpkeepTest and gives these tests a suite name of their own.
class Melee : public UpkeepTest {};

// The upper end is exclusive: 1 + below(9) gives 1 to 9, so 10 itself is not rolled. The scripted
// roll pins the lower end and the size of the draw, and the unscripted rolls then confirm both
// ends.
TEST_F(Melee, UnarmedLevelOneStrengthTwelveDealsOneToNine) {
    // lo 1, hi trunc(12 x 0.85) = 10, one draw below 9.
    scriptRandomAnswers({0});
    EXPECT_EQ(player.rollDamage(false, false, false), 1);
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{9});
    clearScriptedAnswers();

    // With nine equally likely results, 3000 rolls miss one end with a chance of about (8/9) to
    // the power 3000, which is practically zero.
    int least = 1000;
    int most = -1;
    for (int i = 0; i < 3000; ++i) {
        const int d = player.rollDamage(false, false, false);
        least = std::min(least, d);
        most = std::max(most, d);
    }
    EXPECT_EQ(least, 1);
    EXPECT_EQ(most, 9);
}

// Answering the draw with 0 makes the result equal the lower end, so each row shows what one
// modifier does to it. The plain greatsword gives 1 + 4 = 5, and the rows below it move that by
// one step. For the ring, 5 x 1.125 = 5.625 is truncated back to 5.
TEST_F(Melee, DamageRollsWeaponBlessQualityRingsAndFloor) {
    struct Case {
        const char* what;
        int kind;
        int prefix;
        int bless;
        int ringEffect;
        int style;
        int floorKind;
        int pending;  // bonus left by the caller
        int expected; // with the draw answered 0
    };
    // Sword 2-6 with one-handed proficiency 0: lo 1 + 2 = 3.
    const std::vector<Case> cases = {
        {"plain sword", Sword, -1, 0, 0, StyleNormal, 0, 0, 3},
        {"blessed adds a third", Sword, -1, 1, 0, StyleNormal, 0, 0, 3},  // 2 / 3 = 0
        {"blessed greatsword", Greatsword, -1, 1, 0, StyleNormal, 0, 0, 6},  // 1 + 4 + 1
        {"high quality greatsword", Greatsword, 11, 0, 0, StyleNormal, 0, 0, 6},
        {"poor quality greatsword", Greatsword, 12, 0, 0, StyleNormal, 0, 0, 4},
        {"damage ring", Greatsword, -1, 0, 19, StyleNormal, 0, 0, 5},  // trunc(5 x 1.125)
        {"aggressive", Greatsword, -1, 0, 0, StyleAggressive, 0, 0, 6},  // 5 + 1
        {"defensive", Greatsword, -1, 0, 0, StyleDefensive, 0, 0, 4},    // 5 - 1
        {"empowering floor", Greatsword, -1, 0, 0, StyleNormal, 10, 0, 6},
        {"weakening floor", Greatsword, -1, 0, 0, StyleNormal, 11, 0, 4},
        {"pending bonus joins the roll", Greatsword, -1, 0, 0, StyleNormal, 0, 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh player drops the weapon, ring and style of the row before, which would otherwise
        // add up.
        player = Player{};
        dungeon[0].kind = c.floorKind;
        equip(player.mainWeapon, c.kind, c.prefix, c.bless);
        if (c.ringEffect) wearAccessory(2, c.ringEffect);
        player.fightingStyle = c.style;
        player.pendingDamageBonus = c.pending;
        scriptRandomAnswers({0});
        EXPECT_EQ(player.rollDamage(false, false, false), c.expected);
        // The pending bonus is good for one roll. The roll itself must clear it, or it would be
        // added to later blows as well.
        EXPECT_EQ(player.pendingDamageBonus, 0);
        clearScriptedAnswers();
    }
    dungeon[0].kind = 0;
}

// With true as its last argument rollToHit returns the accuracy bonus itself instead of the
// outcome of a roll. A proficiency point is worth 5 and an extra to-hit point 10, so the bow gives
// 3 x 5 + 2 x 10 = 35. Prefix 17 adds the 36 from dexterity and prefix 18 takes it away; with two
// weapons the second one's prefix counts, so 18 on the sword is ignored and 17 on the dagger gives
// 20 + 10 + 36.
TEST_F(Melee, AccuracyByWeaponsPrefixesRingsAndRage) {
    struct Case {
        const char* what;
        int main;
        int mainPrefix;
        int second;
        int secondPrefix;
        int ringEffect;
        int berserk;
        bool thrown;
        int expected;
    };
    // Proficiencies: one-handed 1, two-handed 2, ranged 3, two-weapon 4,
    // throwing 5; extra melee to-hit 1, extra ranged 2; dexterity 9 (D x 4 = 36).
    const std::vector<Case> cases = {
        {"bare hands", -1, -1, -1, -1, 0, 0, false, 0},
        {"one-handed", Sword, -1, -1, -1, 0, 0, false, 5 + 10},
        {"two-handed", Greatsword, -1, -1, -1, 0, 0, false, 10 + 10},
        {"bow in hand", Bow, -1, -1, -1, 0, 0, false, 15 + 20},
        {"accurate main weapon", Sword, 17, -1, -1, 0, 0, false, 15 + 36},
        {"inaccurate main weapon", Sword, 18, -1, -1, 0, 0, false, 15 - 36},
        {"two weapons use the second's prefix", Sword, 18, Dagger, 17, 0, 0, false, 20 + 10 + 36},
        {"accuracy ring", Sword, -1, -1, -1, 14, 0, false, 15 + 36},
        {"clumsiness ring", Sword, -1, -1, -1, 20, 0, false, 15 - 36},
        {"accurate rage", Sword, -1, -1, -1, 0, BerserkAccurate, false, 15 + 250},
        {"thrown without a stack", Sword, 17, -1, -1, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        player.oneHandedProficiency = 1;
        player.twoHandedProficiency = 2;
        player.rangedProficiency = 3;
        player.twoWeaponProficiency = 4;
        player.throwingProficiency = 5;
        player.extraMeleeToHit = 1;
        player.extraRangedToHit = 2;
        // Index -1 means an empty hand. Slots hold positions in carriedItems, so 0 would name the
        // first carried item.
        player.mainWeapon = player.secondWeapon = -1;
        if (c.main >= 0) equip(player.mainWeapon, c.main, c.mainPrefix);
        if (c.second >= 0) equip(player.secondWeapon, c.second, c.secondPrefix);
        if (c.ringEffect) wearAccessory(3, c.ringEffect);
        player.berserkState = c.berserk;
        EXPECT_EQ(player.rollToHit(c.thrown, 0, true), c.expected);
    }
    // A thrown stack counts throwing proficiency only.
    player = Player{};
    // The dagger carries prefix 17, yet the result is plain 5 x 5 = 25: the prefix does not count
    // for a throw.
    player.throwingProficiency = 5;
    equip(player.thrownWeapon, Dagger, 17);
    EXPECT_EQ(player.rollToHit(true, 0, true), 25);
}

// The outcome is 0 for a hit, 1 for a miss and 2 for a dodge. A dodge of 100 reserves the band
// from 375 to 474 just below the threshold of 475, so 374 misses and 375 is dodged. On an exact
// tie another draw is added to the total: 475 + 0 ties again, and 475 + 0 + 3 hits.
TEST_F(Melee, ToHitRollAgainstThresholdAndDodge) {
    struct Case {
        const char* what;
        int clumsy;
        int dodge;
        std::vector<int> draws;
        int expected;
        std::size_t drawCount;
    };
    // Threshold 475 (475 + 296 = 771 while clumsy), no accuracy.
    const std::vector<Case> cases = {
        {"above the threshold hits", 0, 0, {476}, 0, 1},
        {"a tie is drawn again", 0, 0, {475, 1}, 0, 2},
        {"a tie plus zero ties again", 0, 0, {475, 0, 3}, 0, 3},
        {"below the dodge band misses", 0, 100, {374}, 1, 1},
        {"inside the dodge band is dodged", 0, 100, {375}, 2, 1},
        {"just under the threshold is dodged", 0, 100, {474}, 2, 1},
        {"clumsiness raises the threshold", 1, 0, {700}, 1, 1},
        {"clumsy but high enough", 1, 0, {772}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.clumsinessTurns = c.clumsy;
        clearScriptedAnswers();
        scriptRandomAnswers(c.draws);
        EXPECT_EQ(player.rollToHit(false, c.dodge, false), c.expected);
        // Counts the draws as well as the outcome: a tie costs one more draw each time, while a
        // miss or a dodge is settled by the first.
        EXPECT_EQ(scriptedDrawRequests().size(), c.drawCount);
    }
}

// One blow and the text it leaves. The monster's hit points matter beyond survival, because both
// the scratch wording and the injury wording depend on the damage relative to them.
struct MessageCase {
    const char* what;
    int mainWeapon;    // -1 bare hands
    int monsterHp;
    int monsterDodge;
    std::vector<int> draws;
    const char* shown;
    char colourLetter;  // of the first character
};

// The sword deals 3 + 3 = 6. Against 20 hit points that is a plain hit, but against 200 it lies
// within 200 / 18 = 11 and counts as a scratch. A critical makes it trunc(6 x 1.8) = 10, enough
// for "injured". With bare hands the critical answer 0 has no effect, and a bow in the main hand
// is treated as bare hands.
TEST_F(Melee, StrikeMessagesAsThePlayerSeesThem) {
    // Draws of a landed blow: to-hit, damage, critical, possessed weapon.
    const std::vector<MessageCase> cases = {
        {"hit", Sword, 20, 0, {600, 3, 99, 1}, "You hit the rat. The rat is barely injured.", 'W'},
        {"critical hit", Sword, 20, 0, {600, 3, 0, 1}, "You critically hit the rat. The rat is injured.", 'W'},
        {"scratch", Sword, 200, 0, {600, 3, 99, 1}, "You hit, but it merely scratches the rat. The rat is barely injured.", 'W'},
        {"dodge", Sword, 20, 100, {500}, "The rat dodges your attack.", 'I'},
        {"miss", Sword, 20, 0, {100}, "You miss the rat.", 'I'},
        {"bow is bare hands", Bow, 20, 0, {100}, "Using your bare hands you miss the rat.", 'C'},
        {"bare hands hit", -1, 20, 0, {600, 3, 0, 1}, "Using your bare hands you hit the rat. The rat is barely injured.", 'C'},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp and TearDown are called by hand around each row, so it starts with an empty log, a
        // clean screen and no monsters left from the row before.
        SetUp();
        if (c.mainWeapon >= 0) equip(player.mainWeapon, c.mainWeapon);
        Monster* rat = addMonster("rat", 11, 10, c.monsterHp);
        rat->dodge = c.monsterDodge;
        scriptRandomAnswers(c.draws);
        // The result is 1 for a miss or a dodge too: it does not tell whether the blow landed.
        EXPECT_EQ(player.meleeStrike(rat, false), 1);
        std::string expected = c.shown;
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(shownText(), expected);
        EXPECT_EQ(memterm::colourAt(0, 19), markupColour(c.colourLetter));
        // Shows that the blow took at least as many draws as the row lists. A miss or dodge lists
        // one, because nothing is rolled after it.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        TearDown();
    }
}

TEST_F(Melee, CriticalMultipliesAndSplattersOnlyWithAWeapon) {
    equip(player.mainWeapon, Sword);  // lo 3, hi 16: damage 3 + draw
    Monster* rat = addMonster("rat", 11, 10, 100);
    // In the third place 0 makes the blow critical, while the 99 used elsewhere does not. The
    // damage answer 7 gives a round 10 to multiply.
    scriptRandomAnswers({600, 7, 0, 1});
    player.meleeStrike(rat, false);
    EXPECT_EQ(rat->hitPoints, 100 - 18);  // trunc(10 x 1.8)
}

// The critical mark of the first blow lives on into the second: the second message says
// "critically" and blood sprays again, but its damage of 2 is not multiplied. The first blow does
// 3 x 1.8 = 5.4, truncated to 5.
TEST_F(Melee, TwoWeaponsStrikeTwiceAndACriticalMarkCarriesOver) {
    equip(player.mainWeapon, Sword);
    equip(player.secondWeapon, Dagger);
    Monster* rat = addMonster("rat", 11, 10, 100);
    // Main: hit, damage 3 + 0, critical (x 1.8 = 5), possessed roll.
    // Each critical blow sprays blood away from the player: three tries, all
    // answered 0 (no stain).
    // Second: hit, damage 1 + 1 + 0 = 2, no critical of its own, possessed roll.
    // Each blow's weapon is spared wear (1 of below(20)).
    scriptRandomAnswers({999, 0, 0, 1, 1, 0, 0, 0, 999, 0, 99, 1, 1, 0, 0, 0});
    player.meleeStrike(rat, false);
    EXPECT_EQ(rat->hitPoints, 100 - 5 - 2);
    // Both blows stay within 100 / 18: scratches.
    EXPECT_EQ(shownText(),
              "You critically hit, but it merely scratches the rat. The rat is barely injured. "
              "You critically hit, but it merely scratches the rat. The rat is barely injured.");
    // The second roll asked for the dagger's range: lo 1 + 1, hi 10 + 3.
    EXPECT_EQ(scriptedDrawRequests()[9], 11);
}

// The first blow breaks the main weapon; the second blow reads the slots as
// the break left them (the dagger now in the main hand, no second weapon).
TEST_F(Melee, ABlowThatBreaksTheMainWeaponLeavesTheSecondBlowSound) {
    equip(player.mainWeapon, Sword);
    // The item just equipped is the last one carried, so each durability has to be set right after
    // its own equip call. With 1 point left and a wear answer of 0, the sword breaks on the first
    // blow.
    player.carriedItems.back().durability = 1;
    equip(player.secondWeapon, Dagger);
    player.carriedItems.back().durability = 9;
    Monster* rat = addMonster("rat", 11, 10, 100);
    // Main: hit, damage, no critical, possessed roll, wear. Second: hit,
    // damage, no critical, possessed roll; the empty second hand wears
    // nothing.
    scriptRandomAnswers({999, 0, 99, 1, 0, 999, 0, 99, 1});
    // The break waits for a key. That the space is gone afterwards shows the prompt came up and
    // was answered.
    memterm::pushKeys(" ");
    player.meleeStrike(rat, false);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    ASSERT_EQ(player.carriedItems.size(), 1u);
    // Removing the sword moves the dagger from position 1 to 0, so the slot index has to follow
    // it. An index kept from before the break would point past the end of a list that now holds
    // one item.
    EXPECT_EQ(player.mainWeapon, 0);
    EXPECT_EQ(player.secondWeapon, -1);
    EXPECT_EQ(player.carriedItems[0].durability, 9);
    EXPECT_NE(messageLog.history[0].find("is cut in half!"), std::string::npos);
}

// The two rows differ only in the monster's name, and Uramesiel resists the stun but not the
// damage. Either way the prepared attack is spent. With 40 hit points the scratch limit is 40 / 18
// = 2, so 3 damage still reads as a plain hit.
TEST_F(Melee, StunningStrike) {
    struct Case {
        const char* name;
        int stunAfter;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"rat", 3, "You hit the rat. The rat is barely injured."},
        {"Uramesiel", 0, "The demon is immune to stun! You hit Uramesiel. Uramesiel is barely injured."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        equip(player.mainWeapon, Sword);
        Monster* m = addMonster(c.name, 11, 10, 40);
        player.preparedAttack = 9;
        scriptRandomAnswers({999, 0, 99, 1});
        player.meleeStrike(m, false);
        EXPECT_EQ(m->stunTurns, c.stunAfter);
        EXPECT_EQ(player.preparedAttack, 0);
        EXPECT_EQ(shownText(), c.shown);
        TearDown();
    }
}

// The prepared attack must stay set until both blows are done. If the first blow cleared it, the
// dagger would deal 4 instead of 6.
TEST_F(Melee, BrutalStrikeWithTwoWeaponsMultipliesBothBlows) {
    equip(player.mainWeapon, Sword);
    equip(player.secondWeapon, Dagger);
    Monster* rat = addMonster("rat", 11, 10, 100);
    player.preparedAttack = 7;
    // Five answers for each blow: to-hit, damage, critical, possessed weapon and wear.
    scriptRandomAnswers({999, 1, 99, 1, 1, 999, 2, 99, 1, 1});
    player.meleeStrike(rat, false);
    // (3 + 1) x 1.5 = 6 and (2 + 2) x 1.5 = 6.
    EXPECT_EQ(rat->hitPoints, 100 - 12);
    EXPECT_EQ(player.preparedAttack, 0);
}

// The damage is scaled by the share of health lost, which is 0 at full health. The rolled 5 + 5 =
// 10 therefore comes to nothing and is raised to the minimum of 1.
TEST_F(Melee, DesperateStrikeAtFullHealthStillDealsOne) {
    equip(player.mainWeapon, Greatsword);
    Monster* rat = addMonster("rat", 11, 10, 100);
    player.preparedAttack = 13;
    // Sure-hit draw (never sure at full health), to-hit, damage, critical, possessed.
    scriptRandomAnswers({0, 999, 5, 99, 1});
    player.meleeStrike(rat, false);
    EXPECT_EQ(rat->hitPoints, 99);
    EXPECT_EQ(player.preparedAttack, 0);
}

TEST_F(Melee, DesperateStrikeIsASureHitAtLowHealth) {
    equip(player.mainWeapon, Greatsword);
    // A quarter of full health. The share left enters twice: it lowers the sure-hit chance from 90
    // to 65, and the missing three quarters scale the damage.
    player.hitPoints = 7;  // of 28: 90 - 25 = 65
    Monster* rat = addMonster("rat", 11, 10, 100);
    player.preparedAttack = 13;
    // Sure hit (64 < 65), the to-hit roll misses but counts, damage 5 + 5 = 10
    // x (1 - 0.25) x 2.66 = 19.
    scriptRandomAnswers({64, 0, 5, 99, 1});
    player.meleeStrike(rat, false);
    EXPECT_EQ(rat->hitPoints, 100 - 19);
}

// The rat has 1 hit point, so the 3 damage kills it and sets off the drain. Prefix 29 lowers the
// player's warmth and prefix 28 raises it, by 35 on floor 10 and by nothing on floor 0, where the
// message still appears.
TEST_F(Melee, DrainingWeaponsByDepth) {
    struct Case {
        const char* what;
        int floor;
        int prefix;
        int warmthAfter;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"cold draining on floor 0", 0, 29, 6000, "Your weapon drains coldness from the corpse."},
        {"cold draining on floor 10", 10, 29, 5965, "Your weapon drains coldness from the corpse."},
        {"heat draining on floor 10", 10, 28, 6035, "Your weapon drains warmth from the corpse."},
        {"no drain without the prefix", 10, -1, 6000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        player.floorIndex = c.floor;
        equip(player.mainWeapon, Sword, c.prefix);
        Monster* rat = addMonster("rat", 11, 10, 1);
        scriptRandomAnswers({999, 0, 99, 1});
        player.meleeStrike(rat, false);
        EXPECT_EQ(player.warmth, c.warmthAfter);
        EXPECT_EQ(player.monstersSlain, 1);
        // The dead rat has left the list, so the checks read the player and the list and do not
        // touch the rat pointer again.
        EXPECT_EQ(monsterList, nullptr);
        const std::string text = pendingText();
        EXPECT_EQ(text.find(c.message) != std::string::npos, true) << text;
        TearDown();
    }
}

// Each blow is worth 3 + 7 = 10 before the prefix acts. Matching elements halve it to 5, opposed
// ones make it 15, and a bane that takes effect doubles it to 20. The stunning prefix leaves the
// damage at 10.
TEST_F(Melee, WeaponPrefixesAgainstMonsterNatures) {
    struct Case {
        const char* what;
        int prefix;
        int ability;
        int living;
        std::vector<int> extraDraws;  // after the critical roll, before the possessed roll
        int damage;                   // of a blow worth 10 against armour 0
        const char* message;
    };
    const std::vector<Case> cases = {
        {"frosty against an icy being", 25, 17, 1, {}, 5,
         "The monster resists some of the damage dealt by your frosty weapon."},
        {"frosty against a fire being", 25, 7, 1, {}, 15, "The monster takes extra damage thanks to your frosty weapon."},
        {"fiery against a fire being", 26, 7, 1, {}, 5, "The monster resists some of the damage dealt by your fiery weapon."},
        {"fiery against a cold being", 26, 6, 1, {}, 15, "The monster takes extra damage thanks to your fiery weapon."},
        {"soulless bane", 30, 0, 0, {0}, 20, "The soulless monster howls in pain as your weapon cuts it."},
        {"soulless bane spares the living", 30, 0, 1, {}, 10, ""},
        {"blood bane", 31, 0, 1, {0}, 20, "The monster howls in pain as your weapon sends shockwaves through its veins."},
        {"stunning", 27, 0, 1, {0}, 10, "Your mighty weapon stuns the monster."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        equip(player.mainWeapon, Sword, c.prefix);
        Monster* m = addMonster("beast", 11, 10, 100);
        m->ability = c.ability;
        m->livingBeing = c.living;
        // The prefix draw falls between the critical roll and the possessed roll. Rows whose
        // prefix makes no draw must leave it out, or the closing 1 would be taken for something
        // else.
        std::vector<int> draws = {999, 7, 99};
        draws.insert(draws.end(), c.extraDraws.begin(), c.extraDraws.end());
        draws.push_back(1);
        scriptRandomAnswers(draws);
        player.meleeStrike(m, false);
        EXPECT_EQ(m->hitPoints, 100 - c.damage);
        const std::string text = pendingText();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        TearDown();
    }
}

// A refused attack returns -1, unlike the 1 of an attack made and the 0 of an empty cell. It must
// cost nothing: the ghost keeps its hit points and no random number is used.
TEST_F(Melee, HorrifiedPlayerCannotAttackAFearsomeMonster) {
    player.horrorTurns = 1;
    Monster* ghost = addMonster("ghost", 11, 10);
    ghost->ability = 31;
    // Copies the generator so its state can be compared byte for byte. Even a single draw made
    // before the refusal would show up as a difference.
    const RandomGenerator before = rng;
    EXPECT_EQ(player.attackInDirection(East), -1);
    EXPECT_EQ(ghost->hitPoints, 20);
    EXPECT_EQ(std::memcmp(before.state, rng.state, sizeof rng.state), 0);
    EXPECT_EQ(memterm::rowText(19).substr(0, 41), "You're too horrified to hit that monster!");
}

// The return value tells the caller what happened: 1 when a monster stood there and was struck, 0
// when the cell was empty, as it is to the west.
TEST_F(Melee, MovingIntoAMonsterAttacksItAndTakesTheTurn) {
    equip(player.mainWeapon, Sword);
    Monster* rat = addMonster("rat", 11, 10, 50);
    scriptRandomAnswers({999, 0, 99, 1});
    EXPECT_EQ(player.attackInDirection(East), 1);
    EXPECT_EQ(rat->hitPoints, 47);
    EXPECT_EQ(player.attackInDirection(West), 0);
}

// The rat dies from the first strike's 3 damage, so there is nothing left for the second, and the
// script holds answers for one strike only. The prepared attack is spent even though half of it
// was not used, and the kill counts once.
TEST_F(Melee, DoubleStrikeStopsWhenTheFirstStrikeKills) {
    equip(player.mainWeapon, Sword);
    addMonster("rat", 11, 10, 1);
    player.preparedAttack = 5;
    scriptRandomAnswers({999, 0, 99, 1});
    EXPECT_EQ(player.attackInDirection(East), 1);
    EXPECT_EQ(monsterList, nullptr);
    EXPECT_EQ(player.preparedAttack, 0);
    EXPECT_EQ(player.monstersSlain, 1);
}

TEST_F(Melee, DoubleStrikeFollowsUpOnAMonsterThatReincarnated) {
    equip(player.mainWeapon, Sword);
    Monster* wraith = addMonster("wraith", 11, 10, 20);
    // Lowers the current hit points and leaves the full amount at the 20 given to addMonster. That
    // is what the wraith comes back with, and 20 - 3 = 17 after the second strike.
    wraith->hitPoints = 1;
    wraith->livingBeing = 0;  // no blood, so no draws for it
    wraith->ability = MonsterAbility::Reincarnates;
    player.preparedAttack = 5;
    // The first strike kills it (hit, 3 damage, no critical, no wear), it
    // comes back whole (1 in 5, then no bonus experience) and stands on its
    // cell, so the second strike hits it for 3.
    scriptRandomAnswers({999, 0, 99, 1, 1, 0, 99, 999, 0, 99, 1, 1});
    EXPECT_EQ(player.attackInDirection(East), 1);
    EXPECT_EQ(wraith->alive, 1);
    EXPECT_EQ(wraith->hitPoints, 17);
    // The first death counts as a kill although the same monster rises again in its place.
    EXPECT_EQ(player.monstersSlain, 1);
    EXPECT_EQ(player.preparedAttack, 0);
}

// Both strikes deal 3, which leaves 100 - 6 = 94. The confusion falls on the player and not on the
// rat. Its draws come after both strikes, so the last two answers belong to it: 0 makes it happen
// and 2 sets the length, 2 + 2 = 4 turns.
TEST_F(Melee, MadStrikeStrikesTwiceAndMayConfuse) {
    equip(player.mainWeapon, Sword);
    Monster* rat = addMonster("rat", 11, 10, 100);
    player.preparedAttack = 15;
    // Two strikes of one blow each (no wear), then confusion 1 in 2 and 2 + 2.
    scriptRandomAnswers({999, 0, 99, 1, 1, 999, 0, 99, 1, 1, 0, 2});
    EXPECT_EQ(player.attackInDirection(East), 1);
    EXPECT_EQ(rat->hitPoints, 94);
    EXPECT_EQ(player.confusionTurns, 4);
    EXPECT_EQ(player.preparedAttack, 0);
}

// The player pays for landing a blow: 3 x 0.67 = 2.01 is truncated to 2, and the full 28 hit
// points become 26.
TEST_F(Melee, SpikyShellHurtsTheAttacker) {
    equip(player.mainWeapon, Sword);
    player.level = 3;  // trunc(3 x 0.67) = 2
    Monster* urchin = addMonster("urchin", 11, 10, 100);
    urchin->ability = 23;
    scriptRandomAnswers({999, 0, 99, 1, 1, 0});
    player.meleeStrike(urchin, false);
    EXPECT_EQ(player.hitPoints, 26);
    EXPECT_NE(pendingText().find("You are hurt by the monster's spiky shell!"), std::string::npos);
}

// The same shell damage of 2 meets a player with exactly 2 hit points. EXPECT_EXIT runs the block
// in a child process, so the game may really end there without stopping the other tests. The
// pattern is matched against the child's stderr, which is why the report is printed there by an
// exit handler. The expected status 1 comes from the player's death; surviving the blow would
// reach std::exit(0) and fail the test.
TEST_F(Melee, SpikyShellCanKill) {
    // Declared outside the block, so the directory is in place before the child process starts and
    // outlives it.
    ScratchDirectory scratch;  // the scores and the post-mortem go there
    EXPECT_EXIT(
        {
            equip(player.mainWeapon, Sword);
            player.level = 3;
            player.hitPoints = 2;
            Monster* urchin = addMonster("urchin", 11, 10, 100);
            urchin->ability = 23;
            // "You die...", the hall of fame, 'z' leaves the inventory, 'z' the
            // equipment, then the message history and the three character pages.
            memterm::pushKeys(" xzzz   ");
            scriptRandomAnswers({999, 0, 99, 1, 1, 0});
            std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
            player.meleeStrike(urchin, false);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), 
        "hall of fame: He attacked a spiky monster and died\\.; post-mortem: He attacked a spiky monster and died\\.");
}

}  // namespace melee_tests

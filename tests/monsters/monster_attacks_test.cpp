/*
 * Drives monster blows and shots against the player and checks what they do to hit points, buffs,
 * gear and the message rows. Randomness is steered by scripting the answers to the coming draws,
 * so a script must keep the order in which the attack draws: to-hit roll, critical, then the rare
 * wounds, with further draws for some abilities. rollToHit, rollDamage and applyPlayerArmour are
 * tested on their own as well as through meleeAttack and rangedAttack. Several table tests call
 * SetUp and TearDown around each row, so that lost hit points and worn things do not carry over.
 */
#include "monsters/monster_attacks.h"

#include <algorithm>
#include <vector>

#include "tests/monsters/monster_action_fixture.h"

namespace {

class MonsterAttacks : public MonsterActionTest {
protected:
    void SetUp() override {
        MonsterActionTest::SetUp();
        // Far more than the blows here take away, and easy to subtract from: 985 left means 15
        // dealt.
        player.hitPoints = 1000;
    }
    // A monster beside the player that always lands (no miss chance) for a
    // fixed damage.
    static Monster* attacker(const char* name, int damage) {
        Monster* m = fighter(name, 11, 10);
        // Equal bounds fix the damage, so the scripts go straight from the to-hit answer to the
        // critical one.
        m->damageMin = damage;
        m->damageMax = damage;
        m->glyph = 'R';
        return m;
    }
};

// rollToHit returns 0 for a blow that lands, 1 for a miss and 2 for a dodge. Here 400 + 600 fills
// the whole range of a thousand, so none of the 500 unscripted rolls may give 0.
TEST_F(MonsterAttacks, MissAndDodgeOfAThousandNeverLand) {
    Monster* m = attacker("rat", 3);
    m->missChance = 400;
    player.dodgeChance = 600;
    for (int i = 0; i < 500; ++i) ASSERT_NE(m->rollToHit(), 0);
    // The roll equal to the sum is drawn again; above it lands, below the
    // miss chance misses, between is dodged.
    player.dodgeChance = 100;
    // The sum is now 400 + 100 = 500. The answer 500 equals it and is thrown away, and 501 lands;
    // 399 is still a miss, and 400 is the lowest roll that is dodged.
    scriptRandomAnswers({500, 501});
    EXPECT_EQ(m->rollToHit(), 0);
    scriptRandomAnswers({399});
    EXPECT_EQ(m->rollToHit(), 1);
    scriptRandomAnswers({400});
    EXPECT_EQ(m->rollToHit(), 2);
}

// With buff 31 active the first draw belongs to the buff: 2 lets the blow through, 3 dodges it.
// The buff is spent even when it did not help, so it has to be set again before the second roll.
TEST_F(MonsterAttacks, EvasionBuffFlashesAndIsUsedUp) {
    Monster* m = attacker("rat", 3);
    player.activeBuff = 31;
    scriptRandomAnswers({2});
    EXPECT_EQ(m->rollToHit(), 0);
    EXPECT_EQ(player.activeBuff, 0);
    EXPECT_TRUE(memterm::printed("*", 10, 10, LightBlue));
    player.activeBuff = 31;
    scriptRandomAnswers({3});
    EXPECT_EQ(m->rollToHit(), 2);
}

// A prepared technique lets a monster with CounterAttacks hit whatever the roll says, yet the roll
// is still made. That is why the script starts with an answer for the buff, and why the buff is
// gone although the 4 damage went through.
TEST_F(MonsterAttacks, ForcedCounterBlowLandsAndStillUsesTheBuff) {
    Monster* m = attacker("goblin duelist", 4);
    m->ability = MonsterAbility::CounterAttacks;
    player.activeBuff = 31;
    player.preparedAttack = 5;
    // Buff roll (a dodge, ignored), critical, two rare wounds.
    scriptRandomAnswers({19, 99, 1, 1});
    EXPECT_EQ(m->meleeAttack(), 1);
    EXPECT_EQ(player.hitPoints, 996);
    EXPECT_EQ(player.activeBuff, 0);
    EXPECT_EQ(player.preparedAttack, 0);
    EXPECT_EQ(shown(),
              "The goblin duelist notices that you're preparing a technique and uses the opportunity to "
              "counter-attack more accurately. You lose your focus on the technique. The goblin duelist hits you.");
}

TEST_F(MonsterAttacks, ArmourCapAndTheLeastDamage) {
    struct Case {
        const char* what;
        int level;
        int naturalArmour;
        int stoneSkin;
        int damage;
        int dealt;
    };
    // Armour up to a cap that depends on the level counts in full, and what lies above it counts a
    // third in whole numbers. In the last row 30 armour over a cap of 16 is worth 16 + 14 / 3 =
    // 20, so 40 damage deals 20. Stone skin joins the natural armour: 20 + 5 takes 25 off 40.
    const std::vector<Case> cases = {
        {"level 10: 36 counts as 30", 10, 36, 0, 40, 10},
        {"under the cap", 10, 20, 0, 40, 20},
        {"stone skin adds", 10, 20, 5, 40, 15},
        {"at least 1", 1, 100, 0, 5, 1},
        {"level 0 divides by 1", 0, 30, 0, 40, 20},  // cap 2 + 14 = 16, 16 + 14 / 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the hit points back to 1000 for this row. The test framework also runs SetUp and
        // TearDown once around the whole test, so both must bear being called repeatedly.
        SetUp();
        player.level = c.level;
        player.naturalArmour = c.naturalArmour;
        player.stoneSkin = c.stoneSkin;
        EXPECT_EQ(applyPlayerArmour(c.damage, false), c.dealt);
        EXPECT_EQ(player.hitPoints, 1000 - c.dealt);
        TearDown();
    }
}

// Worn armour counts with the natural armour; a deflecting piece only
// against missiles.
TEST_F(MonsterAttacks, WornArmourSoftensHits) {
    itemTypes[70].inUse = 1;
    itemTypes[70].itemClass = ClassArmour;
    itemTypes[70].subKind = WearChest;
    itemTypes[70].primaryValue = 4;
    initItemPrefixes();
    ItemData plate;
    plate.type = 70;
    plate.prefixOrWetness = PrefixDeflecting;
    player.carriedItems.push_back(plate);
    // This is a place in carriedItems, not an item kind: the plate must be the first thing
    // carried.
    player.chestArmour = 0;
    player.level = 10;
    player.naturalArmour = 3;
    // Natural 3 and plate 4 take 7 off 20. The missile below meets 2 more from the deflecting
    // prefix, which leaves 11. Level 10 keeps both sums under the cap, so nothing is cut to a
    // third.
    EXPECT_EQ(applyPlayerArmour(20, false), 13);
    EXPECT_EQ(applyPlayerArmour(20, true), 11);
}

TEST_F(MonsterAttacks, FloorKindsStrengthenAndWeakenBlows) {
    Monster* m = attacker("rat", 10);
    // With a base damage of 10, floor kind 10 adds three and kind 11 takes three away.
    const std::vector<std::pair<int, int>> cases = {{0, 10}, {10, 13}, {11, 7}};
    for (const auto& [kind, damage] : cases) {
        dungeon[0].kind = kind;
        EXPECT_EQ(m->rollDamage(), damage) << "floor kind " << kind;
    }
}

TEST_F(MonsterAttacks, CriticalShotChances) {
    struct Case {
        const char* name;
        long long experience;
        int chance;
    };
    // The name alone does not give the better odds: Uramesiel without experience is asked out of
    // 100 like the archer, and with 5000 experience out of 4.
    const std::vector<Case> cases = {{"Uramesiel", 5000, 4}, {"Uramesiel", 0, 100}, {"kobold archer", 5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.experience));
        SetUp();
        Monster* m = attacker(c.name, 10);
        m->experience = c.experience;
        // Hit, critical, rare wound.
        scriptRandomAnswers({1000, 0, 1});
        EXPECT_EQ(m->rangedAttack(), 1);
        // Request 0 is the to-hit roll, so request 1 holds the bound of the critical draw. Its
        // answer 0 makes the shot critical, and 10 damage becomes 15.
        EXPECT_EQ(scriptedDrawRequests()[1], c.chance);
        EXPECT_EQ(player.hitPoints, 985);
        TearDown();
    }
}

TEST_F(MonsterAttacks, MeleeCriticalMultipliers) {
    struct Case {
        const char* what;
        const char* name;
        int amulet;
        int ring;
        int dealt;
    };
    // Each row starts from 10 damage and a critical hit, so the last number shows the multiplier:
    // 15 is one and a half times, 12 is one and a fifth. With both accessories worn the result is
    // the amulet's 12, not a mix of the two.
    const std::vector<Case> cases = {
        {"plain", "rat", 0, 0, 15},
        {"crit-resistance amulet", "rat", 33, 0, 12},
        {"amulet against Uramesiel", "Uramesiel", 33, 0, 14},
        {"crit-weakness ring", "rat", 0, 28, 18},
        {"amulet wins over ring", "rat", 33, 28, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.amulet) wearAccessory(1, c.amulet);
        if (c.ring) wearAccessory(3, c.ring);
        Monster* m = attacker(c.name, 10);
        // Lands, critical, then two wound draws that come to nothing; a shot has one such draw, as
        // in the script of the test above.
        scriptRandomAnswers({1000, 0, 1, 1});
        EXPECT_EQ(m->meleeAttack(), 1);
        EXPECT_EQ(player.hitPoints, 1000 - c.dealt);
        TearDown();
    }
}

TEST_F(MonsterAttacks, MessagesAsThePlayerSeesThem) {
    struct Case {
        const char* what;
        const char* name;
        bool ranged;
        int naturalArmour;
        std::vector<int> draws;
        const char* shown;
        const char* colouredWord;
        int colour;
    };
    // Draws run to-hit, critical (0 is one), bleeding (0 bleeds and takes a further draw) and, in
    // melee, dizziness. So 1000, 99, 0, 0, 1 lands, is not critical, bleeds, settles the wound and
    // leaves the player steady. In the scratch row armour 100 eats up nearly all of the 10 damage,
    // which changes the wording.
    const std::vector<Case> cases = {
        {"hit", "rat", false, 0, {1000, 99, 1, 1}, "The rat hits you.", "The rat", markupColour('B')},
        {"demon hit", "Ikuazz", false, 0, {1000, 99, 1, 1}, "Ikuazz hits you.", "Ikuazz", markupColour('B')},
        {"scratch", "rat", false, 100, {1000, 99, 1, 1}, "The rat hits, but it merely scratches you.", "The rat", markupColour('B')},
        {"critical shot", "rat", true, 0, {1000, 0, 1}, "The rat critically shoots you.", "critically", markupColour('Y')},
        {"dodge", "rat", false, 0, {500}, "You dodge the rat's attack.", "You dodge", markupColour('b')},
        {"miss", "rat", false, 0, {0}, "The rat misses you.", "The rat", markupColour('b')},
        {"demon dodge", "Ikuazz", true, 0, {500}, "You dodge Ikuazz's attack.", "You dodge", markupColour('b')},
        {"demon miss", "Ikuazz", true, 0, {0}, "Ikuazz misses you.", "Ikuazz", markupColour('b')},
        {"projectile wound", "rat", true, 0, {1000, 1, 0, 0},
         "The rat shoots you. The projectile rips your flesh and you start to bleed.", "The rat", markupColour('B')},
        {"strike wound", "rat", false, 0, {1000, 99, 0, 0, 1},
         "The rat hits you. The strike rips your flesh and you start to bleed.", "The rat", markupColour('B')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Monster* m = attacker(c.name, 10);
        // Miss 100 and dodge 400 add up to 500, so an answer of 0 misses and 1000 lands.
        m->missChance = 100;
        player.dodgeChance = 400;
        player.naturalArmour = c.naturalArmour;
        scriptRandomAnswers(c.draws);
        if (c.ranged) {
            m->rangedAttack();
        } else {
            m->meleeAttack();
        }
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(colourOfText(c.colouredWord), c.colour);
        TearDown();
    }
}

TEST_F(MonsterAttacks, AbilityMessages) {
    struct Case {
        const char* what;
        int ability;
        int danger;
        std::vector<int> draws;
        const char* shown;
    };
    // Both dizzy rows answer 0 to the fourth draw, so the danger rating decides: 6 is enough and 5
    // is not. The closing 2 is drawn once the dizziness takes hold.
    const std::vector<Case> cases = {
        {"charge", MonsterAbility::Charges, 0, {1000, 3, 1, 1}, "The rat charges at you! The rat hits you."},
        {"degrade", MonsterAbility::DeterioratesItems, 0, {1000, 99, 0, 1, 1},
         "The rat hits you. The monster tries to degrade your equipment!"},
        {"dizzy", 0, 6, {1000, 99, 1, 0, 2}, "The rat hits you. The blow makes you feel a bit dizzy."},
        {"no dizziness from the weak", 0, 5, {1000, 99, 1, 0}, "The rat hits you."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Monster* m = attacker("rat", 10);
        m->ability = c.ability;
        m->dangerRating = c.danger;
        scriptRandomAnswers(c.draws);
        m->meleeAttack();
        EXPECT_EQ(shown(), c.shown);
        TearDown();
    }
}

TEST_F(MonsterAttacks, DegradingWearsThreeTimesMoreAndFastMonstersWearLess) {
    Monster* m = attacker("rat", 10);
    m->ability = MonsterAbility::DeterioratesItems;
    // The third answer, 0, sets off the degrading; this one blow then wears clothes and armour
    // four times each.
    scriptRandomAnswers({1000, 99, 0, 1, 1});
    m->meleeAttack();
    EXPECT_EQ(countCalls("wearDownClothes"), 4);
    EXPECT_EQ(countCalls("wearDownArmour"), 4);
    // The recorded calls pile up from blow to blow, so without this the count below would still
    // include the first attack.
    standInCalls().clear();
    m->ability = 0;
    m->speed = 1500;
    // At speed 1500 the script has five answers, against four for a plain blow at speed 1000. With
    // these the clothes are spared altogether.
    scriptRandomAnswers({1000, 99, 1, 1, 1});
    m->meleeAttack();
    EXPECT_EQ(countCalls("wearDownClothes"), 0);
}

TEST_F(MonsterAttacks, SummonerCallsAMinionOnAVisibleCell) {
    Monster* m = attacker("orc slavemaster", 10);
    m->ability = MonsterAbility::SummonsHelp;
    m->dangerRating = 19;
    MonsterType& minion = monsterTypes[0];
    std::strcpy(minion.name, "goblin");
    minion.glyph = 'g';
    minion.hitPoints = 10;
    minion.level = 13;
    minion.speed = 1000;
    minion.actionCost = 1000;
    // (10,9) is the first free cell by column, but only (12,9) is in view.
    see(12, 9);
    scriptRandomAnswers({0});
    // Summoning takes the place of the blow: meleeAttack returns 0 and the player keeps all 1000
    // hit points.
    EXPECT_EQ(m->meleeAttack(), 0);
    EXPECT_EQ(shown(), "The orc slavemaster summons a minion!");
    const Monster* called = findMonsterAt(12, 9, 0);
    ASSERT_NE(called, nullptr);
    // Compares the last six letters, so a word in front of "goblin" does not matter. The name must
    // have at least six letters, or the pointer would start before it.
    EXPECT_STREQ(called->name + std::strlen(called->name) - 6, "goblin");
    EXPECT_EQ(player.hitPoints, 1000);
    // Never on a stupid floor: the blow follows instead.
    dungeon[0].kind = 17;
    scriptRandomAnswers({0, 1000, 99, 1, 1});
    EXPECT_EQ(m->meleeAttack(), 1);
}

TEST_F(MonsterAttacks, MissileFlashesOnThePlayer) {
    Monster* m = attacker("kobold archer", 10);
    // A miss chance of 1000 with the answer 0 is a sure miss, which shows that the missile is
    // drawn even when it does no harm.
    m->missChance = 1000;
    scriptRandomAnswers({0});
    m->rangedAttack();
    EXPECT_TRUE(memterm::printed("/", 10, 10, Brown));
    const auto& sleeps = memterm::sleeps();
    // Looks for the pause anywhere in the list, so that other pauses do not disturb the test.
    EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 40000u), sleeps.end());
    EXPECT_TRUE(memterm::printed("@", 10, 10, player.glyphColour)) << "the player is drawn back";
}

TEST_F(MonsterAttacks, DeathTexts) {
    struct Case {
        const char* name;
        char glyph;
        const char* text;
    };
    // A capital letter alone does not make a proper name: Ikuazz and Omuerp go without an article,
    // while Elder ent still takes "an".
    const std::vector<Case> cases = {
        {"imp", 'i', "He was killed by an imp."},
        {"agile rat", 'R', "He was killed by an agile rat."},
        {"rat", 'r', "He was killed by a rat."},
        {"Ikuazz", 'I', "He was killed by Ikuazz."},
        {"Omuerp", 'O', "He was killed by Omuerp."},
        {"Elder ent", 'E', "He was killed by an Elder ent."},
    };
    for (const Case& c : cases) {
        Monster m;
        // strncpy fills the rest of the copied range with zeros, so these short names end
        // properly.
        std::strncpy(m.name, c.name, sizeof m.name - 1);
        m.glyph = c.glyph;
        EXPECT_EQ(monsterDeathText(m), c.text);
        EXPECT_EQ(monsterKillerGlyph(m), std::tolower(c.glyph));
    }
}

}  // namespace

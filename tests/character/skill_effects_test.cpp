// What using a skill does, through Player::useSkill: the prepared
// techniques, the buffs, the attribute boosts, the values that do nothing,
// and how the prepared values and buffs reach the player's attacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "character/skill.h"
#include "tests/character/skill_fixture.h"

namespace {

// Checks what useSkill changes on the player and how those changes act in later attacks. A
// technique is stored in preparedAttack and waits for one attack; a buff takes the single
// activeBuff slot and stays; an attribute boost spends special points at once. The first tests
// look at these fields and the messages right after the use, and the later ones carry out real
// blows, shots and throws with scripted draws to compare the same attack with and without the
// effect. useSkill returns 1 when the turn is spent and 0 otherwise.
class SkillEffectsTest : public SkillTest {};

// Preparing stores the effect number itself, costs no turn and replaces whatever technique was
// waiting.
TEST_F(SkillEffectsTest, PreparedTechniques) {
    const std::vector<std::pair<int, const char*>> cases = {
        {3, "Your eyes itch as you start looking for a weak spot."},
        {4, "Your eyes itch as you start looking for a weak spot."},
        {5, "You warm up your muscles for the next attack."},
        {6, "You warm up your muscles for the next attack."},
        {7, "A primitive rage burns inside you."},
        {8, "A primitive rage burns inside you."},
        {9, "You prepare to hit a stunning blow."},
        {10, "You prepare to shoot a stunning shot."},
        {11, "Your senses sharpen."},
        {12, "Your senses sharpen."},
        {13, "The fear of death boosts your performance."},
        {14, "The fear of death boosts your performance."},
        {15, "You stop all rational thinking and start looking for an opening for your crazy flurry of hits."},
        {16, "You stop all rational thinking and start looking for an opening for your crazy flurry of shots."},
        {19, "You feel suddenly a lust for blood."},
        {20, "You feel a sudden lust for blood."},
        {21, "Power flows in your veins as you get ready to pierce armor."},
        {22, "Power flows in your veins as you get ready to pierce armor."},
        {42, "You prepare to rend flesh."},
        {43, "You prepare to rend flesh."},
        {44, "You prepare to rend flesh."},
    };
    // Sixty columns already used: a sentence appended word by word wraps
    // between its words instead of moving to the next line whole.
    const std::string filler(59, 'x');
    for (const auto& [effect, message] : cases) {
        SCOPED_TRACE(effect);
        messageLog = MessageLog{};
        player.preparedAttack = 7;
        messageLog.appendWord((filler + " ").c_str());
        EXPECT_EQ(player.useSkill(effect), 0);
        EXPECT_EQ(player.preparedAttack, effect);
        EXPECT_EQ(messages(), filler + " " + message + " ");
        const std::string firstWord = std::string(message).substr(0, std::string(message).find(' '));
        EXPECT_NE(stripColourCodes(messageLog.lines[0]).find(firstWord), std::string::npos);
    }
    player.preparedAttack = 7;
    player.useSkill(3);
    EXPECT_EQ(player.preparedAttack, 3);
}

// These two techniques shoot twice, so they refuse with a single arrow. The result is 0 either
// way, as preparing takes no turn; only preparedAttack and the message tell a refusal from a
// success.
TEST_F(SkillEffectsTest, TwoShotTechniquesNeedTwoArrows) {
    for (int effect : {6, 16}) {
        SCOPED_TRACE(effect);
        messageLog = MessageLog{};
        player.preparedAttack = 0;
        setArrows(1);
        EXPECT_EQ(player.useSkill(effect), 0);
        EXPECT_EQ(player.preparedAttack, 0);
        EXPECT_EQ(messages(), "Not enough arrows. The energy is wasted. ");
        setArrows(2);
        EXPECT_EQ(player.useSkill(effect), 0);
        EXPECT_EQ(player.preparedAttack, effect);
    }
}

TEST_F(SkillEffectsTest, BuffsTakeTheOneSlot) {
    struct Case {
        int effect;
        int result;
        const char* message;
    } cases[] = {
        {27, 1, "Your wounds start to recover very quickly. "},
        {28, 1, "You open yourself to the world and enter a savage rage. Your temperature changes faster now. "},
        {31, 0,
         "Everything seems to slow down around you as you get into the right mental state, but in fact it is you "
         "who speeds up. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        messageLog = MessageLog{};
        // Starts with another buff in the slot, so the check below proves that the new one
        // replaces it. Effect 27 needs a different starting value, because it would otherwise find
        // itself already there.
        player.activeBuff = c.effect == 27 ? 31 : 27;
        EXPECT_EQ(player.useSkill(c.effect), c.result);
        EXPECT_EQ(player.activeBuff, c.effect);
        EXPECT_EQ(messages(), c.message);
    }
}

// In the table's notes, a is the base boost and c its price, one and a half times a, cut down.
// With more points than c the player pays c and gets a + 1: at level 16, 39 - 30 leaves 9 and
// gives 21. With fewer, all the points go and the boost is what they buy plus 1: 4 / 1.5 is cut to
// 2, which gives 3. Even with no points left the boost is 1.
TEST_F(SkillEffectsTest, AttributeBoosts) {
    struct Case {
        int level;
        int pointsBefore;
        int boost;
        int pointsAfter;
    } cases[] = {
        {16, 40, 21, 9},  // a 20, c 30: 39 > 30
        {4, 5, 3, 0},     // a 5, c 7: trunc(4 / 1.5) + 1
        {1, 1, 1, 0},     // nothing left after the cost
        {1, 3, 2, 1},     // a 1, c 1: 2 > 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.pointsBefore);
        player = Player{};
        messageLog = MessageLog{};
        player.level = c.level;
        // useSkill does not take the command's own point, so the test takes it off first, as the
        // caller would have done.
        player.specialPoints = c.pointsBefore - 1;  // the command's cost
        EXPECT_EQ(player.useSkill(33), 1);
        EXPECT_EQ(player.strengthBoost, c.boost);
        EXPECT_EQ(player.specialPoints, c.pointsAfter);
    }

    struct Kind {
        int effect;
        // A pointer to the member lets one loop set and read the boost field of each of the three
        // kinds.
        std::int32_t Player::*boost;
        const char* message;
        const char* refusal;
    } kinds[] = {
        {33, &Player::strengthBoost, "You unleash a terrifying warcry! You feel temporarily more powerful. ",
         "Your strength is already boosted! "},
        {34, &Player::dexterityBoost, "You close your eyes for a moment. You feel temporarily more dextrous. ",
         "Your dexterity is already boosted! "},
        {35, &Player::agilityBoost,
         "You warm up your muscles by jumping up and down. You feel temporarily more agile. ",
         "Your agility is already boosted! "},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.effect);
        player = Player{};
        messageLog = MessageLog{};
        player.level = 16;
        player.specialPoints = 39;
        EXPECT_EQ(player.useSkill(k.effect), 1);
        EXPECT_EQ(player.*k.boost, 21);
        EXPECT_EQ(messages(), k.message);

        messageLog = MessageLog{};
        // The boost of 21 from the first use is still active, so this second use must be refused:
        // no turn spent, no change to the boost, and the one point of the command given back, from
        // 4 to 5.
        player.specialPoints = 4;
        EXPECT_EQ(player.useSkill(k.effect), 0);
        EXPECT_EQ(player.*k.boost, 21);
        EXPECT_EQ(player.specialPoints, 5);  // the point comes back
        EXPECT_EQ(messages(), k.refusal);
    }
}

// Numbers without an action here, among them negative ones and ones past the end, must leave
// everything alone. The technique and the buff are preset to nonzero values, so that even clearing
// them would be noticed.
TEST_F(SkillEffectsTest, ValuesThatDoNothing) {
    const int specialPoints = player.specialPoints;
    for (int effect : {0, 36, 37, 38, 39, 40, 41, -1, 46, 1000}) {
        SCOPED_TRACE(effect);
        messageLog = MessageLog{};
        player.preparedAttack = 7;
        player.activeBuff = 27;
        EXPECT_EQ(player.useSkill(effect), 0);
        EXPECT_EQ(player.preparedAttack, 7);
        EXPECT_EQ(player.activeBuff, 27);
        EXPECT_EQ(player.specialPoints, specialPoints);
        EXPECT_EQ(messages(), "");
    }
}

// The prepared values that no core test prepares, each carried out by the
// matching attack: once with the value prepared through the skill, then the
// same attack with the same draws without it.
class SkillsReachTheCore : public SkillEffectsTest {
protected:
    enum Attack { Blow, Shot, Throw };

    void SetUp() override {
        SkillEffectsTest::SetUp();
        // The darts are added at the end of the pack, and thrownWeapon is the index of that last
        // entry. Nothing may be removed before it while the tests run, or the index would name
        // another item.
        ItemData darts;
        darts.type = kindNamed("dart");
        darts.quantity = 10;
        player.carriedItems.push_back(darts);
        player.thrownWeapon = static_cast<int>(player.carriedItems.size()) - 1;
    }
    // Equips by pointing mainWeapon at an item already in the pack, so both weapons have to be
    // carried. For a throw the sword is in hand. When no item matches, the weapon stays as it was.
    void wield(Attack attack) {
        const int sword = kindNamed("crude copper sword");
        const int bow = kindNamed("crude willow bow");
        for (int i = 0; i < static_cast<int>(player.carriedItems.size()); ++i) {
            const int type = player.carriedItems[i].type;
            if (type == (attack == Shot ? bow : sword)) player.mainWeapon = i;
        }
    }
    // The answers are scripted just before the attack and cleared right after it, so that setting
    // up a case cannot use them up and none are left for the next one.
    void attack(Attack kind, Monster& m, const std::vector<int>& draws) {
        scriptRandomAnswers(draws);
        switch (kind) {
            case Blow: player.meleeStrike(&m, false); break;
            case Shot: player.shootAt(m); break;
            case Throw: player.throwAt(m); break;
        }
        clearScriptedAnswers();
    }
};

// Each row is one attack played twice. The draws are the same where the technique only changes the
// outcome, and differ where it adds a draw of its own. The fields that a row does not check are
// still recorded.
TEST_F(SkillsReachTheCore, PreparedValuesActOnceAndAreCleared) {
    struct Outcome {
        int hitPointsLost;
        int playerHitPoints;
        int meleeArmour;
        int rangedArmour;
        int bleedDamage;
        bool critical;
    };
    struct Case {
        int effect;
        Attack attack;
        std::vector<int> withDraws;     // with the value prepared
        std::vector<int> withoutDraws;  // the same attack without it
        std::function<void(const Outcome& with, const Outcome& without)> check;
    };
    int swordMaximum = 0;
    int bowMaximum = 0;
    int dartMaximum = 0;
    // The bleed rows compare with a tenth of the weapon's maximum damage. formatWeaponDamageRange
    // reports on the weapon in hand, so the bow has to be wielded before its maximum is read.
    wield(Blow);
    player.formatWeaponDamageRange(&swordMaximum);
    player.formatThrownDamageRange(&dartMaximum);
    wield(Shot);
    player.formatWeaponDamageRange(&bowMaximum);
    // Agility 9: a critical chance of 2, 37 with the technique.
    const std::vector<Case> cases = {
        {3, Blow, {999, 0, 36}, {999, 0, 36},
         [](const Outcome& w, const Outcome& wo) { EXPECT_TRUE(w.critical && !wo.critical); }},
        {4, Shot, {999, 0, 36, 5}, {999, 0, 36, 5},
         [](const Outcome& w, const Outcome& wo) { EXPECT_TRUE(w.critical && !wo.critical); }},
        {8, Shot, {999, 3, 99, 5}, {999, 3, 99, 5},
         [](const Outcome& w, const Outcome& wo) {
             EXPECT_EQ(w.hitPointsLost, static_cast<int>(wo.hitPointsLost * 1.5));
         }},
        {11, Blow, {5, 0, 0, 99}, {0},
         [](const Outcome& w, const Outcome& wo) { EXPECT_TRUE(w.hitPointsLost > 0 && wo.hitPointsLost == 0); }},
        {11, Blow, {4, 0}, {0},
         [](const Outcome& w, const Outcome&) { EXPECT_EQ(w.hitPointsLost, 0); }},
        {12, Shot, {5, 0, 0, 99, 5}, {0, 5},
         [](const Outcome& w, const Outcome& wo) { EXPECT_TRUE(w.hitPointsLost > 0 && wo.hitPointsLost == 0); }},
        {19, Blow, {999, 0, 99}, {999, 0, 99},
         [](const Outcome& w, const Outcome& wo) { EXPECT_TRUE(w.playerHitPoints == 12 && wo.playerHitPoints == 10); }},
        {20, Shot, {999, 0, 99, 5}, {999, 0, 99, 5},
         [](const Outcome& w, const Outcome& wo) { EXPECT_TRUE(w.playerHitPoints == 12 && wo.playerHitPoints == 10); }},
        {21, Blow, {999, 0, 99}, {999, 0, 99},
         [](const Outcome& w, const Outcome& wo) {
             EXPECT_TRUE(w.meleeArmour == 9 && w.rangedArmour == 18 && wo.meleeArmour == 10 && wo.rangedArmour == 20);
         }},
        {22, Shot, {999, 0, 99, 5}, {999, 0, 99, 5},
         [](const Outcome& w, const Outcome& wo) {
             EXPECT_TRUE(w.meleeArmour == 9 && w.rangedArmour == 18 && wo.meleeArmour == 10 && wo.rangedArmour == 20);
         }},
        {43, Shot, {999, 0, 99, 5}, {999, 0, 99, 5},
         [bowMaximum](const Outcome& w, const Outcome& wo) {
             EXPECT_EQ(w.bleedDamage, std::max(1, bowMaximum / 10));
             EXPECT_EQ(wo.bleedDamage, 0);
         }},
        {44, Throw, {999, 0, 99, 5}, {999, 0, 99, 5},
         [dartMaximum](const Outcome& w, const Outcome& wo) {
             EXPECT_EQ(w.bleedDamage, std::max(1, dartMaximum / 10));
             EXPECT_EQ(wo.bleedDamage, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Outcome outcomes[2] = {};
        // The prepared run comes first, and its result is stored at index 1, so outcomes[1] is
        // always the attack with the technique and outcomes[0] the one without.
        for (int prepared = 1; prepared >= 0; --prepared) {
            // Both runs start from a fresh floor, a new rat and the same hit points, so the
            // technique is the only difference between them.
            openFloor(0, 10, 10);
            messageLog = MessageLog{};
            wield(c.attack);
            // Set low enough to leave room for healing: the two blood techniques must raise it
            // from 10 to 12.
            player.hitPoints = 10;
            player.preparedAttack = 0;
            Monster* m = addMonster(11, 10, "rat", 1000);
            // Round values make the loss easy to see: a tenth off takes melee armour from 10 to 9
            // and ranged armour from 20 to 18. Both drop, whichever kind of attack pierces them.
            m->meleeArmour = 10;
            m->rangedArmour = 20;
            see();
            if (prepared) {
                EXPECT_EQ(player.useSkill(c.effect), 0);
            }
            attack(c.attack, *m, prepared ? c.withDraws : c.withoutDraws);
            // Holds after every attack, including the one with the draws 4 and 0, which misses: a
            // technique is spent by the attempt, not by the hit.
            EXPECT_EQ(player.preparedAttack, 0);
            const std::string text = messages();
            outcomes[prepared] = {1000 - m->hitPoints, player.hitPoints, m->meleeArmour, m->rangedArmour,
                                  m->bleedDamage, text.find("critically") != std::string::npos};
        }
        c.check(outcomes[1], outcomes[0]);
    }
}

// The rage adds one and a half times the plain damage on top of it, with the added part cut down
// to whole points: a blow of 4 becomes 4 + 6 = 10.
TEST_F(SkillsReachTheCore, WildRageRaisesEveryBlowByHalfAgainAndMore) {
    wield(Blow);
    int lost[2] = {};
    for (int rage = 0; rage <= 1; ++rage) {
        openFloor(0, 10, 10);
        messageLog = MessageLog{};
        player.activeBuff = 0;
        if (rage) {
            EXPECT_EQ(player.useSkill(28), 1);
        }
        Monster* m = addMonster(11, 10, "rat", 1000);
        attack(Blow, *m, {999, 2, 99});
        lost[rage] = 1000 - m->hitPoints;
        // Unlike a prepared technique, the buff is still there after the blow.
        EXPECT_EQ(player.activeBuff, rage ? 28 : 0);
    }
    // A plain loss of 1 would become 1 + 1 = 2, which looks the same as simple doubling; from 2
    // upwards the results differ, as 2 gives 5.
    EXPECT_GT(lost[0], 1);
    EXPECT_EQ(lost[1], lost[0] + static_cast<int>(1.5 * lost[0]));
}

// Shows the two ways a monster takes a prepared state from the player: reflexes are used up by
// avoiding one attack, and a monster that counter-attacks breaks the waiting technique.
TEST_F(SkillsReachTheCore, MonstersUseUpReflexesAndBreakTechniques) {
    Monster* m = addMonster(11, 10, "rat", 100);
    m->damageMin = m->damageMax = 1;
    EXPECT_EQ(player.useSkill(31), 0);
    scriptRandomAnswers({2});
    // The roll gives 0, no hit, and in the same step empties the buff slot, so the reflexes help
    // against one attack only.
    EXPECT_EQ(m->rollToHit(), 0);
    EXPECT_EQ(player.activeBuff, 0);
    clearScriptedAnswers();

    messageLog = MessageLog{};
    m->ability = MonsterAbility::CounterAttacks;
    // Far more than the 1 damage per hit fixed above, so the player survives the counter-attack
    // and only the technique is lost.
    player.hitPoints = 1000;
    player.maxHitPoints = 1000;
    EXPECT_EQ(player.useSkill(3), 0);
    // Flushes the sentence from preparing the technique first, so that the message about lost
    // focus comes from the attack on the next line.
    messageLog.flush(true);
    m->meleeAttack();
    EXPECT_EQ(player.preparedAttack, 0);
    EXPECT_TRUE(shown("You lose your focus on the technique."));
}

}  // namespace

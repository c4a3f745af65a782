/*
 * Drives player.regenerate() one action at a time and checks hit points, special points, their two
 * counters and the status it touches. Each test sets the global player, usually puts a counter at
 * 32 so that the next step completes the period of 33, and then reads the result. Where chance
 * matters, scriptRandomAnswers must come before the call, because it supplies the draws that
 * regenerate() consumes.
 */
#include "core/regeneration.h"

#include <vector>

#include "tests/core/upkeep_fixture.h"

namespace regeneration_tests {

using namespace upkeep;

class Regeneration : public UpkeepTest {
protected:
    // The base fixture must run first, since the values set here adjust the player it leaves
    // behind. Hit points start at 10, so a plain heal of 2 gives 12.
    void SetUp() override {
        UpkeepTest::SetUp();
        player.warmth = 5000;  // no warmth draws
        player.hitPoints = 10;
        player.hpRegenAmount = 2;
    }
};

// A draw of 0 wins one extra hit point: vitality 13 asks for one of three and 14 for one of two.
// With the amount of 2, a win takes 10 to 13 and a loss to 12. Checking the requested ranges
// proves that vitality 15 asks for nothing.
TEST_F(Regeneration, VitalityRemainderBonus) {
    struct Case {
        const char* what;
        int vitality;
        std::vector<int> draws;
        int gained;
        std::vector<int> asked;
    };
    const std::vector<Case> cases = {
        {"vitality 13 wins one in three", 13, {0}, 3, {3}},
        {"vitality 13 losing", 13, {2}, 2, {3}},
        {"vitality 14 one in two", 14, {0}, 3, {2}},
        {"vitality 15 never draws", 15, {}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run by hand so that every case starts from a fresh player. The framework calls SetUp and
        // TearDown around the whole test as well, so both must stand being run twice in a row.
        SetUp();
        player.vitality = c.vitality;
        player.stamina = 10;
        player.hpRegenCounter = 32;
        scriptRandomAnswers(c.draws);
        player.regenerate();
        EXPECT_EQ(player.hitPoints, 10 + c.gained);
        EXPECT_EQ(player.hpRegenCounter, 0);
        EXPECT_EQ(scriptedDrawRequests(), c.asked);
        TearDown();
    }
}

// Both counters start at 40, beyond the period. The hit point counter is cleared although nothing
// is healed, so cold loses the heal rather than postponing it.
TEST_F(Regeneration, NoHealingBelowZeroWarmthButSpecialPointsStillCome) {
    player.vitality = 15;
    player.stamina = 10;
    player.warmth = -1;
    player.specialPoints = 2;
    player.hpRegenCounter = 40;
    player.spRegenCounter = 40;
    scriptRandomAnswers({1, 1});
    player.regenerate();
    EXPECT_EQ(player.hitPoints, 10);
    EXPECT_EQ(player.hpRegenCounter, 0);
    EXPECT_EQ(player.specialPoints, 3);
    EXPECT_EQ(player.spRegenCounter, 0);
}

TEST_F(Regeneration, WarmthBandsMoveTheCounters) {
    struct Case {
        int warmth;
        std::vector<int> draws;
        int hpCounter;
        int spCounter;
    };
    // The hit point draw comes before the special point draw. At 1500 the answers 0 and 1 hold the
    // first counter at 0 and move the second to 1; at 7000 two zeros add an extra step to both. At
    // 10001 the same answer of 2 holds the hit points back but not the special points.
    const std::vector<Case> cases = {
        {1500, {0, 1}, 0, 1}, {3000, {1, 0}, 1, 0}, {5000, {}, 1, 1}, {7000, {0, 0}, 2, 2}, {10001, {2, 2}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warmth);
        SetUp();
        player.warmth = c.warmth;
        scriptRandomAnswers(c.draws);
        player.regenerate();
        EXPECT_EQ(player.hpRegenCounter, c.hpCounter);
        EXPECT_EQ(player.spRegenCounter, c.spCounter);
        TearDown();
    }
}

// The three heals act on one player, so the totals build up: 10 to 11, no change at 11, then 13.
// The counter must be put back to 32 before each call, because a completed period clears it.
TEST_F(Regeneration, DegenerationNeverLowersTheHitPoints) {
    player.vitality = 15;
    wearAccessory(1, 34);
    equip(player.mainWeapon, Sword, 16);
    player.hpRegenAmount = 3;  // 3 - 1 - 1 = 1
    player.hpRegenCounter = 32;
    player.regenerate();
    EXPECT_EQ(player.hitPoints, 11);
    player.hpRegenAmount = 2;  // 2 - 1 - 1 = 0
    player.hpRegenCounter = 32;
    player.regenerate();
    EXPECT_EQ(player.hitPoints, 11);
    player.hpRegenAmount = 4;  // 4 - 2 - 2 + 2 with a ring of regeneration
    wearAccessory(2, 27);
    player.hpRegenCounter = 32;
    player.regenerate();
    EXPECT_EQ(player.hitPoints, 13);
}

// Ordinary healing stays out of this, as the counters are far from their period. Three special
// points buy two hit points (5 to 2, 10 to 12); the last two buy only one, and the buff ends.
TEST_F(Regeneration, WildRegenerationTurnsSpecialPointsIntoHitPoints) {
    player.vitality = 15;
    player.stamina = 15;
    player.activeBuff = 27;
    player.maxSpecialPoints = 30;
    player.specialPoints = 5;
    player.regenerate();
    EXPECT_EQ(player.hitPoints, 12);
    EXPECT_EQ(player.specialPoints, 2);
    EXPECT_EQ(player.activeBuff, 27);
    player.regenerate();
    EXPECT_EQ(player.hitPoints, 13);
    EXPECT_EQ(player.specialPoints, 0);
    EXPECT_EQ(player.activeBuff, 0);
    EXPECT_EQ(pendingText(), "You run out of energy to regenerate.");
    // Empties the pending text, so the message checked next can only come from the third call,
    // which starts with no special points at all.
    messageLog.flush(true);
    player.activeBuff = 27;
    player.regenerate();
    EXPECT_EQ(player.activeBuff, 0);
    EXPECT_EQ(pendingText(), "You run out of energy to regenerate.");
}

TEST_F(Regeneration, EnhancedRegenerationShortensThePeriods) {
    skills[0].available = 1;
    skills[0].known = 1;
    skills[0].effect = 40;
    player.vitality = 15;
    player.stamina = 15;
    player.regenerate();
    EXPECT_EQ(player.hpRegenPeriod, 20);
    EXPECT_EQ(player.spRegenPeriod, 20);
}

TEST_F(Regeneration, QuickRestEndsWhenHealed) {
    struct Case {
        const char* what;
        int hp;
        int sp;
        int hpCounter;
        int spCounter;
        bool stillResting;
    };
    // Maximum hit points 28, special points 10; the amounts are 2 and 1.
    const std::vector<Case> cases = {
        {"wounded and now healed", 26, 0, 32, 0, false},
        {"wounded and still wounded", 20, 0, 32, 0, true},
        {"healthy, special points now full", 28, 9, 0, 32, false},
        {"healthy, special points not yet full", 28, 8, 0, 32, true},
        {"wounded, special points full: still resting", 20, 9, 0, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        player.vitality = 15;
        player.stamina = 15;
        player.hitPoints = c.hp;
        player.specialPoints = c.sp;
        player.hpRegenCounter = c.hpCounter;
        player.spRegenCounter = c.spCounter;
        // The repeated key has to equal the bound one for the repeat to count as a quick rest.
        // Reaching full hit points ends it even with special points at 0, as 26 + 2 = 28 shows.
        keyBindings[0] = 'r';
        player.repeatKey = 'r';
        player.regenerate();
        EXPECT_EQ(player.repeatKey == 'r', c.stillResting);
        TearDown();
    }
}

// Without the extra 10 the counter would stop at 23, well short of the period, and no special
// point would come.
TEST_F(Regeneration, RegeneratingRageSpeedsSpecialPoints) {
    player.vitality = 15;
    player.stamina = 15;
    player.berserkState = BerserkRegenerating;
    player.specialPoints = 2;
    player.spRegenCounter = 22;  // + 1 + 10 = 33
    player.regenerate();
    EXPECT_EQ(player.specialPoints, 3);  // the period completed this action
}

}  // namespace regeneration_tests

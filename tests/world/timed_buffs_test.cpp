// The wild rage's upkeep and the fading of the timed boosts in the
// end-of-turn pass.
#include "world/timed_buffs.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "world/environment.h"
#include "tests/core/play_fixture.h"

namespace {

// Adds nothing to the play fixture; it gives these tests a suite name of their own.
class TimedBuffsTest : public PlayTest {};

// The costs fit one level's worth of points per pass. At level 12, 30 points go to 18, then 6, and
// the third pass cannot be paid in full. At level 5, 10 points go to 5 and then to 0, which
// already ends the rage.
TEST_F(TimedBuffsTest, RageEndsWhenThePointsRunOut) {
    struct Case {
        const char* what;
        int level;
        int points;
        int passes;  // the pass that ends it
    } cases[] = {
        {"no points", 1, 0, 1},
        {"level 12 with 30 points", 12, 30, 3},
        {"exactly used up", 5, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messageLog = MessageLog{};
        player.level = c.level;
        player.specialPoints = c.points;
        player.activeBuff = 28;
        for (int pass = 1; pass <= c.passes; ++pass) {
            // Checked before each call, so a rage that ends too early is caught in the pass where
            // it happens.
            EXPECT_EQ(player.activeBuff, 28) << pass;
            EXPECT_EQ(messages(), "");
            endRage(messageLog);
        }
        EXPECT_EQ(player.activeBuff, 0);
        // Points that do not cover the last cost are cut to 0 and do not turn negative.
        EXPECT_EQ(player.specialPoints, 0);
        EXPECT_EQ(messages(), "You run out of energy to rage. ");
    }
    // Another buff is left alone.
    player.activeBuff = 27;
    player.specialPoints = 5;
    endRage(messageLog);
    EXPECT_EQ(player.specialPoints, 5);
}

TEST_F(TimedBuffsTest, RagePushesTheWarmthAlongItsTrend) {
    // Enough points for both calls, so the rage does not end between them.
    player.specialPoints = 100;
    player.activeBuff = 28;
    int trend = 0;
    player.describeTemperatureTrend(&trend);
    // The direction of the trend is a premise of the test; without a falling trend the expected
    // loss would mean nothing.
    ASSERT_LT(trend, 0);
    player.warmth = 6000;
    endRage(messageLog);
    EXPECT_EQ(player.warmth, 5970);

    player.demonSlain[4] = 1;  // floor 1 then warms up
    player.describeTemperatureTrend(&trend);
    ASSERT_GT(trend, 0);
    endRage(messageLog);
    // The push is 30 either way: 6000 fell to 5970 and now rises back to 6000.
    EXPECT_EQ(player.warmth, 6000);
}

TEST_F(TimedBuffsTest, BoostsFadeWithAWarning) {
    struct Case {
        // A pointer to a member lets one loop run over five different counters of the player.
        std::int32_t Player::*counter;
        int start;
        const char* warning;
    } cases[] = {
        {&Player::agilityBoost, 11, "Your temporary agility boost is quickly fading away. "},
        {&Player::strengthBoost, 11, "Your temporary strength boost is quickly fading away. "},
        {&Player::dexterityBoost, 11, "Your temporary dexterity boost is quickly fading away. "},
        {&Player::speedBoost, 11, "Your temporary speed boost is quickly fading away. "},
        {&Player::stoneSkin, 6, "Your temporary stone skin is quickly fading away. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        messageLog = MessageLog{};
        player.*c.counter = c.start;
        expireTimedBuffs(messageLog);
        EXPECT_EQ(messages(), c.warning);
        messageLog = MessageLog{};
        // One pass has been made already, so start - 1 more bring the counter to 0: with 11, that
        // is 1 + 10.
        for (int pass = 1; pass < c.start; ++pass) expireTimedBuffs(messageLog);
        EXPECT_EQ(player.*c.counter, 0);
        expireTimedBuffs(messageLog);
        // A further pass at 0 must leave the counter there and not take it to -1.
        EXPECT_EQ(player.*c.counter, 0);
        EXPECT_EQ(messages(), "");
    }
}

TEST_F(TimedBuffsTest, ThePassRunsBoth) {
    // From 11 the next pass reaches 10, the value at which this boost gives its warning.
    player.strengthBoost = 11;
    player.activeBuff = 28;
    player.specialPoints = 0;
    // No wandering monster comes and the weather stays.
    scriptRandomAnswers({1, 1});
    applyEndOfTurnEnvironment(messageLog);
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{350, 40000}));
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_EQ(player.strengthBoost, 10);
    EXPECT_TRUE(shown("Your temporary strength boost is quickly fading away."));
    EXPECT_TRUE(shown("You run out of energy to rage."));
    EXPECT_EQ(player.activeBuff, 0);
}

}  // namespace

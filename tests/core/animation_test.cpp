// The time limit of an animation: the pauses of sleepMs inside a scope.
#include "core/animation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/output.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/slept_time.h"

namespace {

// How long one pause of sleepMs slept, whatever slices it was slept in.
std::uint64_t sleptInPause(int milliseconds) {
    const std::uint64_t before = totalSleptMicros();
    sleepMs(milliseconds);
    return totalSleptMicros() - before;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { memterm::reset(); }
};

TEST_F(AnimationTest, PausesWithinTheLimit) {
    struct Case {
        const char* name;
        std::int64_t plannedMs;
        std::vector<int> pausesMs;
        std::vector<std::uint64_t> sleptMicros;  // pause by pause
    };
    const std::vector<Case> cases = {
        {"a plan within the limit keeps every pause", 150, {50, 50, 50}, {50000, 50000, 50000}},
        {"a plan of exactly the limit keeps every pause", 3000, {1000, 1000, 1000}, {1000000, 1000000, 1000000}},
        {"a plan over the limit shortens every pause alike", 6000, {1000, 2000, 3000},
         {500000, 1000000, 1500000}},
        {"pauses beyond the plan take what is left, then nothing", 4000, {2000, 2000, 50, 50},
         {1500000, 1500000, 0, 0}},
        {"without a plan the pauses run at full length until the limit", 0, {1200, 1200, 1200, 50},
         {1200000, 1200000, 600000, 0}},
        {"pauses of no length stay none", 0, {0, -20, 50}, {0, 0, 50000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memterm::reset();
        std::vector<std::uint64_t> slept;
        {
            const AnimationPauses animation(c.plannedMs);
            EXPECT_TRUE(animationUnderWay());
            for (int ms : c.pausesMs) slept.push_back(sleptInPause(ms));
        }
        EXPECT_EQ(slept, c.sleptMicros);
        EXPECT_FALSE(animationUnderWay());
    }
}

TEST_F(AnimationTest, OutsideAnAnimationPausesAreWhole) {
    std::vector<std::uint64_t> slept;
    {
        const AnimationPauses animation;
        slept.push_back(sleptInPause(3000));
        slept.push_back(sleptInPause(50));
    }
    slept.push_back(sleptInPause(5000));
    EXPECT_EQ(slept, (std::vector<std::uint64_t>{3000000, 0, 5000000}));
}

// A planned animation set off inside another has a limit of its own, and the
// outer one goes on with what it had left; an unplanned one shares the outer
// one's limit.
TEST_F(AnimationTest, NestedAnimations) {
    std::vector<std::uint64_t> slept;
    {
        const AnimationPauses outer(6000);
        slept.push_back(sleptInPause(2000));  // 1 s: the outer plan halves its pauses
        {
            const AnimationPauses inner(2000);
            slept.push_back(sleptInPause(2000));
        }
        {
            const AnimationPauses joined;
            slept.push_back(sleptInPause(2000));  // 1 s, shortened as the outer one
            slept.push_back(sleptInPause(4000));  // only 1 s of the outer limit is left
        }
        slept.push_back(sleptInPause(50));
    }
    EXPECT_EQ(slept, (std::vector<std::uint64_t>{1000000, 2000000, 1000000, 1000000, 0}));
}

}  // namespace

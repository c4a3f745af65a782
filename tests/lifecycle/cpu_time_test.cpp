#include "lifecycle/cpu_time.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "lifecycle/termination.h"
#include "tests/support/child_process.h"

namespace {

constexpr rlim_t Unlimited = RLIM_INFINITY;

// What a look at the limit makes of it: the soft limit it sets, and whether
// the warning still comes in time, is due, or cannot come a second before
// the kill.
TEST(CpuTimeLimit, EachLookLowersTheSoftLimitOrFindsNoRoomForTheWarning) {
    using enum CpuLimitRoom;
    const struct {
        rlim_t soft, hard;
        double used;
        rlim_t softAfter;
        CpuLimitRoom room;
    } cases[] = {
        {Unlimited, Unlimited, 0.1, Unlimited, Enough},
        {Unlimited, Unlimited, 1e6, Unlimited, Enough},
        {600, 600, 0.1, 595, Enough},
        {598, 600, 0.1, 595, Enough},
        {100, 600, 0.1, 100, Enough},  // already lower: left as the player set it
        {100, Unlimited, 0.1, 100, Enough},
        {4, 4, 0.1, 2, Enough},  // half of a short limit
        {2, 2, 0.1, 1, Enough},  // a second to save, the least there is
        {1, 1, 0.0, 1, None},    // a soft limit of 0 is 1 second: the two are one
        {0, 0, 0.0, 0, None},
        {2, 2, 1.2, 1, None},  // the warning would come with less than a second left
        {600, 600, 599.5, 595, None},
        {600, 600, 597, 595, WarningDue},  // past the lowered limit, three seconds left
        {100, 600, 100, 100, WarningDue},
        {100, Unlimited, 150, 100, WarningDue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soft << "/" << c.hard << " used " << c.used);
        const CpuLimitStep step = cpuLimitStep(c.soft, c.hard, c.used);
        EXPECT_EQ(step.soft, c.softAfter);
        EXPECT_EQ(step.room, c.room);
    }
}

// The start sets the lowered soft limit where the warning comes in time,
// and leaves the limits alone where it refuses.
TEST(CpuTimeLimit, TheStartLeavesTimeToSaveOrRefuses) {
    const struct {
        rlim_t soft, hard, softAfter;
        CpuLimitRoom room;
    } cases[] = {
        {Unlimited, Unlimited, Unlimited, CpuLimitRoom::Enough},
        {600, 600, 595, CpuLimitRoom::Enough},
        {1, 1, 1, CpuLimitRoom::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soft << "/" << c.hard);
        const ChildOutcome outcome = runInChild([&c] {
            const rlimit set{c.soft, c.hard};
            if (::setrlimit(RLIMIT_CPU, &set) != 0) std::_Exit(2);
            if (leaveTimeToSaveBeforeTheCpuLimit() != c.room) std::_Exit(3);
            rlimit now{};
            if (::getrlimit(RLIMIT_CPU, &now) != 0) std::_Exit(4);
            if (now.rlim_max != c.hard || now.rlim_cur != c.softAfter) std::_Exit(5);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << " " << outcome.errors;
    }
}

// A turn lowers a limit set on the running game, and asks for the end (as
// SIGXCPU does) where the kill would come before any warning.
TEST(CpuTimeLimit, ATurnLooksAtTheLimitAgain) {
    const struct {
        rlim_t soft, hard, softAfter;
        bool endAsked;
    } cases[] = {
        {Unlimited, Unlimited, Unlimited, false},
        {600, 600, 595, false},
        {1, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soft << "/" << c.hard);
        const ChildOutcome outcome = runInChild([&c] {
            const rlimit set{c.soft, c.hard};
            if (::setrlimit(RLIMIT_CPU, &set) != 0) std::_Exit(2);
            lookAgainAtTheCpuLimit();
            if ((terminateRequested != 0) != c.endAsked) std::_Exit(3);
            rlimit now{};
            if (::getrlimit(RLIMIT_CPU, &now) != 0 || now.rlim_cur != c.softAfter) std::_Exit(4);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << " " << outcome.errors;
    }
}

// The refusal names the limit and a figure that the decision takes as
// enough for a game just started.
TEST(CpuTimeLimit, TheRefusalNamesAFigureThatWorks) {
    const std::string refusal = cpuLimitRefusal();
    EXPECT_NE(refusal.find("raise ulimit -t to " + std::to_string(CpuLimitAdvisedSeconds) + " or more"),
              std::string::npos);
    const CpuLimitStep step = cpuLimitStep(CpuLimitAdvisedSeconds, CpuLimitAdvisedSeconds, 0.5);
    EXPECT_EQ(step.room, CpuLimitRoom::Enough);
    EXPECT_EQ(step.soft, CpuLimitAdvisedSeconds - SecondsForTheSave);
}

}  // namespace

#include "lifecycle/cpu_time.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

#include "tests/support/child_process.h"

namespace {

// Where the soft limit on processor time is the hard one, SIGXCPU (on which
// the game saves) would come only with the kill; the start leaves time
// between them.
TEST(CpuTimeLimit, TheStartLeavesTimeToSaveBeforeTheHardLimit) {
    const struct {
        rlim_t soft, hard, softAfter;
    } cases[] = {
        {RLIM_INFINITY, RLIM_INFINITY, RLIM_INFINITY},
        {600, 600, 595},
        {598, 600, 595},
        {100, 600, 100},  // already lower: left as the player set it
        {4, 4, 2},        // half of a short limit
        {1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soft << "/" << c.hard);
        const ChildOutcome outcome = runInChild([&c] {
            const rlimit set{c.soft, c.hard};
            if (::setrlimit(RLIMIT_CPU, &set) != 0) std::_Exit(2);
            leaveTimeToSaveBeforeTheCpuLimit();
            rlimit now{};
            if (::getrlimit(RLIMIT_CPU, &now) != 0) std::_Exit(3);
            if (now.rlim_max != c.hard) std::_Exit(4);
            if (now.rlim_cur != c.softAfter) std::_Exit(5);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << " " << outcome.errors;
    }
}

}  // namespace

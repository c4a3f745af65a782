// The watchdog of a test's child process tells a hang from a busy machine:
// a child that spins or waits for ever is ended and says so, and one that
// works slowly, starved of a processor, is left to finish however long the
// wall clock says it takes. Short limits stand in for the real ones.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>

#include "tests/support/child_process.h"

namespace child_watchdog_tests {

using Clock = std::chrono::steady_clock;

constexpr ChildWatchdog Short{1.0, 1.0};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void spinFor(double seconds) {
    const Clock::time_point start = Clock::now();
    volatile unsigned long turns = 0;
    while (secondsSince(start) < seconds) turns = turns + 1;
}

TEST(ChildWatchdog, EndsAChildThatSpinsOrWaitsForEverAndSaysWhy) {
    const struct {
        const char* what;
        void (*body)();
        const char* said;
    } cases[] = {
        {"a loop that never ends", [] { spinFor(1e9); }, "processor time"},
        {"a wait that never ends", [] { ::pause(); }, "next to no processor time"},
        {"a wait on a sleep that never ends, woken now and then",
         [] {
             for (;;) ::usleep(20'000);
         },
         "next to no processor time"},
    };
    for (const auto& c : cases) {
        const Clock::time_point start = Clock::now();
        const ChildOutcome outcome = runInChild(c.body, Short);
        EXPECT_TRUE(outcome.hung && outcome.signal == SIGKILL && !outcome.exited) << c.what << "\n" << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.said), std::string::npos) << c.what << "\n" << outcome.errors;
        // Ended soon after its limit, not at some later backstop.
        EXPECT_LT(secondsSince(start), 10.0) << c.what;
    }
}

// A child that gets a processor a quarter of the time, as on a machine
// loaded far beyond its cores, runs three times the stall's length and
// uses less processor time than its limit: it finishes, and what it wrote
// comes back whole.
TEST(ChildWatchdog, LetsAStarvedChildThatWorksFinish) {
    const Clock::time_point start = Clock::now();
    const ChildOutcome outcome = runInChild(
        [] {
            const Clock::time_point begun = Clock::now();
            while (secondsSince(begun) < 3.0) {
                spinFor(0.05);
                ::usleep(150'000);
            }
            (void)!::write(STDERR_FILENO, "done\n", 5);
        },
        ChildWatchdog{2.0, 1.0});
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0 && !outcome.hung) << outcome.errors;
    EXPECT_EQ(outcome.errors, "done\n");
    EXPECT_GE(secondsSince(start), 3.0);
}

}  // namespace child_watchdog_tests

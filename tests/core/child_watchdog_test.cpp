// The watchdog of a test's child process tells a hang from a busy machine:
// a child that spins, waits for ever or polls for ever is ended and says
// so, and one that works, however starved of a processor, is left to finish
// however long the wall clock says it takes. Short limits stand in for the
// real ones.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "tests/support/child_process.h"

namespace child_watchdog_tests {

using Clock = std::chrono::steady_clock;

constexpr ChildWatchdog Short{1.0, 1.0};
// For the loops that poll: a stall and a processor limit they stay clear
// of, so that only their sleeping can end them.
constexpr ChildWatchdog ShortIdle{5.0, 5.0, 1.5};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void spinFor(double seconds) {
    const Clock::time_point start = Clock::now();
    volatile unsigned long turns = 0;
    while (secondsSince(start) < seconds) turns = turns + 1;
}

double threadProcessorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Spins until this thread has had `seconds` of processor time: work that
// takes the longer on the wall clock the less of a processor it gets.
void workFor(double seconds) {
    const double start = threadProcessorSeconds();
    volatile unsigned long turns = 0;
    while (threadProcessorSeconds() - start < seconds) turns = turns + 1;
}

// A loop that never ends and sleeps most of each turn, as a poll with a
// short timeout or a retry loop does: about `share` of a processor.
[[noreturn]] void pollForEver(double share) {
    constexpr double Turn = 0.01;
    for (;;) {
        workFor(share * Turn);
        ::usleep(static_cast<useconds_t>((1 - share) * Turn * 1e6));
    }
}

TEST(ChildWatchdog, EndsAChildThatSpinsWaitsOrPollsForEverAndSaysWhy) {
    const struct {
        const char* what;
        void (*body)();
        ChildWatchdog limits;
        const char* said;
    } cases[] = {
        {"a loop that never ends", [] { spinFor(1e9); }, Short, "s of processor time"},
        {"a loop that never ends in a process the child started and waits for",
         [] {
             const pid_t parent = ::getpid();
             if (::fork() == 0) {
                 ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                 if (::getppid() == parent) spinFor(1e9);
                 ::_exit(0);
             }
             ::pause();
         },
         Short, "s of processor time"},
        {"a wait that never ends", [] { ::pause(); }, Short, "next to no processor time"},
        {"a wait on a sleep that never ends, woken now and then",
         [] {
             for (;;) ::usleep(20'000);
         },
         Short, "next to no processor time"},
        {"a poll that never ends at 2 % of a processor", [] { pollForEver(0.02); }, ShortIdle,
         "neither on a processor nor waiting for one"},
        {"a retry loop that never ends at 10 % of a processor", [] { pollForEver(0.10); }, ShortIdle,
         "neither on a processor nor waiting for one"},
    };
    // The idle limit reads the scheduler's statistics of the child; a kernel
    // built without them gives the watchdog nothing to tell a poll by.
    const bool schedulerStatistics = ::access("/proc/self/schedstat", R_OK) == 0;
    for (const auto& c : cases) {
        if (c.limits.idleSeconds == ShortIdle.idleSeconds && !schedulerStatistics) {
            std::printf("skipped without /proc/self/schedstat: %s\n", c.what);
            continue;
        }
        const Clock::time_point start = Clock::now();
        const ChildOutcome outcome = runInChild(c.body, c.limits);
        EXPECT_TRUE(outcome.hung && outcome.signal == SIGKILL && !outcome.exited) << c.what << "\n" << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.said), std::string::npos) << c.what << "\n" << outcome.errors;
        // Ended soon after its limit, not at some later backstop.
        EXPECT_LT(secondsSince(start), 10.0) << c.what;
    }
}

// Processes that spin for ever on one processor, the last this process may
// run on, for as long as the object lives: a child that puts itself on the
// same processor gets a share of it at most.
class SpinnersOnOneProcessor {
public:
    explicit SpinnersOnOneProcessor(int count) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ::sched_getaffinity(0, sizeof allowed, &allowed);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) processor = cpu;
        const pid_t parent = ::getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent) ::_exit(0);
                keepToTheProcessor();
                spinFor(1e9);
                ::_exit(0);
            }
            if (pid > 0) spinners.push_back(pid);
        }
    }
    ~SpinnersOnOneProcessor() {
        for (const pid_t pid : spinners) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    SpinnersOnOneProcessor(const SpinnersOnOneProcessor&) = delete;
    SpinnersOnOneProcessor& operator=(const SpinnersOnOneProcessor&) = delete;

    // Keeps the calling process to the spinners' processor.
    void keepToTheProcessor() const {
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(processor, &only);
        ::sched_setaffinity(0, sizeof only, &only);
    }

private:
    int processor = 0;
    std::vector<pid_t> spinners;
};

// A child that works is left to finish, and what it wrote comes back
// whole, though it takes several times the idle limit on the wall clock:
// waiting for a processor it shares with three spinning processes (a quarter
// of it at most, as on a machine loaded to four times its processors), or
// asleep while a process of its own works for it.
TEST(ChildWatchdog, LetsAChildThatWorksFinishHoweverStarved) {
    constexpr ChildWatchdog Limits{5.0, 1.0, 0.5};
    const SpinnersOnOneProcessor spinners(3);
    const struct {
        const char* what;
        std::function<void()> body;
        double atLeastSeconds;
    } cases[] = {
        {"starved on a processor shared with three spinning processes",
         [&spinners] {
             spinners.keepToTheProcessor();
             workFor(0.6);
         },
         2.0},
        {"waiting for a process of its own that works",
         [] {
             const pid_t helper = ::fork();
             if (helper == 0) {
                 workFor(1.0);
                 ::_exit(0);
             }
             while (helper > 0 && ::waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
             }
         },
         1.0},
    };
    for (const auto& c : cases) {
        const Clock::time_point start = Clock::now();
        const ChildOutcome outcome = runInChild(
            [&c] {
                c.body();
                (void)!::write(STDERR_FILENO, "done\n", 5);
            },
            Limits);
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0 && !outcome.hung) << c.what << "\n" << outcome.errors;
        EXPECT_EQ(outcome.errors, "done\n") << c.what;
        // It took long enough on the wall clock to have been ended, had
        // its watchdog counted the wall time against it.
        EXPECT_GE(secondsSince(start), c.atLeastSeconds) << c.what;
    }
}

}  // namespace child_watchdog_tests

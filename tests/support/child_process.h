#pragma once
// Running a piece of a test in a child process of its own, for game code
// that may end the process (a death ends the game through exit) or that
// must not change the test's own state.

#include <functional>
#include <string>

#include "tests/support/sanitizer_build.h"

struct ChildOutcome {
    bool exited = false;   // ended through exit or by returning from the body
    int exitCode = -1;     // when exited; 0 when the body returned
    int signal = 0;        // the signal that ended it otherwise
    bool hung = false;     // its watchdog ended it (with SIGKILL)
    std::string errors;    // everything it wrote to standard error
};

// The child's watchdog tells a hang from a slow or busy machine by what the
// child does, not by the clock on the wall: a child starved of a processor
// on a loaded machine takes longer but is left to finish. The child here is
// the child and the processes it started while they run (a helper it forked
// and waits for works for it). One that spins (a loop that never ends) is
// ended once it has used ChildProcessorSeconds of processor time, far more
// than any child needs (the sanitizer build runs the same code a few times
// slower); one that waits for ever (a wait that should have pressed on, a
// lock never given back) once it has used next to no processor time (less
// than a hundredth of the wall time) for ChildStallSeconds; and one that
// loops for ever but sleeps in each turn (a poll with a short timeout, a
// retry loop), using a few hundredths of a processor or a few tenths, once
// it has spent ChildIdleSeconds in all neither on a processor nor waiting
// for one (asleep, or waiting for a disk). Time spent waiting for a
// processor is what a busy machine adds, and it is not counted; the
// children of the tests sleep on purpose a second or so in all (the real
// terminal's pauses and waits for its output), thirty times less. Any
// hang then fails its test within a minute or so on a quiet machine (three
// in the sanitizer build) instead of holding the suite up until CTest's
// limit.
inline constexpr double ChildProcessorSeconds = SanitizerBuild ? 150 : 30;
inline constexpr double ChildStallSeconds = 20;
inline constexpr double ChildIdleSeconds = 30;

struct ChildWatchdog {
    double processorSeconds = ChildProcessorSeconds;
    double stallSeconds = ChildStallSeconds;
    double idleSeconds = ChildIdleSeconds;
};

// Forks, runs the body in the child and ends the child with status 0 when
// the body returns, skipping exit handlers. Answers how the child ended; a
// child its watchdog ended has `hung` set, signal SIGKILL, and says why in
// `errors`. A child whose parent goes is ended too.
ChildOutcome runInChild(const std::function<void()>& body, const ChildWatchdog& watchdog = {});

// Grows a child's stack a megabyte deep, deeper than the game and the test
// go, before the child limits its memory: the stack is address space too,
// and could not grow under the limit.
void growStackBeforeLimit();

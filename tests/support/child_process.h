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
    std::string errors;    // everything it wrote to standard error
};

// How long a child may run before its watchdog ends it. A child that waits
// for ever (a wait that should have pressed on, a lock never given back)
// then fails its test within seconds instead of holding the suite up; the
// sanitizer build runs the same code a few times slower.
inline constexpr unsigned ChildWatchdogSeconds = SanitizerBuild ? 90 : 30;

// Forks, runs the body in the child and ends the child with status 0 when
// the body returns, skipping exit handlers. Answers how the child ended; a
// child its watchdog ended has signal SIGALRM and says so in `errors`.
ChildOutcome runInChild(const std::function<void()>& body);

#pragma once
// Running a piece of a test in a child process of its own, for game code
// that may end the process (a death ends the game through exit) or that
// must not change the test's own state.

#include <functional>
#include <string>

struct ChildOutcome {
    bool exited = false;   // ended through exit or by returning from the body
    int exitCode = -1;     // when exited; 0 when the body returned
    int signal = 0;        // the signal that ended it otherwise
    std::string errors;    // everything it wrote to standard error
};

// Forks, runs the body in the child and ends the child with status 0 when
// the body returns, skipping exit handlers. Answers how the child ended.
ChildOutcome runInChild(const std::function<void()>& body);

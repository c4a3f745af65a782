// The game's way out (fatalQuit, quitSaying) ends the whole test program
// where it runs outside a child: in a fixture's setup, say, when a data file
// the fixture loads is broken. GoogleTest then reports nothing, and the run
// stops at that test with no failure named. An exit handler names the test
// that was running and shows the screen the game quit on. Children (death
// tests, runInChild) end through exit on purpose and are left alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/memory_terminal.h"

namespace exit_inside_test {

pid_t testProgram = 0;

void reportExitInsideTest() {
    // GoogleTest's own answer covers both death test styles: a "threadsafe"
    // child runs the program afresh, with a process ID of its own.
    if (::getpid() != testProgram || ::testing::internal::InDeathTestChild()) return;
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    std::string running;
    if (const ::testing::TestInfo* test = tests.current_test_info()) {
        running = std::string(test->test_suite_name()) + "." + test->name();
    } else if (const ::testing::TestSuite* suite = tests.current_test_suite()) {
        running = std::string(suite->name()) + " (its suite's setup or teardown)";
    } else {
        return;  // the end of the run, or before it
    }
    std::fflush(stderr);
    std::printf("\n%s: the program ended here (the game quit), and the tests after it did not run. "
                "The screen it quit on:\n%s[  FAILED  ] %s\n",
                running.c_str(), memterm::screenText().c_str(), running.c_str());
    std::fflush(stdout);
}

// Registered once the test registry and the in-memory screen exist, so that
// both outlive the handler (what exists first is destroyed last).
[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance();
    memterm::screenText();
    testProgram = ::getpid();
    return std::atexit(reportExitInsideTest) == 0;
}();

}  // namespace exit_inside_test

#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

ChildOutcome runInChild(const std::function<void()>& body) {
    ChildOutcome outcome;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        outcome.errors = "no pipe for the child";
        return outcome;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        outcome.errors = "the child could not be started";
        return outcome;
    }
    if (pid == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[1]);
        // The default action of the alarm ends the child; a body that sets
        // its own alarm takes the watchdog's place.
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(ChildWatchdogSeconds);
        try {
            body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception: %s\n", e.what());
            std::fflush(stderr);
            ::_exit(99);
        }
        std::fflush(stderr);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
        if (got > 0) outcome.errors.append(buffer, static_cast<std::size_t>(got));
        if (got < 0 && errno != EINTR) break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
        if (outcome.signal == SIGALRM)
            outcome.errors += "\nthe child was still running after " + std::to_string(ChildWatchdogSeconds) +
                              " s: its watchdog ended it (a wait that no longer presses on?)\n";
    }
    return outcome;
}

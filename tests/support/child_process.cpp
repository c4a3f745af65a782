#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace child_process {

using Clock = std::chrono::steady_clock;

// The processor time the child has used, its own and that of the children
// it has waited for, in seconds; the wall time since it started when the
// system does not tell (the watchdog then works by the wall clock).
double processorSeconds(pid_t pid, Clock::time_point started) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces; the fields after it
    // start with the state, and the user, system, waited-for children's
    // user and system times are the 12th to the 15th.
    const std::size_t nameEnd = stat.rfind(')');
    std::istringstream fields(nameEnd == std::string::npos ? std::string() : stat.substr(nameEnd + 1));
    std::string field;
    long long ticks = 0;
    int read = 0;
    for (int index = 0; index < 15 && fields >> field; ++index) {
        if (index < 11) continue;
        ticks += std::atoll(field.c_str());
        ++read;
    }
    if (read < 4) return std::chrono::duration<double>(Clock::now() - started).count();
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A child that gains less processor time than this share of the wall time
// over ChildStallSeconds waits for something that does not come: a child
// that works, however starved on a busy machine, gets far more.
constexpr double StallShare = 0.01;

// Watches the child while it runs and says why it must be ended, or
// nothing while it may go on.
class Watch {
public:
    Watch(pid_t child, const ChildWatchdog& limits, Clock::time_point started)
        : pid(child), limit(limits), start(started), markTime(started) {}

    std::string verdict() {
        const Clock::time_point now = Clock::now();
        const double used = processorSeconds(pid, start);
        if (used > limit.processorSeconds) {
            return "the child used " + std::to_string(static_cast<int>(used)) + " s of processor time (" +
                   std::to_string(seconds(now - start)) +
                   " s on the wall clock): its watchdog ended it (a loop that never ends?)";
        }
        if (used - markUsed >= StallShare * limit.stallSeconds) {
            markUsed = used;
            markTime = now;
        } else if (std::chrono::duration<double>(now - markTime).count() >= limit.stallSeconds) {
            return "the child used next to no processor time for " + std::to_string(seconds(now - markTime)) +
                   " s: its watchdog ended it (a wait that no longer presses on, a lock never given back?)";
        }
        return "";
    }

private:
    static int seconds(Clock::duration d) {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
    }

    pid_t pid;
    ChildWatchdog limit;
    Clock::time_point start;
    // The processor time used by markTime, the last time it had grown by
    // the stall's share since the mark before.
    double markUsed = 0;
    Clock::time_point markTime;
};

// Appends what the pipe holds now; answers false at its end.
bool drain(int fd, std::string& errors) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            errors.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

}  // namespace child_process

ChildOutcome runInChild(const std::function<void()>& body, const ChildWatchdog& limits) {
    using namespace child_process;
    ChildOutcome outcome;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        outcome.errors = "no pipe for the child";
        return outcome;
    }
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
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
        // The watchdog is the parent: a child whose parent is gone (CTest
        // ended a test that ran out of its time) goes with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(98);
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
    const int readEnd = pipeEnds[0];
    ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    Watch watch(pid, limits, Clock::now());
    bool pipeOpen = true;
    bool waited = false;
    int status = 0;
    std::string why;
    for (;;) {
        // The pipe wakes the wait when the child writes or ends; once it is
        // closed, the child is looked at often until it has gone.
        pollfd wait{pipeOpen ? readEnd : -1, POLLIN, 0};
        ::poll(&wait, 1, pipeOpen ? 250 : 5);
        if (pipeOpen) pipeOpen = drain(readEnd, outcome.errors);
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            waited = true;
            break;
        }
        if (ended < 0 && errno != EINTR) break;
        if (ended != 0) continue;
        why = watch.verdict();
        if (!why.empty()) {
            ::kill(pid, SIGKILL);
            pid_t killed;
            while ((killed = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            waited = killed == pid;
            outcome.hung = true;
            break;
        }
    }
    // What the child wrote last; a process it left behind that still holds
    // the pipe is not waited for.
    if (pipeOpen) drain(readEnd, outcome.errors);
    ::close(readEnd);
    if (!why.empty()) outcome.errors += "\n" + why + "\n";
    if (!waited) {
        outcome.errors += "\nthe child's end could not be waited for\n";
    } else if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

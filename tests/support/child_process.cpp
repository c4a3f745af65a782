#include "tests/support/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace child_process {

using Clock = std::chrono::steady_clock;

// The processor time a process has used, its own and that of the children
// it has waited for, in seconds, as /proc/<pid>/stat gives them; nothing
// when the system does not tell.
struct ProcessorTime {
    double own = 0;
    double waitedFor = 0;
};

std::optional<ProcessorTime> processorTime(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    // Read through the stream, never its buffer alone: a process that ends
    // between the open and the read makes the read fail (ESRCH), which the
    // stream takes as a failed read where the bare buffer would throw.
    std::string stat;
    std::getline(file, stat);
    // The command name in parentheses may hold spaces; the fields after it
    // start with the state, and the user, system, waited-for children's
    // user and system times are the 12th to the 15th.
    const std::size_t nameEnd = stat.rfind(')');
    std::istringstream fields(nameEnd == std::string::npos ? std::string() : stat.substr(nameEnd + 1));
    std::string field;
    long long ticks[4] = {};
    int read = 0;
    for (int index = 0; index < 15 && fields >> field; ++index) {
        if (index < 11) continue;
        ticks[read++] = std::atoll(field.c_str());
    }
    if (read < 4) return std::nullopt;
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return ProcessorTime{static_cast<double>(ticks[0] + ticks[1]) / tick,
                         static_cast<double>(ticks[2] + ticks[3]) / tick};
}

// The nanoseconds a thread has spent on a processor and waiting in the run
// queue for one, as /proc/<pid>/task/<tid>/schedstat gives them; nothing
// when the system does not tell.
std::optional<long long> scheduledNanoseconds(const std::string& threadFolder) {
    std::ifstream file(threadFolder + "/schedstat");
    long long running = 0;
    long long waiting = 0;
    if (!(file >> running >> waiting)) return std::nullopt;
    return running + waiting;
}

// The processes a thread has started, as /proc/<pid>/task/<tid>/children
// lists them.
std::vector<pid_t> startedBy(const std::string& threadFolder) {
    std::ifstream file(threadFolder + "/children");
    std::vector<pid_t> started;
    for (pid_t pid; file >> pid;) started.push_back(pid);
    return started;
}

std::vector<pid_t> threadsOf(pid_t pid) {
    std::vector<pid_t> threads;
    DIR* folder = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (folder == nullptr) return threads;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') threads.push_back(std::atoi(entry->d_name));
    }
    ::closedir(folder);
    return threads;
}

// What the child and the processes it started (a helper it forked and
// waits for works for it) have done so far, seen at one moment.
struct Look {
    // Their processor time, and the part of it that processes they waited
    // for had used; nothing when the system does not tell.
    std::optional<double> processorSeconds;
    double waitedForSeconds = 0;
    // The nanoseconds each of their threads has spent running or wanting to
    // run, by thread; the child's own missing when the system does not tell.
    std::map<pid_t, long long> scheduled;
};

// A bound on the walk through processes that start others without end.
constexpr std::size_t MostProcesses = 256;

Look lookAt(pid_t child) {
    Look look;
    std::set<pid_t> seen;
    std::vector<pid_t> processes{child};
    double processorSeconds = 0;
    while (!processes.empty() && seen.size() < MostProcesses) {
        const pid_t process = processes.back();
        processes.pop_back();
        if (!seen.insert(process).second) continue;
        const std::optional<ProcessorTime> used = processorTime(process);
        if (process == child && !used) return look;
        if (used) {
            processorSeconds += used->own + used->waitedFor;
            look.waitedForSeconds += used->waitedFor;
        }
        for (const pid_t thread : threadsOf(process)) {
            const std::string folder = "/proc/" + std::to_string(process) + "/task/" + std::to_string(thread);
            if (const std::optional<long long> nanoseconds = scheduledNanoseconds(folder))
                look.scheduled[thread] = *nanoseconds;
            for (const pid_t started : startedBy(folder)) processes.push_back(started);
        }
    }
    look.processorSeconds = processorSeconds;
    return look;
}

// The seconds the child and its processes spent running or wanting to run
// between two looks: each thread's growth, and the processor time of the
// processes they waited for in between (the threads of those are gone from
// the later look).
double activeBetween(const Look& before, const Look& after) {
    long long grown = 0;
    for (const auto& [thread, nanoseconds] : after.scheduled) {
        const auto earlier = before.scheduled.find(thread);
        // A thread the earlier look did not see started since; one whose
        // count went back is a new thread of a reused id.
        const bool same = earlier != before.scheduled.end() && earlier->second <= nanoseconds;
        grown += nanoseconds - (same ? earlier->second : 0);
    }
    return static_cast<double>(grown) / 1e9 + std::max(0.0, after.waitedForSeconds - before.waitedForSeconds);
}

// A child that gains less processor time than this share of the wall time
// over ChildStallSeconds waits for something that does not come: a child
// that works, however starved on a busy machine, gets far more.
constexpr double StallShare = 0.01;

// Watches the child while it runs and says why it must be ended, or
// nothing while it may go on. The child's processor time and its idle time
// are those of the processes it started too, while they run for it.
class Watch {
public:
    Watch(pid_t child, const ChildWatchdog& limits, Clock::time_point started)
        : pid(child), limit(limits), start(started), markTime(started), lastTime(started) {}

    std::string verdict() {
        const Clock::time_point now = Clock::now();
        const Look look = lookAt(pid);
        // Without the processor time the watchdog works by the wall clock.
        const double used = look.processorSeconds.value_or(secondsBetween(start, now));
        if (used > limit.processorSeconds) {
            return "the child used " + std::to_string(static_cast<int>(used)) + " s of processor time (" +
                   std::to_string(seconds(now - start)) +
                   " s on the wall clock): its watchdog ended it (a loop that never ends?)";
        }
        if (used - markUsed >= StallShare * limit.stallSeconds) {
            markUsed = used;
            markTime = now;
        } else if (secondsBetween(markTime, now) >= limit.stallSeconds) {
            return "the child used next to no processor time for " + std::to_string(seconds(now - markTime)) +
                   " s: its watchdog ended it (a wait that no longer presses on, a lock never given back?)";
        }
        // Where the system does not tell the time spent wanting a
        // processor, a starved child cannot be told from an idle one: no
        // time is counted against it.
        if (look.scheduled.count(pid) != 0) {
            idle += std::max(0.0, secondsBetween(lastTime, now) - activeBetween(last, look));
        }
        last = look;
        lastTime = now;
        if (idle >= limit.idleSeconds) {
            return "the child spent " + std::to_string(static_cast<int>(idle)) + " s of its " +
                   std::to_string(seconds(now - start)) +
                   " s neither on a processor nor waiting for one: its watchdog ended it (a poll or a retry loop "
                   "that never ends?)";
        }
        return "";
    }

private:
    static int seconds(Clock::duration d) {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
    }
    static double secondsBetween(Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    }

    pid_t pid;
    ChildWatchdog limit;
    Clock::time_point start;
    // The processor time used by markTime, the last time it had grown by
    // the stall's share since the mark before.
    double markUsed = 0;
    Clock::time_point markTime;
    // The last look and its time, and the seconds since the start that the
    // child spent neither running nor wanting to run: asleep (in a poll, a
    // pause, a retry loop's wait) or waiting for a disk.
    Look last;
    Clock::time_point lastTime;
    double idle = 0;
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

[[gnu::noinline]] void growStackBeforeLimit() {
    volatile char deep[std::size_t{1} << 20];
    for (std::size_t page = 0; page < sizeof deep; page += 4096) deep[page] = 1;
    deep[sizeof deep - 1] = 1;
}

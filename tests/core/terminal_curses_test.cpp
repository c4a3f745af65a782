// The curses side of the terminal seam on a real pseudo-terminal: the bytes
// a refresh sends, and a terminal that goes away under a key read or a
// pause. Each test runs in a child process whose standard input and output
// are the slave side of a fresh pseudo-terminal and which holds its master
// side: it reads what curses wrote there, and closing it is the window
// closing. The slave is never the child's controlling terminal, so closing
// the master sends it no hang-up signal, as when the shell that started the
// game keeps that signal to itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "core/output.h"
#include "core/terminal.h"
#include "lifecycle/termination.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitizer_build.h"

namespace terminal_curses_test {

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Written to standard error, where the test reads it.
void report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// A pseudo-terminal of 80x25 whose slave side becomes this process's
// standard input and output, not its controlling terminal, described to
// curses as the terminal type given; answers the master side.
int takePseudoTerminal(const char* terminalType = "xterm-256color") {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        report("no pseudo-terminal");
        ::_exit(2);
    }
    const winsize size{25, 80, 0, 0};
    ::ioctl(master, TIOCSWINSZ, &size);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0 || ::dup2(slave, STDIN_FILENO) < 0 || ::dup2(slave, STDOUT_FILENO) < 0) {
        report("no slave side");
        ::_exit(2);
    }
    ::close(slave);
    ::setenv("TERM", terminalType, 1);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    return master;
}

// The bytes that reach the master side until it has been quiet for a fifth
// of a second (a write on the slave side reaches the master a moment later).
std::size_t bytesArriving(int master) {
    std::size_t total = 0;
    pollfd output{master, POLLIN, 0};
    while (::poll(&output, 1, 200) > 0) {
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

// Set when the program ends through exit, for the report below.
Clock::time_point waitStarted;

// Reports how long after waitStarted the program ended.
void reportEnd() { report("ended after " + std::to_string(millisecondsSince(waitStarted)) + " ms"); }

// The milliseconds of the "ended after" line, or -1 without one.
long long endedAfter(const std::string& errors) {
    const std::size_t at = errors.find("ended after ");
    if (at == std::string::npos) return -1;
    return std::atoll(errors.c_str() + at + 12);
}

volatile std::sig_atomic_t hangUpSignals = 0;
void countHangUpSignal(int) { hangUpSignals = hangUpSignals + 1; }

TEST(CursesTerminal, ARefreshReachesTheTerminalOnlyWhenACharacterOnItChanges) {
    const ChildOutcome outcome = runInChild([] {
        const int master = takePseudoTerminal();
        terminalStart();
        terminalMove(10, 3);
        terminalAddText("The End");
        terminalRefresh();
        bytesArriving(master);
        struct Step {
            const char* what;
            std::function<void()> act;
            bool writes;
        };
        const Step steps[] = {
            {"the same text written again",
             [] {
                 terminalMove(10, 3);
                 terminalAddText("The End");
                 terminalRefresh();
             },
             false},
            {"only the cursor moved",
             [] {
                 terminalMove(0, 20);
                 terminalRefresh();
             },
             false},
            {"a pause then shows the cursor where the game put it", [] { terminalSleepMicros(1000); }, true},
            {"one character changed",
             [] {
                 terminalMove(10, 3);
                 terminalAddText("The Emd");
                 terminalRefresh();
             },
             true},
            {"a character written over with itself", [] {
                 terminalMove(12, 3);
                 terminalAddChar('e');
                 terminalRefresh();
             },
             false},
        };
        for (const Step& step : steps) {
            step.act();
            const std::size_t bytes = bytesArriving(master);
            if ((bytes > 0) != step.writes)
                report(std::string("FAIL ") + step.what + ": " + std::to_string(bytes) + " bytes reached the terminal");
        }
        terminalEnd();
    });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
}

TEST(CursesTerminal, KeyReadsFailingOnATerminalThatIsGoneEndTheProgramAtOnce) {
    const ChildOutcome outcome = runInChild([] {
        const int master = takePseudoTerminal();
        terminalStart();
        ::close(master);
        waitStarted = Clock::now();
        std::atexit(reportEnd);
        // No game under way: the hang-up ends the program.
        const int key = terminalReadKey();
        report("FAIL the read returned " + std::to_string(key));
    });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.errors;
    const long long ended = endedAfter(outcome.errors);
    EXPECT_TRUE(ended >= 0 && ended < 1000) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("FAIL"), std::string::npos) << outcome.errors;
}

TEST(CursesTerminal, APauseEndsSoonAfterTheTerminalIsGoneWithNoHangUpSignal) {
    const ChildOutcome outcome = runInChild([] {
        // A session of its own, without a controlling terminal: nothing
        // sends this process a hang-up signal, which is counted if it comes.
        ::setsid();
        std::signal(SIGHUP, countHangUpSignal);
        const int master = takePseudoTerminal();
        terminalStart();
        ::close(master);
        waitStarted = Clock::now();
        std::atexit(reportEnd);
        sleepMs(5000);
        const long long paused = millisecondsSince(waitStarted);
        if (paused >= 1000) report("FAIL the pause went on for " + std::to_string(paused) + " ms");
        if (!terminateRequested) report("FAIL the pause noted no request");
        if (hangUpSignals != 0) report("FAIL a hang-up signal came");
        // Taken as the hang-up signal would be: a request that outlives the
        // one a want of memory made, where the game goes on past it.
        dropShortageTerminateRequest();
        if (!terminateRequested) report("FAIL the hang-up was not taken as a signal");
        // The next key read acts on the request: no game under way, so the
        // program ends.
        terminalReadKey();
        report("FAIL the key read after the pause returned");
    });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.errors;
    const long long ended = endedAfter(outcome.errors);
    EXPECT_TRUE(ended >= 0 && ended < 1000) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("FAIL"), std::string::npos) << outcome.errors;
}

TEST(CursesTerminal, APauseKeepsItsLengthAndTheKeysTypedBeforeAndDuringIt) {
    struct Case {
        const char* what;
        const char* typedBefore;
        const char* typedDuring;
        bool resized;
    };
    const Case cases[] = {
        {"nothing typed", "", "", false},
        {"a key typed ahead", "x", "", false},
        {"keys typed during the pause", "", "ab", false},
        {"the terminal resized during the pause", "", "", true},
    };
    constexpr long long PauseMs = 300;
    for (const Case& c : cases) {
        const ChildOutcome outcome = runInChild([&c] {
            const int master = takePseudoTerminal();
            terminalStart();
            terminalNoEcho();
            const std::string typedBefore = c.typedBefore, typedDuring = c.typedDuring;
            if (!typedBefore.empty()) {
                (void)!::write(master, typedBefore.data(), typedBefore.size());
                ::usleep(50000);
            }
            const pid_t paused = ::getpid();
            const pid_t helper = ::fork();
            if (helper == 0) {
                // A third of the way into the pause.
                ::usleep(PauseMs * 1000 / 3);
                if (!typedDuring.empty()) (void)!::write(master, typedDuring.data(), typedDuring.size());
                if (c.resized) {
                    const winsize size{30, 90, 0, 0};
                    ::ioctl(master, TIOCSWINSZ, &size);
                    ::kill(paused, SIGWINCH);
                }
                ::_exit(0);
            }
            const Clock::time_point start = Clock::now();
            terminalSleepMicros(PauseMs * 1000);
            const long long took = millisecondsSince(start);
            // Not cut short, and not slept twice.
            if (took < PauseMs || took > PauseMs + 250)
                report("FAIL the pause took " + std::to_string(took) + " ms");
            if (terminateRequested) report("FAIL the pause noted a request");
            std::string read;
            for (int key = terminalReadKeyNoWait(); key != keys::Error; key = terminalReadKeyNoWait())
                if (key != keys::Resize) read += static_cast<char>(key);
            if (read != typedBefore + typedDuring) report("FAIL the keys read after the pause: '" + read + "'");
            terminalEnd();
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << c.what << "\n" << outcome.errors;
        EXPECT_EQ(outcome.errors, "") << c.what;
    }
}

// The data the process holds now (VmData), in KB.
long dataInUseKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmData:")) return std::atol(line.c_str() + 7);
    }
    return -1;
}

// Curses' room after its start is looked for ahead in a mapping that a
// limit on data (ulimit -d) counts: under a limit that leaves curses its
// start but not that room, the terminal is refused for want of memory
// instead of curses ending the game later in its own words.
TEST(CursesTerminal, TheRoomForCursesAfterItsStartCountsUnderALimitOnData) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizers' memory does not keep to a limit on data";
    const ChildOutcome measured = runInChild([] {
        takePseudoTerminal();
        terminalStart();
        report(std::to_string(dataInUseKb()));
        terminalEnd();
    });
    ASSERT_TRUE(measured.exited && measured.exitCode == 0) << measured.errors;
    const long startedKb = std::atol(measured.errors.c_str());
    ASSERT_GT(startedKb, 0) << measured.errors;
    const ChildOutcome outcome = runInChild([startedKb] {
        takePseudoTerminal();
        // Half the room over what the start itself took.
        const rlim_t limit = static_cast<rlim_t>(startedKb + 128) * 1024;
        const rlimit data{limit, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_DATA, &data) != 0) ::_exit(2);
        terminalStart();
        report("FAIL the terminal started");
    });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.errors;
    EXPECT_TRUE(outcome.errors.starts_with("Can't open the terminal: Cannot allocate memory")) << outcome.errors;
}

// Under a limit on open files that leaves curses no descriptor for the
// description of the terminal's type, the start says so and names the
// limit to raise, in lines of 80 columns, instead of calling the type
// unknown.
TEST(CursesTerminal, ATerminalOpenedWithNoDescriptorLeftNamesTheLimitOnOpenFiles) {
    const ChildOutcome outcome = runInChild([] {
        takePseudoTerminal();
        const int lowestFree = ::dup(STDIN_FILENO);
        ::close(lowestFree);
        const rlimit noMore{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        if (::setrlimit(RLIMIT_NOFILE, &noMore) != 0) ::_exit(2);
        terminalStart();
        report("FAIL the terminal started");
    });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.errors;
    const std::string said =
        "Can't open the terminal: Too many open files. The game needs about 64 open\n"
        "files: raise ulimit -n to 64 or more.\n";
    // Without a descriptor the sanitizer's own checks at the exit may add
    // words of theirs after the game's.
    if (SanitizerBuild) {
        EXPECT_TRUE(outcome.errors.starts_with(said)) << outcome.errors;
    } else {
        EXPECT_EQ(outcome.errors, said);
    }
}

// Calls itself until the stack has no room left: the bound is never met.
volatile long overflowBound = 1L << 40;
long overflowTheStack(long depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < overflowBound) return overflowTheStack(depth + 1) + frame[0];
    return frame[0];
}

// Runs `crash` in a game on a pseudo-terminal of its own, every signal
// answered and the game's screen shown, and reports with "FAIL" where the
// game did not end as `ended` says (given its wait status) or did not give
// the terminal back its modes and leave the game's screen.
void crashInGame(const std::function<void()>& crash, const std::function<bool(int)>& ended) {
    const int master = takePseudoTerminal();
    termios before{};
    ::tcgetattr(STDIN_FILENO, &before);
    const pid_t game = ::fork();
    if (game == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        answerEverySignal();
        terminalStart();
        terminalNoEcho();
        terminalKeypad(true);
        terminalRefresh();
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(game, &status, 0);
    std::string written;
    pollfd output{master, POLLIN, 0};
    while (::poll(&output, 1, 100) > 0) {
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        written.append(buffer, static_cast<std::size_t>(got));
    }
    termios after{};
    ::tcgetattr(STDIN_FILENO, &after);
    if (!ended(status)) report(std::string("FAIL ended with status ") + std::to_string(status));
    if (after.c_lflag != before.c_lflag || after.c_iflag != before.c_iflag || after.c_oflag != before.c_oflag ||
        std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc) != 0)
        report("FAIL the terminal's modes were left changed");
    const std::size_t entered = written.find("\033[?1049h");
    if (entered == std::string::npos || written.find("\033[?1049l", entered) == std::string::npos)
        report("FAIL the game's screen was not left");
}

// A crash (a fault of the program's own, a stack overflow, an abort, a
// signal of a fault it sent itself) gives the terminal back its modes from
// before the game and leaves the game's screen, then ends the program by
// that very signal.
TEST(CursesTerminal, ACrashGivesTheTerminalBackAndEndsByItsSignal) {
    struct Case {
        const char* what;
        int signalNumber;
        void (*crash)();
    };
    const Case cases[] = {
        {"a write through a null pointer", SIGSEGV, [] { *static_cast<volatile int*>(nullptr) = 1; }},
        {"a stack overflow", SIGSEGV, [] { (void)overflowTheStack(0); }},
        {"an abort", SIGABRT, [] { std::abort(); }},
        {"a bus error sent", SIGBUS, [] { ::kill(::getpid(), SIGBUS); }},
        {"a breakpoint raised", SIGTRAP, [] { ::raise(SIGTRAP); }},
    };
    for (const Case& c : cases) {
        // The sanitizer's own check of a null pointer ends the program at the
        // write, in its own words, before any fault.
        if (SanitizerBuild && std::string(c.what) == "a write through a null pointer") continue;
        const ChildOutcome outcome = runInChild([&c] {
            crashInGame(c.crash, [&c](int status) {
                return SanitizerBuild || (WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber);
            });
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << c.what << "\n" << outcome.errors;
        EXPECT_EQ(outcome.errors.find("FAIL"), std::string::npos) << c.what << "\n" << outcome.errors;
    }
}

// A crash signal that another process sends, with kill or sigqueue, is no
// fault of the game's: it asks for the end as the terminate signal does,
// the crash handler staying set, and the game ends at its next safe point
// (here before any game is under way: status 1, the terminal given back).
TEST(CursesTerminal, ACrashSignalAnotherProcessSendsAsksForTheEnd) {
    for (const int signalNumber : {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS}) {
        for (const bool queued : {false, true}) {
            const ChildOutcome outcome = runInChild([signalNumber, queued] {
                crashInGame(
                    [signalNumber, queued] {
                        // Held back until the wait below, which a sender that
                        // is quicker than the game could otherwise miss.
                        sigset_t held{}, waiting{};
                        sigemptyset(&held);
                        sigaddset(&held, signalNumber);
                        ::sigprocmask(SIG_BLOCK, &held, &waiting);
                        sigdelset(&waiting, signalNumber);
                        if (::fork() == 0) {
                            if (queued) {
                                ::sigqueue(::getppid(), signalNumber, sigval{7});
                            } else {
                                ::kill(::getppid(), signalNumber);
                            }
                            ::_exit(0);
                        }
                        while (!terminateRequested) ::sigsuspend(&waiting);
                        struct sigaction kept {};
                        ::sigaction(signalNumber, nullptr, &kept);
                        if ((kept.sa_flags & SA_SIGINFO) == 0) report("FAIL the crash handler was taken away");
                        actOnTerminateRequest();
                        report("FAIL the request did not end the game");
                    },
                    [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 1; });
            });
            const std::string what = std::string(sigabbrev_np(signalNumber)) + (queued ? " queued" : " killed");
            EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << what << "\n" << outcome.errors;
            EXPECT_EQ(outcome.errors.find("FAIL"), std::string::npos) << what << "\n" << outcome.errors;
        }
    }
}

// The numeric keypad as tmux, screen and xterm send it in application
// keypad mode, and with NumLock off: each sequence must come to the game as
// the one key it knows, nothing after it, whatever the terminal's
// description names. tmux's and screen's name none of the digits, and an
// unnamed sequence would come as an Escape, an 'O' and a letter.
TEST(CursesTerminal, TheNumericKeypadReadsAsTheKeysTheGameKnowsOnEveryTerminal) {
    struct Case {
        const char* what;
        const char* sent;
        int key;
    };
    const Case cases[] = {
        {"keypad 0", "\033Op", '0'},
        {"keypad 1", "\033Oq", '1'},
        {"keypad 2", "\033Or", '2'},
        {"keypad 3", "\033Os", '3'},
        {"keypad 4", "\033Ot", '4'},
        {"keypad 5", "\033Ou", '5'},
        {"keypad 6", "\033Ov", '6'},
        {"keypad 7", "\033Ow", '7'},
        {"keypad 8", "\033Ox", '8'},
        {"keypad 9", "\033Oy", '9'},
        {"keypad Enter", "\033OM", keys::Enter},
        {"keypad *", "\033Oj", '*'},
        {"keypad +", "\033Ok", '+'},
        {"keypad -", "\033Om", '-'},
        {"keypad .", "\033On", '.'},
        {"keypad /", "\033Oo", '/'},
        {"keypad 7, NumLock off, tmux", "\033[1~", keys::Home},
        {"keypad 7, NumLock off, xterm", "\033OH", keys::Home},
        {"keypad 7, NumLock off, xterm's cursor mode", "\033[H", keys::Home},
        {"keypad 7, NumLock off, rxvt", "\033[7~", keys::Home},
        {"keypad 1, NumLock off, tmux", "\033[4~", keys::End},
        {"keypad 1, NumLock off, xterm", "\033OF", keys::End},
        {"keypad 1, NumLock off, xterm's cursor mode", "\033[F", keys::End},
        {"keypad 1, NumLock off, rxvt", "\033[8~", keys::End},
        {"keypad 9, NumLock off", "\033[5~", keys::PreviousPage},
        {"keypad 3, NumLock off", "\033[6~", keys::NextPage},
        {"keypad 5, NumLock off, xterm", "\033OE", keys::B2},
        {"keypad 5, NumLock off, xterm's cursor mode", "\033[E", keys::B2},
        {"keypad 5, NumLock off, the console", "\033[G", keys::B2},
        {"keypad 8, NumLock off", "\033OA", keys::Up},
        {"a lone Escape", "\033", keys::Escape},
    };
    for (const char* terminalType : {"tmux-256color", "screen", "xterm-256color"}) {
        const ChildOutcome outcome = runInChild([&cases, terminalType] {
            const int master = takePseudoTerminal(terminalType);
            terminalStart();
            terminalNoEcho();
            terminalKeypad(true);
            for (const Case& c : cases) {
                const std::string sent = c.sent;
                (void)!::write(master, sent.data(), sent.size());
                const int key = terminalReadKey();
                // A lone Escape is told from a sequence's start only after
                // the wait for more, so whatever the sequence left unread
                // is here by now; reading it all keeps the next case apart.
                std::string after;
                for (int more = terminalReadKeyNoWait(); more != keys::Error; more = terminalReadKeyNoWait())
                    after += " " + std::to_string(more);
                if (key != c.key || !after.empty())
                    report(std::string("FAIL ") + c.what + ": read " + std::to_string(key) +
                           (after.empty() ? "" : ", then" + after));
            }
            terminalEnd();
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << terminalType << "\n" << outcome.errors;
        EXPECT_EQ(outcome.errors, "") << terminalType;
    }
}

}  // namespace terminal_curses_test

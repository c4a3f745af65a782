#include "lifecycle/signal_answers.h"

#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "lifecycle/loaded_game_copy.h"

namespace {

using enum SignalAnswer;

// docs/signals.md holds the same table, with the reasons at more length.
// The rows from 32 on follow, built at the first use (realTimeRows): the C
// library decides its real-time numbers only when the program runs.
constexpr SignalEntry signalTable[] = {
    {SIGHUP, "SIGHUP", SavesAndEnds, "the terminal is gone (its window closed)"},
    {SIGINT, "SIGINT", Ignored, "Ctrl-C, a key: no key ends the game"},
    {SIGQUIT, "SIGQUIT", Ignored, "Ctrl-\\, a key: no key ends the game"},
    {SIGILL, "SIGILL", Crash, "a fault of the program: nothing sound is left to save; sent by another process, it saves and ends"},
    {SIGTRAP, "SIGTRAP", Crash, "a breakpoint with no debugger: a fault; sent by another process, it saves and ends"},
    {SIGABRT, "SIGABRT", Crash, "the program found itself broken (abort); sent by another process, it saves and ends"},
    {SIGBUS, "SIGBUS", Crash, "a fault of the program's memory; sent by another process, it saves and ends"},
    {SIGFPE, "SIGFPE", Crash, "a fault of the program's arithmetic; sent by another process, it saves and ends"},
    {SIGKILL, "SIGKILL", CannotBeCaught, "the kernel's own end"},
    {SIGUSR1, "SIGUSR1", SavesAndEnds, "means nothing to the game: sent, it asks for the end"},
    {SIGSEGV, "SIGSEGV", Crash, "a fault of the program's memory (a stack overflow too); sent by another process, it saves and ends"},
    {SIGUSR2, "SIGUSR2", SavesAndEnds, "means nothing to the game: sent, it asks for the end"},
    {SIGPIPE, "SIGPIPE", Ignored, "the write then fails as an error the game answers"},
    {SIGALRM, "SIGALRM", Ignored, "a timer the game never sets: one inherited must not end it"},
    {SIGTERM, "SIGTERM", SavesAndEnds, "the request to end, from an operator or the system"},
#ifdef SIGSTKFLT
    {SIGSTKFLT, "SIGSTKFLT", Ignored, "the kernel never sends it: one sent by hand must not end the game"},
#endif
    {SIGCHLD, "SIGCHLD", LeftAlone, "its default does nothing"},
    {SIGCONT, "SIGCONT", LeftAlone, "goes on after a stop; after Ctrl-Z the game repaints its screen"},
    {SIGSTOP, "SIGSTOP", CannotBeCaught, "the kernel's own stop"},
    {SIGTSTP, "SIGTSTP", Suspends, "Ctrl-Z: the game gives the terminal back and stops"},
    {SIGTTIN, "SIGTTIN", Suspends, "a read of the terminal from the background stops until fg"},
    {SIGTTOU, "SIGTTOU", Suspends, "a change of the terminal from the background stops until fg"},
    {SIGURG, "SIGURG", LeftAlone, "its default does nothing"},
    {SIGXCPU, "SIGXCPU", SavesAndEnds, "the player's processor-time limit: the kill comes later"},
    {SIGXFSZ, "SIGXFSZ", Ignored, "the write then fails with EFBIG, a failed save"},
    {SIGVTALRM, "SIGVTALRM", Ignored, "a timer the game never sets: one inherited must not end it"},
    {SIGPROF, "SIGPROF", Ignored, "a timer the game never sets: one inherited must not end it"},
    {SIGWINCH, "SIGWINCH", LeftAlone, "curses answers the terminal's new size"},
    {SIGIO, "SIGIO", Ignored, "the game asks for no such notice: one sent must not end it"},
#ifdef SIGPWR
    {SIGPWR, "SIGPWR", SavesAndEnds, "the power is failing: save while there is time"},
#endif
    {SIGSYS, "SIGSYS", Crash, "a call the system refused as no call: a fault; sent by another process, it saves and ends"},
};

// The whole table: the rows above, then one for each signal from 32 to the
// last real-time one. The two below the C library's SIGRTMIN are its own
// (glibc's, for its threads); it takes the rest for real-time signals,
// named as kill -l names them.
constexpr int MostSignals = NSIG - 1;
SignalEntry wholeTable[MostSignals];
char realTimeNames[MostSignals][24];
std::size_t wholeCount = 0;

void addRealTimeRows() {
    const int first = SIGRTMIN, last = SIGRTMAX;
    for (int number = 32; number <= last && number <= MostSignals; ++number) {
        char* name = realTimeNames[number - 1];
        const std::size_t size = sizeof realTimeNames[0];
        if (number < first) {
            std::snprintf(name, size, "SIG%d", number);
            wholeTable[wholeCount++] = {number, name, Ignored,
                                        "the C library's own, for its threads: ignored unless it set a handler"};
            continue;
        }
        if (number == first) {
            std::snprintf(name, size, "SIGRTMIN");
        } else if (number == last) {
            std::snprintf(name, size, "SIGRTMAX");
        } else if (number - first <= (last - first) / 2) {
            std::snprintf(name, size, "SIGRTMIN+%d", number - first);
        } else {
            std::snprintf(name, size, "SIGRTMAX-%d", last - number);
        }
        wholeTable[wholeCount++] = {number, name, SavesAndEnds,
                                    "a real-time signal, meaning nothing to the game: sent, it asks for the end"};
    }
}

const SignalEntry* table(std::size_t& count) {
    if (wholeCount == 0) {
        for (const SignalEntry& entry : signalTable) wholeTable[wholeCount++] = entry;
        addRealTimeRows();
    }
    count = wholeCount;
    return wholeTable;
}

// Whether the C library keeps the signal for itself: its sigaction refuses
// to touch it.
bool keptByTheCLibrary(int number) { return number >= 32 && number < SIGRTMIN; }

// The kernel's own sigaction, which the C library's refuses for the signals
// it keeps. The handler comes first on every architecture; only SIG_IGN and
// SIG_DFL are set through it, which need no restorer.
struct KernelSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask[2];
};
// The kernel's set of signals: 64 bits.
constexpr std::size_t KernelSignalSetSize = 8;

bool readKernelDisposition(int number, void (*&found)(int)) {
    KernelSigaction before{};
    if (::syscall(SYS_rt_sigaction, number, nullptr, &before, KernelSignalSetSize) != 0) return false;
    found = before.handler;
    return true;
}

bool setKernelDisposition(int number, void (*handler)(int)) {
    KernelSigaction action{};
    action.handler = handler;
    return ::syscall(SYS_rt_sigaction, number, &action, nullptr, KernelSignalSetSize) == 0;
}

// The dispositions found before the game's own, by signal number, and
// whether the game changed them.
struct sigaction foundDisposition[NSIG];
bool dispositionChanged[NSIG];

// The terminal's modes from before the game, on each of the descriptors
// curses may have changed them on.
constexpr int terminalDescriptors[] = {STDIN_FILENO, STDOUT_FILENO};
termios modesBeforeGame[std::size(terminalDescriptors)];
bool modesKept[std::size(terminalDescriptors)];

char screenLeavingBytes[256];
std::size_t screenLeavingSize = 0;
volatile std::sig_atomic_t gameScreenShown = 0;

// The handler of the signals that save and end, for a crash signal that
// another process sent.
void (*volatile endRequested)(int) = nullptr;

// Room for the crash handler where the stack itself has none left.
alignas(16) char crashStack[64 << 10];

// Only calls that are safe in a signal handler: the terminal given back,
// then the signal's own end, by the disposition found before the game's (a
// sanitizer's report, or the default's core).
void onCrashSignal(int number, siginfo_t* info, void*) {
    // Sent by another process (kill, sigqueue), it is no fault of the game's
    // but a request to end: the game saves at its next safe point.
    const bool sentByOther = info != nullptr && info->si_code <= 0 && info->si_pid != ::getpid();
    if (sentByOther && endRequested != nullptr) {
        endRequested(number);
        return;
    }
    const int kept = errno;
    if (gameScreenShown && screenLeavingSize > 0) {
        (void)!::write(STDOUT_FILENO, screenLeavingBytes, screenLeavingSize);
    }
    for (std::size_t i = 0; i < std::size(terminalDescriptors); ++i) {
        if (modesKept[i]) ::tcsetattr(terminalDescriptors[i], TCSANOW, &modesBeforeGame[i]);
    }
    // A game loaded from the title menu and not saved since is put back as
    // its save: the crash takes only what was played after the load.
    putLoadedGameBackFromHandler();
    ::sigaction(number, &foundDisposition[number], nullptr);
    dispositionChanged[number] = false;
    // An instruction's own fault comes again when it is run again on the
    // return, with its own details; anything else is raised again, and ends
    // the program once this handler returns.
    const bool instructionFault = info != nullptr && info->si_code > 0 &&
                                  (number == SIGSEGV || number == SIGBUS || number == SIGILL || number == SIGFPE);
    if (!instructionFault) ::raise(number);
    errno = kept;
}

// An alternate stack for the crash handler, unless one is set already (a
// sanitizer's, which its own handlers need).
void takeCrashStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
    stack_t stack{};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    ::sigaltstack(&stack, nullptr);
}

// Whether a handler is set already. A program started anew has none (its
// start puts every caught signal back to its default), so one found was set
// by a program that runs the game inside itself, as the tests do, and is
// its own affair.
bool handlerFound(int number) {
    struct sigaction found {};
    if (::sigaction(number, nullptr, &found) != 0) return false;
    return (found.sa_flags & SA_SIGINFO) != 0 || (found.sa_handler != SIG_DFL && found.sa_handler != SIG_IGN);
}

void setDisposition(int number, const struct sigaction& action) {
    struct sigaction found {};
    if (::sigaction(number, &action, &found) != 0) return;
    if (!dispositionChanged[number]) foundDisposition[number] = found;
    dispositionChanged[number] = true;
}

// The signals the C library keeps for itself are ignored through the
// kernel, where they still have their default: the library sets a handler
// of its own when it needs one (to cancel a thread, to change the user of
// every thread), and one found is left to it.
void ignoreKeptSignal(int number) {
    void (*found)(int) = nullptr;
    if (!readKernelDisposition(number, found) || found != SIG_DFL) return;
    if (setKernelDisposition(number, SIG_IGN)) dispositionChanged[number] = true;
}

// Sets the entry's answer; savesAndEnds is the handler of those that save
// and end.
void giveAnswer(const SignalEntry& entry, void (*savesAndEnds)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    switch (entry.answer) {
        case Ignored:
            if (keptByTheCLibrary(entry.number)) {
                ignoreKeptSignal(entry.number);
                return;
            }
            if (handlerFound(entry.number)) return;
            action.sa_handler = SIG_IGN;
            break;
        case SavesAndEnds:
            if (savesAndEnds == nullptr || handlerFound(entry.number)) return;
            action.sa_handler = savesAndEnds;
            action.sa_flags = 0;  // no restart: a waiting key read returns at once
            break;
        case Crash: {
            // Whoever started the game had it ignore the signal: a sent one
            // stays ignored, and the kernel ends a real fault anyway.
            struct sigaction found {};
            if (::sigaction(entry.number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) return;
            action.sa_sigaction = onCrashSignal;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            break;
        }
        case Suspends:
        case LeftAlone:
        case CannotBeCaught:
            return;
    }
    setDisposition(entry.number, action);
}

}  // namespace

const SignalEntry* signalAnswers(std::size_t& count) { return table(count); }

void installSignalAnswers(void (*savesAndEnds)(int)) {
    for (std::size_t i = 0; i < std::size(terminalDescriptors); ++i) {
        modesKept[i] = ::tcgetattr(terminalDescriptors[i], &modesBeforeGame[i]) == 0;
    }
    takeCrashStack();
    endRequested = savesAndEnds;
    std::size_t count = 0;
    const SignalEntry* entries = table(count);
    for (std::size_t i = 0; i < count; ++i) giveAnswer(entries[i], savesAndEnds);
}

void answerSignalsOfWrites() {
    for (const SignalEntry& entry : signalTable) {
        if (entry.number == SIGPIPE || entry.number == SIGXFSZ) giveAnswer(entry, nullptr);
    }
}

void keepScreenLeavingBytes(const char* bytes, std::size_t size) {
    screenLeavingSize = 0;
    if (size > sizeof screenLeavingBytes) return;
    std::memcpy(screenLeavingBytes, bytes, size);
    screenLeavingSize = size;
}

void noteGameScreenShown(bool shown) { gameScreenShown = shown ? 1 : 0; }

void restoreSignalDispositionsForTests() {
    for (int number = 1; number < NSIG; ++number) {
        if (!dispositionChanged[number]) continue;
        if (keptByTheCLibrary(number)) {
            setKernelDisposition(number, SIG_DFL);
        } else {
            ::sigaction(number, &foundDisposition[number], nullptr);
        }
        dispositionChanged[number] = false;
    }
    endRequested = nullptr;
    gameScreenShown = 0;
}

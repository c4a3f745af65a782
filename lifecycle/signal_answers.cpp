#include "lifecycle/signal_answers.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

using enum SignalAnswer;

// docs/signals.md holds the same table, with the reasons at more length.
constexpr SignalEntry signalTable[] = {
    {SIGHUP, "SIGHUP", SavesAndEnds, "the terminal is gone (its window closed)"},
    {SIGINT, "SIGINT", Ignored, "Ctrl-C, a key: no key ends the game"},
    {SIGQUIT, "SIGQUIT", Ignored, "Ctrl-\\, a key: no key ends the game"},
    {SIGILL, "SIGILL", Crash, "a fault of the program: nothing sound is left to save"},
    {SIGTRAP, "SIGTRAP", Crash, "a breakpoint with no debugger: a fault"},
    {SIGABRT, "SIGABRT", Crash, "the program found itself broken (abort)"},
    {SIGBUS, "SIGBUS", Crash, "a fault of the program's memory"},
    {SIGFPE, "SIGFPE", Crash, "a fault of the program's arithmetic"},
    {SIGKILL, "SIGKILL", CannotBeCaught, "the kernel's own end"},
    {SIGUSR1, "SIGUSR1", SavesAndEnds, "means nothing to the game: sent, it asks for the end"},
    {SIGSEGV, "SIGSEGV", Crash, "a fault of the program's memory (a stack overflow too)"},
    {SIGUSR2, "SIGUSR2", SavesAndEnds, "means nothing to the game: sent, it asks for the end"},
    {SIGPIPE, "SIGPIPE", Ignored, "the write then fails as an error the game answers"},
    {SIGALRM, "SIGALRM", Ignored, "a timer the game never sets: one inherited must not end it"},
    {SIGTERM, "SIGTERM", SavesAndEnds, "the request to end, from an operator or the system"},
#ifdef SIGSTKFLT
    {SIGSTKFLT, "SIGSTKFLT", Ignored, "the kernel never sends it: one sent by hand must not end the game"},
#endif
    {SIGCHLD, "SIGCHLD", LeftAlone, "its default does nothing"},
    {SIGCONT, "SIGCONT", LeftAlone, "goes on after a stop, and the game repaints its screen"},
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
    {SIGSYS, "SIGSYS", Crash, "a call the system refused as no call: a fault"},
};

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

// Room for the crash handler where the stack itself has none left.
alignas(16) char crashStack[64 << 10];

// Only calls that are safe in a signal handler: the terminal given back,
// then the signal's own end, by the disposition found before the game's (a
// sanitizer's report, or the default's core).
void onCrashSignal(int number, siginfo_t* info, void*) {
    const int kept = errno;
    if (gameScreenShown && screenLeavingSize > 0) {
        (void)!::write(STDOUT_FILENO, screenLeavingBytes, screenLeavingSize);
    }
    for (std::size_t i = 0; i < std::size(terminalDescriptors); ++i) {
        if (modesKept[i]) ::tcsetattr(terminalDescriptors[i], TCSANOW, &modesBeforeGame[i]);
    }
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

// Sets the entry's answer; savesAndEnds is the handler of those that save
// and end.
void giveAnswer(const SignalEntry& entry, void (*savesAndEnds)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    switch (entry.answer) {
        case Ignored:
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

const SignalEntry* signalAnswers(std::size_t& count) {
    count = std::size(signalTable);
    return signalTable;
}

void installSignalAnswers(void (*savesAndEnds)(int)) {
    for (std::size_t i = 0; i < std::size(terminalDescriptors); ++i) {
        modesKept[i] = ::tcgetattr(terminalDescriptors[i], &modesBeforeGame[i]) == 0;
    }
    takeCrashStack();
    for (const SignalEntry& entry : signalTable) giveAnswer(entry, savesAndEnds);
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
        ::sigaction(number, &foundDisposition[number], nullptr);
        dispositionChanged[number] = false;
    }
    gameScreenShown = 0;
}

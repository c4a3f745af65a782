// The curses side of the terminal seam: the only file of the game that
// includes curses.
#include "core/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include "core/line_wrap.h"
#include "core/startup.h"
#include "lifecycle/signal_answers.h"
#include "lifecycle/termination.h"

static_assert(keys::Down == KEY_DOWN && keys::Up == KEY_UP && keys::Left == KEY_LEFT && keys::Right == KEY_RIGHT);
static_assert(keys::Home == KEY_HOME && keys::Backspace == KEY_BACKSPACE && keys::Delete == KEY_DC);
static_assert(keys::NextPage == KEY_NPAGE && keys::PreviousPage == KEY_PPAGE && keys::Enter == KEY_ENTER);
static_assert(keys::A1 == KEY_A1 && keys::A3 == KEY_A3 && keys::B2 == KEY_B2 && keys::C1 == KEY_C1 &&
              keys::C3 == KEY_C3 && keys::End == KEY_END && keys::Resize == KEY_RESIZE);
static_assert(keys::Error == ERR);

namespace {
attr_t toCurses(TerminalAttr attr) {
    attr_t a = COLOR_PAIR(attr.pair);
    if (attr.bold) a |= A_BOLD;
    return a;
}

// A refresh that only moves the cursor is left to the next one that draws,
// to the next key read (which refreshes the screen first) or to a pause.
bool cursorMoveOwed = false;

void refreshNow() {
    refresh();
    cursorMoveOwed = false;
}

void payOwedCursorMove() {
    if (cursorMoveOwed && !isendwin()) refreshNow();
}

// Ctrl-Z. Curses' own handler for it costs two system calls around every
// refresh (it keeps the signal away while the screen is written), so the
// game takes the signal itself: the handler only notes it, and the game
// steps out of curses and stops at a point where no refresh is under way
// (a key read, a pause, a refresh). The read a signal interrupts returns
// at once, so a waiting game stops at once.
volatile std::sig_atomic_t suspendRequested = 0;
bool suspendHandlerInstalled = false;

void onSuspendSignal(int) { suspendRequested = 1; }

void installSuspendHandler() {
    struct sigaction current {};
    // Whoever started the game may have it ignore the signal (a shell
    // without job control): then nothing can bring it back, so it stays
    // ignored.
    if (sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = onSuspendSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting key read returns at once
    suspendHandlerInstalled = sigaction(SIGTSTP, &action, nullptr) == 0;
}

void setSuspendAction(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGTSTP, &action, nullptr);
}

// Stops the game as the signal's default action would, the terminal given
// back to the shell meanwhile; on fg the whole screen is painted again
// (the shell wrote over it).
void actOnSuspendRequest() {
    if (!suspendRequested) return;
    suspendRequested = 0;
    if (isendwin()) return;
    endwin();
    noteGameScreenShown(false);
    setSuspendAction(SIG_DFL);
    std::raise(SIGTSTP);  // the game stops here until it is continued
    setSuspendAction(onSuspendSignal);
    noteGameScreenShown(true);
    clearok(curscr, TRUE);
    refreshNow();
}

// Whether a refresh would change a character on the terminal: the lines
// written since the last refresh are compared with what the terminal shows.
// Rewriting a line with what it already shows (the status lines, the map
// in view, every turn) marks it touched, but draws nothing.
bool screenChanged() {
    if (!is_wintouched(stdscr)) return false;
    int cursorY = 0, cursorX = 0, shownY = 0, shownX = 0;
    getyx(stdscr, cursorY, cursorX);
    getyx(curscr, shownY, shownX);
    const int columns = getmaxx(stdscr);
    static std::vector<chtype> wanted, shown;
    wanted.assign(static_cast<std::size_t>(columns) + 1, 0);
    shown.assign(wanted.size(), 0);
    bool changed = false;
    for (int y = 0; y < getmaxy(stdscr) && !changed; ++y) {
        if (!is_linetouched(stdscr, y)) continue;
        mvwinchnstr(stdscr, y, 0, wanted.data(), columns);
        mvwinchnstr(curscr, y, 0, shown.data(), columns);
        changed = wanted != shown;
    }
    wmove(curscr, shownY, shownX);
    wmove(stdscr, cursorY, cursorX);
    return changed;
}

// Sleeps `micros` with an eye on the terminal. A terminal that is gone (its
// window closed) says so at once, and that is taken as its hang-up signal
// would be: the shell that started the game may keep that signal to itself,
// and a pause would otherwise hold the game up until its next key read. The
// wait asks for no input, so a key wakes nothing and stays queued for the
// read after the pause; only a hang-up, an error or a closed descriptor
// ends it early. A signal the game goes on through (a change of the
// terminal's size) does not cut the pause short, and the time the game
// spends stopped by Ctrl-Z does not count.
void sleepWatchingTerminal(std::uint32_t micros) {
    using namespace std::chrono;
    nanoseconds left = microseconds(micros);
    while (left.count() > 0 && !terminateRequested) {
        const seconds whole = duration_cast<seconds>(left);
        const timespec timeout{static_cast<std::time_t>(whole.count()), static_cast<long>((left - whole).count())};
        pollfd terminal{STDIN_FILENO, 0, 0};
        const steady_clock::time_point start = steady_clock::now();
        // With no events asked, only a hang-up, an error or a closed
        // descriptor wakes the wait before its time.
        const int woken = ppoll(&terminal, 1, &timeout, nullptr);
        if (woken > 0) {
            onTerminateSignal(SIGHUP);
            return;
        }
        if (woken < 0 && errno != EINTR) {
            // No watching possible: the rest is slept as it is.
            nanosleep(&timeout, nullptr);
            return;
        }
        left -= steady_clock::now() - start;
        actOnSuspendRequest();
    }
}

// The numeric keypad. keypad() puts the terminal into application keypad
// mode, in which the keypad's digits and signs arrive as ESC O and a letter;
// with NumLock off its keys arrive as the sequences of Home, End and the
// others, which differ from terminal to terminal. Many terminal descriptions
// name few of these (tmux's and screen's none of the digits), and curses then
// hands the game an Escape and two letters: keypad 1 would use the quick
// skill, 4 open the throw prompt. So every one of them is told to curses
// here, each under a code of its own above all of curses' codes, and a read
// answers that code with the key the game knows: a digit moves or answers a
// prompt as the digit key does, Enter confirms as Return does, Home and the
// others move as the keypad key under them does.
struct KeypadSequence {
    const char* sequence;
    int key;
};
constexpr KeypadSequence keypadSequences[] = {
    {"\033Op", '0'},
    {"\033Oq", '1'},
    {"\033Or", '2'},
    {"\033Os", '3'},
    {"\033Ot", '4'},
    {"\033Ou", '5'},
    {"\033Ov", '6'},
    {"\033Ow", '7'},
    {"\033Ox", '8'},
    {"\033Oy", '9'},
    // The code xterm's own description gives it, which every prompt takes
    // for Return.
    {"\033OM", keys::Enter},
    {"\033Oj", '*'},
    {"\033Ok", '+'},
    {"\033Om", '-'},
    {"\033On", '.'},
    {"\033Oo", '/'},
    // NumLock off: tmux and screen (and xterm as a VT220), rxvt, xterm.
    {"\033[1~", keys::Home},
    {"\033[7~", keys::Home},
    {"\033[H", keys::Home},
    {"\033OH", keys::Home},
    {"\033[4~", keys::End},
    {"\033[8~", keys::End},
    {"\033[F", keys::End},
    {"\033OF", keys::End},
    {"\033[5~", keys::PreviousPage},
    {"\033[6~", keys::NextPage},
    // The centre key, which xterm's description calls "begin".
    {"\033[E", keys::B2},
    {"\033OE", keys::B2},
    {"\033[G", keys::B2},
};
constexpr int KeypadCodeCount = static_cast<int>(std::size(keypadSequences));
// Above curses' own codes and above those it gives the keys a terminal
// description adds under names of its own (a few hundred at most).
constexpr int FirstKeypadCode = KEY_MAX + 0x1000;

// Tells curses every keypad sequence, over whatever the terminal's
// description says of it. Curses reads its description's keys when keypad
// mode first comes on, so this follows that.
void defineKeypadSequences() {
    for (int i = 0; i < KeypadCodeCount; ++i) define_key(keypadSequences[i].sequence, FirstKeypadCode + i);
}

// The key the game knows for what curses read.
int gameKeyOf(int code) {
    const int index = code - FirstKeypadCode;
    if (index >= 0 && index < KeypadCodeCount) return keypadSequences[index].key;
    return code;
}

// The name curses takes the terminal's type by: initscr's own choice.
const char* terminalTypeName() {
    const char* type = std::getenv("TERM");
    return type == nullptr || type[0] == '\0' ? "unknown" : type;
}

// What curses takes after it has opened the terminal (the colour tables, the
// keypad's keys) is little, but curses ends the program with words of its own
// and the terminal left in its modes where it finds no memory for it. The
// room is looked for once, ahead: twice what it takes. Private and writable,
// as the heap is, so that a limit on data (ulimit -d) counts it; never
// touched, so it costs no memory.
constexpr std::size_t CursesRoomAfterStart = std::size_t{256} << 10;

bool roomForCursesAfterStart() {
    void* room = mmap(nullptr, CursesRoomAfterStart, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, CursesRoomAfterStart);
    return true;
}

// Whether the process can open no more descriptors. Curses does not always
// keep the error of its failed open of the terminal's description; this
// asks again once curses has closed what it opened.
bool noDescriptorLeft() {
    const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return false;
    }
    return errno == EMFILE;
}

// Ends the program where the terminal cannot be opened, with the terminal's
// modes as they were before and a line in the game's own words: a player
// told only curses' "Error opening terminal" would look for a fault of his
// terminal where his game found no memory or no descriptor (a limit he set
// on it). The description of his terminal's type that curses could not open
// for want of a descriptor is no unknown type.
[[noreturn]] void refuseTerminal(const char* type, int error, const termios* modesBefore) {
    if (modesBefore != nullptr) tcsetattr(STDOUT_FILENO, TCSANOW, modesBefore);
    char line[320];
    if (error == ENOMEM) {
        std::snprintf(line, sizeof line, "Can't open the terminal: %s", wantOfMemoryText());
    } else if ((error == EMFILE || noDescriptorLeft()) && openFilesLimitAdvice()[0] != '\0') {
        std::snprintf(line, sizeof line, "Can't open the terminal: %s. %s", std::strerror(EMFILE),
                      openFilesLimitAdvice());
    } else if (error == EMFILE || error == ENFILE) {
        // A limit high enough already, or the system's own table full:
        // no figure would be sound.
        std::snprintf(line, sizeof line, "Can't open the terminal: %s.", std::strerror(error));
    } else {
        std::snprintf(line, sizeof line, "Can't open the terminal: its type %s (TERM) is unknown here.", type);
    }
    writeWrapped(stderr, line);
    std::exit(1);
}

// The bytes endwin sends to leave the game's screen (its attributes off,
// the keypad's mode, the cursor shown, the alternate screen left), worked
// out now for a crash, which may not call curses. A delay the description
// asks for ("$<5>") is left out: no terminal of today needs one.
void keepScreenLeaving() {
    char bytes[256];
    std::size_t size = 0;
    for (const char* capability : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
        const char* text = tigetstr(capability);
        if (text == nullptr || text == reinterpret_cast<char*>(-1)) continue;
        for (const char* at = text; *at != '\0'; ++at) {
            if (at[0] == '$' && at[1] == '<' && std::strchr(at, '>') != nullptr) {
                at = std::strchr(at, '>');
                continue;
            }
            if (size == sizeof bytes) return;  // none rather than a part
            bytes[size++] = *at;
        }
    }
    keepScreenLeavingBytes(bytes, size);
}

// Curses' initscr, but one that never ends the program in curses' words.
WINDOW* openTerminal() {
    const char* type = terminalTypeName();
    termios before {};
    const termios* modesBefore = tcgetattr(STDOUT_FILENO, &before) == 0 ? &before : nullptr;
    errno = 0;
    SCREEN* screen = newterm(type, stdout, stdin);
    if (screen == nullptr) refuseTerminal(type, errno, modesBefore);
    if (!roomForCursesAfterStart()) {
        endwin();
        delscreen(screen);
        refuseTerminal(type, ENOMEM, modesBefore);
    }
    def_prog_mode();
    keepScreenLeaving();
    noteGameScreenShown(true);
    return stdscr;
}

}  // namespace

TerminalWindow* terminalStart() {
    // Before curses starts, so that curses leaves the signal to the game.
    installSuspendHandler();
    WINDOW* window = openTerminal();
    // Curses holds a lone Esc for ESCDELAY milliseconds (a second by
    // default) in case a key sequence follows, and every menu would take
    // that long to leave. A terminal sends its sequences in one piece; where
    // it does not (a slow remote link), ESCDELAY set by the player wins.
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    // Curses looks for keys typed ahead twice in every refresh (a system
    // call each), to put the rest of the refresh off while keys wait. The
    // game's refreshes are small, and a key typed ahead waits for its
    // screen anyway.
    typeahead(-1);
    return reinterpret_cast<TerminalWindow*>(window);
}
void terminalEnd() {
    // A second endwin would move the cursor again, over what was written on
    // the restored terminal since.
    if (!isendwin()) endwin();
    noteGameScreenShown(false);
    // Out of curses the signal stops the game as it stops any program.
    if (suspendHandlerInstalled) setSuspendAction(SIG_DFL);
    suspendHandlerInstalled = false;
    suspendRequested = 0;
}
bool terminalHasColours() { return has_colors(); }
void terminalStartColours() { start_color(); }
void terminalInitPair(short pair, short foreground, short background) { init_pair(pair, foreground, background); }
int terminalColumns() { return COLS; }
int terminalLines() { return LINES; }
void terminalAttrOn(TerminalAttr attr) { attron(toCurses(attr)); }
void terminalAttrOff(TerminalAttr attr) { attroff(toCurses(attr)); }
bool terminalMove(int x, int y) { return move(y, x) != ERR; }
void terminalAddChar(char ch) { addch(static_cast<unsigned char>(ch)); }
void terminalAddText(const char* text) { addstr(text); }
void terminalRefresh() {
    actOnSuspendRequest();
    if (screenChanged()) {
        refreshNow();
    } else {
        cursorMoveOwed = true;
    }
}
void terminalClear() {
    actOnSuspendRequest();
    wclear(stdscr);
    wrefresh(stdscr);
    cursorMoveOwed = false;
}
int terminalReadKey() {
    nodelay(stdscr, FALSE);
    // The read would refresh the screen first (an owed cursor move
    // included); done here, the checks below stand right before the wait,
    // and a signal that comes after them almost surely finds the read
    // waiting, which it interrupts.
    if (cursorMoveOwed || is_wintouched(stdscr)) refreshNow();
    // A request that came while the game was busy drawing interrupts no
    // read: it is acted on before the wait starts.
    actOnSuspendRequest();
    actOnTerminateRequest();
    // A request the game presses on through (a "-More-") ends the wait.
    if (terminateRequested) return keys::Error;
    // A read fails when a signal interrupts it or when the terminal is gone;
    // the game decides whether the wait goes on.
    for (int failedReads = 1;; ++failedReads) {
        const int key = wgetch(stdscr);
        if (key != ERR) return gameKeyOf(key);
        if (suspendRequested) {
            // Ctrl-Z is no failure of the terminal.
            actOnSuspendRequest();
            failedReads = 0;
            actOnTerminateRequest();
            continue;
        }
        actOnFailedKeyRead(failedReads);
        if (terminateRequested) return keys::Error;
    }
}
int terminalReadKeyNoWait() {
    actOnSuspendRequest();
    cursorMoveOwed = false;
    nodelay(stdscr, TRUE);
    const int key = wgetch(stdscr);
    nodelay(stdscr, FALSE);
    return gameKeyOf(key);
}
int terminalReadKeyAfterEnd() {
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return keys::Error;  // no terminal to wait on
    termios oneKey = saved;
    // Ctrl-C is a key like any other here, so that no signal can leave the
    // terminal without its echo.
    oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    oneKey.c_cc[VMIN] = 1;
    oneKey.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &oneKey);
    unsigned char ch = 0;
    ssize_t got = -1;
    // A signal the game leaves alone lets the wait go on; a terminate or
    // hang-up request ends it, the terminal's modes put back below.
    while (!terminateRequested) {
        got = read(STDIN_FILENO, &ch, 1);
        if (got >= 0 || errno != EINTR) break;
    }
    // Flushing drops the rest of a many-byte key (an arrow), which the shell
    // would otherwise receive.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return got == 1 ? ch : keys::Error;
}
void terminalSetCursor(int visibility) {
    // A cursor shown where it was before its last move would be a wrong one.
    if (visibility != 0) payOwedCursorMove();
    curs_set(visibility);
}
void terminalNoEcho() { noecho(); }
void terminalFlushInput() { flushinp(); }
void terminalKeypad(bool on) {
    keypad(stdscr, on ? TRUE : FALSE);
    if (on) defineKeypadSequences();
}
void terminalBeep() { beep(); }
void terminalSleepMicros(std::uint32_t micros) {
    // The player looks at the screen during a pause: the cursor stands
    // where the game put it.
    actOnSuspendRequest();
    payOwedCursorMove();
    sleepWatchingTerminal(micros);
}

// The curses side of the terminal seam: the only file of the game that
// includes curses.
#include "core/terminal.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
}  // namespace

TerminalWindow* terminalStart() {
    WINDOW* window = initscr();
    // Curses holds a lone Esc for ESCDELAY milliseconds (a second by
    // default) in case a key sequence follows, and every menu would take
    // that long to leave. A terminal sends its sequences in one piece; where
    // it does not (a slow remote link), ESCDELAY set by the player wins.
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    return reinterpret_cast<TerminalWindow*>(window);
}
void terminalEnd() {
    // A second endwin would move the cursor again, over what was written on
    // the restored terminal since.
    if (!isendwin()) endwin();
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
void terminalRefresh() { refresh(); }
void terminalClear() {
    wclear(stdscr);
    wrefresh(stdscr);
}
int terminalReadKey() {
    nodelay(stdscr, FALSE);
    // A request that came while the game was busy drawing interrupts no
    // read: it is acted on before the wait starts.
    actOnTerminateRequest();
    // A request the game presses on through (a "-More-") ends the wait.
    if (terminateRequested) return keys::Error;
    // A read fails when a signal interrupts it or when the terminal is gone;
    // the game decides whether the wait goes on.
    for (int failedReads = 1;; ++failedReads) {
        const int key = wgetch(stdscr);
        if (key != ERR) return key;
        actOnFailedKeyRead(failedReads);
        if (terminateRequested) return keys::Error;
    }
}
int terminalReadKeyNoWait() {
    nodelay(stdscr, TRUE);
    int key = wgetch(stdscr);
    nodelay(stdscr, FALSE);
    return key;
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
void terminalSetCursor(int visibility) { curs_set(visibility); }
void terminalNoEcho() { noecho(); }
void terminalFlushInput() { flushinp(); }
void terminalKeypad(bool on) { keypad(stdscr, on ? TRUE : FALSE); }
void terminalBeep() { beep(); }
void terminalSleepMicros(std::uint32_t micros) { usleep(micros); }

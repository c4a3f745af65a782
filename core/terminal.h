#pragma once
// The one seam between the game and the terminal. The game binary links the
// curses implementation (terminal_curses.cpp); the tests and tools link an
// in-memory screen with scripted keys. Nothing else in the game talks to
// curses.

#include <cstdint>

// An opaque handle for the window returned by the terminal start-up.
struct TerminalWindow;

// A terminal attribute: a colour pair (0 = the terminal's default) and bold.
struct TerminalAttr {
    int pair = 0;
    bool bold = false;
    bool operator==(const TerminalAttr&) const = default;
};

// Key codes of the special keys, as curses reports them.
namespace keys {
constexpr int Down = 258;
constexpr int Up = 259;
constexpr int Left = 260;
constexpr int Right = 261;
constexpr int Home = 262;
constexpr int Backspace = 263;
constexpr int Delete = 330;
constexpr int NextPage = 338;
constexpr int PreviousPage = 339;
constexpr int Enter = 343;
constexpr int A1 = 348;  // keypad upper left
constexpr int A3 = 349;  // keypad upper right
constexpr int B2 = 350;  // keypad centre
constexpr int C1 = 351;  // keypad lower left
constexpr int C3 = 352;  // keypad lower right
constexpr int End = 360;
constexpr int Resize = 410;  // the terminal changed size (no key of the player)
constexpr int Error = -1;  // no key (non-blocking read) or a failed read
constexpr int Escape = 27;  // a plain character, but every menu leaves on it
}  // namespace keys

// Curses colour numbers.
namespace termcolour {
constexpr short Black = 0, Red = 1, Green = 2, Yellow = 3, Blue = 4, Magenta = 5, Cyan = 6, White = 7;
}

// Takes the terminal. A lone Esc is told from the start of a key sequence
// within 25 ms, unless the environment sets ESCDELAY. Ctrl-Z gives the
// terminal back to the shell and stops the game at its next key read,
// refresh or pause; fg paints the whole screen again. A terminal that cannot
// be opened ends the program with status 1, its modes as they were, and one
// line on standard error: "Can't open the terminal: Cannot allocate memory"
// where curses found no memory for it (with the limit to raise, as
// wantOfMemoryText says it), else one that names the type (TERM).
TerminalWindow* terminalStart();
// Restores the terminal; a second call does nothing.
void terminalEnd();
bool terminalHasColours();
void terminalStartColours();
void terminalInitPair(short pair, short foreground, short background);
int terminalColumns();
int terminalLines();
void terminalAttrOn(TerminalAttr attr);
void terminalAttrOff(TerminalAttr attr);
// Moves the cursor of the standard screen; false when (x, y) is off screen.
bool terminalMove(int x, int y);
void terminalAddChar(char ch);
void terminalAddText(const char* text);
// Shows what was drawn since the last refresh. A refresh reaches the
// terminal only when a character on it changes: one that would only move
// the cursor is left to the next refresh that draws, the next key read or
// the next pause, so the game may ask for refreshes freely.
void terminalRefresh();
void terminalClear();
// Blocking read of one key. The game reads keys through readKey
// (core/screen_copy.h), which answers the terminal's size changes itself.
// A terminate request already pending is acted on before the wait
// (actOnTerminateRequest, lifecycle/termination.h). A read that brings no
// key (interrupted by a signal, or failing on a terminal that is gone) is
// handed to actOnFailedKeyRead, which may end the game; otherwise the read
// is tried again.
int terminalReadKey();
// Non-blocking read: keys::Error when no key is waiting.
int terminalReadKeyNoWait();
// Throws away the keys typed but not read yet, so that only a key pressed
// from now on is read next.
void terminalFlushInput();
void terminalSetCursor(int visibility);
void terminalNoEcho();
// With keypad mode on, the numeric keypad reads as its own keys in every
// terminal, whatever the terminal's description names: the digits and signs
// as those characters, its Enter as keys::Enter, and with NumLock off its
// keys as Home, End, Page Up, Page Down and the centre key keys::B2.
void terminalKeypad(bool on);
void terminalBeep();
// A pause of `micros`, the keys typed meanwhile left for the next read. A
// terminate request ends it; so does a terminal that is gone, which sets
// the request as its hang-up signal would, also when no such signal reaches
// the game. Its caller returns, and the next key read acts on the request.
void terminalSleepMicros(std::uint32_t micros);
// After terminalEnd: waits for one key on the terminal in its normal mode,
// without echo and without waiting for a line end; the terminal is left as
// it was. keys::Error when no key came: the terminal is gone, or a terminate
// request came in (terminateRequested, lifecycle/termination.h).
int terminalReadKeyAfterEnd();

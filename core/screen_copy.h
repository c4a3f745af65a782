#pragma once
// The game's own copy of what it has put on its 80x25 screen, and the key
// reads that paint the screen again from it when the terminal changes size.
// Curses drops whatever no longer fits a shrunken window, and the game's
// screens draw only what changes, so without the copy a window shrunk and
// grown again would stay garbled.

#include <string_view>

#include "core/terminal.h"

// Kept in step by the print primitives (core/output.cpp), which write
// through them exactly what they write to the terminal.
// Moves the copy's cursor; false when (x, y) is off the 80x25 screen.
bool copyMove(int x, int y);
// Adds the text at the copy's cursor, wrapping at the right edge as the
// terminal does.
void copyAdd(std::string_view text, TerminalAttr attr);
void copyClear();

// Paints the whole screen again from the copy, with the terminal told to
// repaint everything, cut at the terminal's edges while it is smaller than
// 80x25; the cursor goes back where it was.
void repaintScreen();
// Blocking read of one key. A change of the terminal's size is no key: the
// screen is painted again and the wait goes on.
int readKey();
// Non-blocking read: keys::Error when no key is waiting; a change of size is
// answered as by readKey.
int readKeyNoWait();
// The read of a wait that only lets the player read: keys::Error when a
// terminate request ended it, and the game presses on (waitsPressOn).
int readAcknowledgementKey();
// The waits that only let the player read: they offer no choice, so once a
// terminate request is noted they do not wait (waitsPressOn) and the game
// goes on as though the key had come. Every such wait of the game goes
// through them; a read whose key decides something reads with readKey.
//
// Reads one key, whichever it is ("Press a key").
void waitForAnyKey();
// Reads keys until one of `accepted` comes.
void waitForOneOfKeys(std::string_view accepted);
// Reads keys until the space bar comes.
void waitForSpaceKey();
// Whether the key ends a line or confirms a choice: Return, line feed or
// the keypad's Enter.
inline bool isEnterKey(int key) { return key == '\n' || key == '\r' || key == keys::Enter; }
// The keys that leave a menu or a prompt: 'z', 'Z', Escape and the grave
// accent (which some keyboards send for Escape).
constexpr std::string_view LeaveKeys = "zZ\033`";
// Whether the key is one of the characters of `keys` (no special key is).
inline bool isOneOfKeys(int key, std::string_view keys) {
    return key > 0 && key < 256 && keys.find(static_cast<char>(key)) != std::string_view::npos;
}
inline bool isLeaveKey(int key) { return isOneOfKeys(key, LeaveKeys); }
// Whether the key answers no to a yes-or-no question: 'n', 'N' or Escape,
// which backs out of a question as it leaves a menu.
inline bool isNoKey(int key) { return key == 'n' || key == 'N' || key == keys::Escape; }
// Which keys say yes: a question shown with "(y/n)" takes either case; one
// shown with "(Y/n)", whose yes cannot be taken back, the capital alone.
enum class YesKeys { EitherCase, CapitalOnly };
// Whether keys typed before the read are dropped. Only a question not yet
// refreshed onto the screen may drop them: one that already shows (the
// message lines refresh as they are written) may have its answer typed
// already, and dropping that would leave the player waiting on it.
enum class TypedAhead { Dropped, Kept };
// Answers a yes-or-no question: true for a yes key, false for a no key
// (isNoKey); other keys are ignored. Dropped keys pressed before the
// question showed answer nothing unseen.
bool readYesOrNo(YesKeys yes = YesKeys::EitherCase, TypedAhead typed = TypedAhead::Dropped);

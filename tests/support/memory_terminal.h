#pragma once
// The in-memory terminal that test programs and tools link instead of curses:
// a screen of characters and attributes, a cursor, a refresh count, scripted
// keys and recorded sleeps.
//
// As on the real terminal, a refresh reaches the screen only when some cell
// differs from what the screen shows; one that would only move the cursor
// is left to the next refresh or key read. refreshCount counts the ones
// that reached it, and shownCells is what the screen shows meanwhile.

#include <cstdint>
#include <string>
#include <vector>

#include "core/terminal.h"

namespace memterm {

struct Cell {
    char ch = ' ';
    TerminalAttr attr{};
    bool operator==(const Cell&) const = default;
};

// Clears the whole state and sets the screen size.
void reset(int columns = 80, int lines = 25);
// Whether the terminal claims colour support (true after reset).
void setColourSupport(bool on);

// Keys waiting to be read, in order.
void pushKey(int key);
void pushKeys(const std::string& keys);
// A read that brings no key, as curses reports one that a signal interrupts
// or that fails on a terminal that is gone: pushKey(keys::Error). This one
// raises the signal first, while the read waits, so that the signal's
// handler runs as it would during a real wait.
void pushSignal(int signalNumber);
std::size_t pendingKeys();
// A change of the terminal's size, read as keys::Resize. As with curses, the
// screen takes its new size when the game reads that key, keeping what fits
// of its contents and blank elsewhere.
void pushResize(int columns, int lines);
// How many keys the game has taken from the queue since the last reset
// (waiting and non-waiting reads alike).
std::size_t keysRead();
// How many of them were read after terminalEnd, from the terminal in its
// normal mode.
std::size_t keysReadWhileEnded();
// Each time the game threw away the keys typed ahead (terminalFlushInput),
// as the count of keys read before it. The queue keeps its keys: a scripted
// key stands for one pressed after the screen showed.
const std::vector<std::size_t>& inputFlushes();

// Soak mode, for long runs of scripted random keys. Nothing is added to the
// print log and no sleep is recorded (a long run would pile them up), and a
// waiting read on an empty queue calls keysUsedUp instead of throwing: the
// handler ends the run (it must not return; it typically exits with a status
// of its own). afterKey, when given, is called after each key is taken with
// the new count of keys read. reset() leaves soak mode.
void enterSoakMode(void (*keysUsedUp)(), void (*afterKey)(std::size_t keysRead) = nullptr);

// What a player would see.
std::string rowText(int y);  // the whole row, blanks included
std::string textAt(int x, int y, int length);
char charAt(int x, int y);
TerminalAttr attrAt(int x, int y);
// The game colour value (0..15) shown at a cell: the smallest value whose
// attribute equals the cell's; -1 for the terminal's default attribute.
int colourAt(int x, int y);
// Finds a text on the screen; false when it is nowhere.
bool findText(const std::string& text, int* x = nullptr, int* y = nullptr);
std::string screenText();  // every row, each followed by a line end
// Every cell, row by row: to compare whole screens, colours included.
std::vector<Cell> screenCells();
// The cells as the terminal shows them: as of the last refresh that reached
// it, the last clear or the last key read (a read refreshes the screen
// first). Equal to screenCells when everything drawn has been refreshed.
std::vector<Cell> shownCells();

// Every text and character added to the screen since the last reset, in
// order, with where it started and its attribute: for screens that are
// overwritten before a test can look at them.
struct Print {
    int x;
    int y;
    std::string text;
    TerminalAttr attr;
};
const std::vector<Print>& printLog();
// Whether some print put exactly this text at (x, y) in the colour value.
bool printed(const std::string& text, int x, int y, int colour);

// The terminal's own state.
int cursorX();
int cursorY();
int cursorVisibility();
int refreshCount();  // the refreshes that reached the screen (each clear is one)
bool started();
bool ended();
bool echoOff();
bool keypadOn();
int beeps();
const std::vector<std::uint32_t>& sleeps();
TerminalAttr currentAttr();
// Colour pair definitions: foreground and background of a pair.
std::pair<short, short> pairColours(int pair);
bool coloursStarted();

}  // namespace memterm

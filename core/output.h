#pragma once
// Printing on the terminal: colour values, the print primitives and the
// "@"-letter colour markup.

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/terminal.h"

// Colour values of the game: a colour index 0..15 (text-mode order), with a
// background selector ORed in.
enum ColourIndex : std::uint16_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};
enum BackgroundColour : std::uint16_t {
    OnBlack = 0,
    OnBlue = 16,
    OnGreen = 32,
    OnRed = 64,
    OnLightGrey = 128,
};

// The width of the game's screen; a printed text is cut at its right edge.
constexpr int ScreenColumns = 80;
// The column that centres the text on a row of the screen; a text wider
// than the screen starts at its left edge (and printTextAt cuts it at the
// right one).
inline int centredColumn(const std::string& text) {
    return std::max(0, (ScreenColumns - static_cast<int>(text.size())) / 2);
}

void initColourPairs();
TerminalAttr colourAttribute(std::uint16_t colour);
// The colour index of a markup letter, or -1 when the letter is no colour code.
int markupColour(char letter);

void printTextAt(const std::string& text, int x, int y, std::uint16_t colour);
void printCharAt(char ch, int x, int y, std::uint16_t colour);
void printNumberAt(int value, int x, int y, std::uint16_t colour);
void printMarkupAt(const char* text, int x, int y, std::uint16_t background);

void moveCursor(int x, int y);
void moveCursorToPlayer();
void clearScreen();
void showCursor();
void sleepMs(int milliseconds);
// Shows "Press space. " through the message log and waits for the space bar.
void waitForSpace();
bool endsInS(const char* text);

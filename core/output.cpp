#include "core/output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/animation.h"
#include "core/globals.h"
#include "core/screen_copy.h"
#include "lifecycle/termination.h"

namespace {

struct PairDefinition {
    short foreground;
    short background;
};

// Curses colours of the 29 pairs; entry 0 is unused.
constexpr short K = termcolour::Black, R = termcolour::Red, G = termcolour::Green, Y = termcolour::Yellow,
                B = termcolour::Blue, M = termcolour::Magenta, C = termcolour::Cyan, W = termcolour::White;
const PairDefinition pairTable[30] = {
    {0, 0},
    {K, K}, {B, K}, {G, K}, {C, K}, {R, K}, {M, K}, {Y, K}, {W, K},
    {R, B},
    {B, R}, {G, R}, {C, R}, {M, R}, {Y, R}, {W, R},
    {B, G}, {C, G}, {R, G}, {M, G}, {Y, G}, {W, G},
    {B, W}, {G, W}, {C, W}, {R, W}, {M, W}, {Y, W},
    {K, R}, {K, G},
};

// Pair numbers by background row and foreground colour; 0 is the fallback.
// Foregrounds 8..15 use the pair of their entry with bold.
const int pairByBackground[5][16] = {
    /* black */ {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8},
    /* blue  */ {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0},
    /* green */ {0, 16, 0, 17, 18, 19, 20, 0, 29, 16, 0, 17, 18, 19, 20, 21},
    /* red   */ {0, 10, 11, 12, 0, 13, 14, 15, 28, 10, 11, 12, 0, 13, 14, 15},
    /* grey  */ {0, 22, 23, 24, 25, 26, 27, 0, 0, 22, 23, 24, 25, 26, 27, 0},
};

// A rage turns every print red or light red: one draw per call.
TerminalAttr rageAttribute() {
    int pick = rng.below(2);
    return colourAttribute(pick == 1 ? Red : LightRed);
}

TerminalAttr plainPrintAttribute(std::uint16_t colour) {
    if (player.berserkTurns != 0) return rageAttribute();
    return colourAttribute(colour);
}

// Prints `copied` (what print writes) at (x, y), on the terminal and in the
// game's copy of the screen.
template <typename Print>
void plainPrint(int x, int y, std::uint16_t colour, std::string_view copied, Print print) {
    TerminalAttr attr = plainPrintAttribute(colour);
    if (copyMove(x, y)) copyAdd(copied, attr);
    terminalAttrOn(attr);
    if (terminalMove(x, y)) print();
    terminalAttrOff(attr);
}

// The longest pause there is: a longer one is cut to it.
constexpr std::int64_t LongestPauseMicros = 9999990;
// A pause is slept a slice at a time, with a look at the terminate request
// between slices. The request's signal cuts short the slice it arrives in
// (its handler does not restart the sleep), and so does a terminal that is
// gone (the terminal's sleep watches it); one that comes just before a
// slice begins is seen when that slice ends.
constexpr std::uint32_t PauseSliceMicros = 500000;

void sleepInSlices(std::uint32_t micros) {
    while (micros > 0 && !terminateRequested) {
        const std::uint32_t slice = std::min(micros, PauseSliceMicros);
        terminalSleepMicros(slice);
        micros -= slice;
    }
}

}  // namespace

void initColourPairs() {
    for (short pair = 1; pair <= 29; ++pair) terminalInitPair(pair, pairTable[pair].foreground, pairTable[pair].background);
}

TerminalAttr colourAttribute(std::uint16_t colour) {
    const TerminalAttr fallback{1, false};
    if (colour > 142) return fallback;
    int row;
    switch (colour & 0xF0) {
        case OnBlack: row = 0; break;
        case OnBlue: row = 1; break;
        case OnGreen: row = 2; break;
        case OnRed: row = 3; break;
        case OnLightGrey: row = 4; break;
        default: return fallback;
    }
    int foreground = colour & 0x0F;
    int pair = pairByBackground[row][foreground];
    if (pair == 0) return fallback;
    return TerminalAttr{pair, foreground >= 8};
}

int markupColour(char letter) {
    switch (letter) {
        case 'B': return LightBlue;
        case 'b': return Blue;
        case 'C': return LightCyan;
        case 'c': return Cyan;
        case 'G': return LightGreen;
        case 'g': return Green;
        case 'I': return LightGrey;
        case 'i': return DarkGrey;
        case 'P': return LightMagenta;
        case 'p': return Magenta;
        case 'R': return LightRed;
        case 'r': return Red;
        case 'W': return White;
        case 'y': return Brown;
        case 'Y': return Yellow;
        default: return -1;
    }
}

void printTextAt(const std::string& text, int x, int y, std::uint16_t colour) {
    // A text runs no further than the right edge of its row: the terminal
    // would carry the rest onto the next row, over whatever stands there.
    // Texts read from files (names, causes of death) may be that long.
    std::string shown = text.c_str();
    if (x >= 0 && x < ScreenColumns && shown.size() > static_cast<std::size_t>(ScreenColumns - x))
        shown.resize(static_cast<std::size_t>(ScreenColumns - x));
    plainPrint(x, y, colour, shown, [&] { terminalAddText(shown.c_str()); });
}

void printCharAt(char ch, int x, int y, std::uint16_t colour) {
    plainPrint(x, y, colour, std::string_view(&ch, 1), [&] { terminalAddChar(ch); });
}

void printNumberAt(int value, int x, int y, std::uint16_t colour) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    plainPrint(x, y, colour, buffer, [&] { terminalAddText(buffer); });
}

void printMarkupAt(const char* text, int x, int y, std::uint16_t background) {
    copyMove(x, y);
    terminalMove(x, y);
    terminalRefresh();
    if (text == nullptr || text[0] == '\0' || x >= 79) return;
    int column = x;
    bool attrSet = false;
    TerminalAttr current{};
    auto switchTo = [&](TerminalAttr next) {
        if (attrSet) terminalAttrOff(current);
        current = next;
        attrSet = true;
        terminalAttrOn(current);
    };
    const char* p = text;
    // Column 79 is never written, whatever column the text starts at.
    while (*p != '\0' && column < 79) {
        if (*p != '@') {
            copyAdd(std::string_view(p, 1), attrSet ? current : TerminalAttr{});
            terminalAddChar(*p);
            ++column;
            ++p;
            continue;
        }
        int colour = markupColour(p[1]);
        if (player.berserkTurns != 0) {
            if (background != 0) {
                switchTo(colourAttribute(72));  // dark grey on red
            } else {
                switchTo(rageAttribute());
            }
        } else if (colour >= 0) {
            switchTo(colourAttribute(static_cast<std::uint16_t>(background | colour)));
        }
        // A colour code takes both characters; a lone "@" only itself.
        p += (colour >= 0) ? 2 : 1;
    }
    if (attrSet) terminalAttrOff(current);
}

void moveCursor(int x, int y) {
    copyMove(x, y);
    terminalMove(x, y);
    terminalRefresh();
}

void moveCursorToPlayer() { moveCursor(player.x, player.y); }

void clearScreen() {
    terminalClear();
    copyClear();
    fullRedraw = 1;
}

void showCursor() { terminalSetCursor(1); }

void sleepMs(int milliseconds) {
    // A negative delay (say, from a hand-edited key-bindings file) is no pause.
    // Nor is any pause under a terminate request: the game is on its way out,
    // and a reel or an ending's pause would hold the exit up for seconds.
    if (milliseconds <= 0 || terminateRequested) return;
    if (animationUnderWay()) {
        sleepInSlices(animationPauseMicros(milliseconds));
        return;
    }
    const std::int64_t micros = std::min<std::int64_t>(std::int64_t{milliseconds} * 1000, LongestPauseMicros);
    sleepInSlices(static_cast<std::uint32_t>(micros));
}

void waitForSpace() {
    messageLog.appendWord("Press space. ");
    // No second prompt from the flush: this one already waits for space, and
    // a sleeping player would otherwise see "Press space. " twice.
    messageLog.flush(true);
    waitForSpaceKey();
}

bool endsInS(const char* text) {
    const char* end = text;
    while (*end) ++end;
    while (end > text && end[-1] == ' ') --end;
    return end > text && end[-1] == 's';
}

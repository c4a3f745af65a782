/*
 * Mirrors the text and attributes put on the screen in one grid of cells with a cursor, and
 * repaints the terminal from it. The key reads loop over the terminal's reads and answer each
 * change of size with a repaint, so their callers never see one. The waits and the yes-or-no
 * question are built on those reads, and the waits also give way to a terminate request.
 */
#include "core/screen_copy.h"

#include <algorithm>
#include <string>

#include "lifecycle/termination.h"

namespace {

constexpr int Columns = 80;
constexpr int Lines = 25;

struct CopiedCell {
    char ch = ' ';
    TerminalAttr attr{};
};

struct ScreenCopy {
    CopiedCell cells[Lines][Columns];
    int cursorX = 0;
    int cursorY = 0;
};

ScreenCopy screenCopy;

// Paints one row of the copy, its first `columns` cells, a run of equal
// attributes at a time. Blank runs in the default attribute are skipped:
// the clear before the repaint left them blank.
void repaintRow(int y, int columns) {
    int x = 0;
    while (x < columns) {
        const int start = x;
        const TerminalAttr attr = screenCopy.cells[y][x].attr;
        std::string run;
        while (x < columns && screenCopy.cells[y][x].attr == attr) run += screenCopy.cells[y][x++].ch;
        if (attr == TerminalAttr{} && run.find_first_not_of(' ') == std::string::npos) continue;
        terminalAttrOn(attr);
        if (terminalMove(start, y)) terminalAddText(run.c_str());
        terminalAttrOff(attr);
    }
}

}  // namespace

bool copyMove(int x, int y) {
    if (x < 0 || y < 0 || x >= Columns || y >= Lines) return false;
    screenCopy.cursorX = x;
    screenCopy.cursorY = y;
    return true;
}

void copyAdd(std::string_view text, TerminalAttr attr) {
    // The cursor never leaves the grid, since copyMove refuses positions outside it and the wrap
    // stops at the last cell: after column 79 of row 3 comes column 0 of row 4.
    int& x = screenCopy.cursorX;
    int& y = screenCopy.cursorY;
    for (char ch : text) {
        screenCopy.cells[y][x] = {ch == '\0' ? ' ' : ch, attr};
        if (x < Columns - 1) {
            ++x;
        } else if (y < Lines - 1) {
            x = 0;
            ++y;
        } else {
            return;  // the last cell: the terminal does not scroll, the rest is lost
        }
    }
}

void copyClear() { screenCopy = ScreenCopy{}; }

void repaintScreen() {
    terminalClear();
    const int columns = std::min(Columns, terminalColumns());
    const int lines = std::min(Lines, terminalLines());
    for (int y = 0; y < lines; ++y) repaintRow(y, columns);
    // A cursor beyond a shrunken window has no place to go back to.
    if (screenCopy.cursorX < columns && screenCopy.cursorY < lines) terminalMove(screenCopy.cursorX, screenCopy.cursorY);
    terminalRefresh();
}

int readKey() {
    for (;;) {
        const int key = terminalReadKey();
        if (key != keys::Resize) return key;
        repaintScreen();
    }
}

int readKeyNoWait() {
    for (;;) {
        const int key = terminalReadKeyNoWait();
        if (key != keys::Resize) return key;
        repaintScreen();
    }
}

int readAcknowledgementKey() {
    // Being named, it lasts until the key has been read; a temporary would be gone before the read
    // began.
    const AcknowledgementRead read;
    return readKey();
}

void waitForAnyKey() {
    if (!waitsPressOn()) readAcknowledgementKey();
}

void waitForOneOfKeys(std::string_view accepted) {
    for (;;) {
        // Tested before every read, so a terminate request that cuts one read short ends the wait
        // instead of starting another.
        if (waitsPressOn()) return;
        const int key = readAcknowledgementKey();
        if (isOneOfKeys(key, accepted)) return;
    }
}

void waitForSpaceKey() { waitForOneOfKeys(" "); }

bool readYesOrNo(YesKeys yes, TypedAhead typed) {
    if (typed == TypedAhead::Dropped) terminalFlushInput();
    for (;;) {
        const int key = readKey();
        // Under CapitalOnly a small 'y' is neither yes nor no, and the question waits on.
        if (key == 'Y' || (key == 'y' && yes == YesKeys::EitherCase)) return true;
        if (isNoKey(key)) return false;
    }
}

#include "tests/support/memory_terminal.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <utility>

#include "lifecycle/termination.h"

namespace {

struct State {
    int columns = 80;
    int lines = 25;
    std::vector<memterm::Cell> cells = std::vector<memterm::Cell>(80 * 25);
    // What the terminal shows: the cells as of the last refresh that drew
    // something (or the last key read, which refreshes first, as curses'
    // does). A refresh reaches the terminal only when a cell differs.
    std::vector<memterm::Cell> shown = std::vector<memterm::Cell>(80 * 25);
    // The rows some cell of which changed since the last refresh: only they
    // are compared and copied then, as curses compares only the lines it
    // marked touched.
    std::vector<char> rowsWritten = std::vector<char>(25, 0);
    bool writtenSinceRefresh = false;  // some row is marked
    int cursorX = 0;
    int cursorY = 0;
    int cursorVisibility = 1;
    int refreshCount = 0;
    bool colours = true;
    bool coloursStarted = false;
    bool started = false;
    bool ended = false;
    bool echoOff = false;
    bool keypadOn = false;
    int beeps = 0;
    TerminalAttr attr{};
    std::deque<int> keys;
    std::deque<std::pair<int, int>> resizes;  // the sizes of the pushed keys::Resize, in order
    std::vector<std::uint32_t> sleeps;
    std::pair<short, short> pairs[64]{};
    std::vector<memterm::Print> prints;
    std::size_t keysRead = 0;
    std::size_t keysReadWhileEnded = 0;
    std::vector<std::size_t> flushes;  // keysRead at each flush of the typed keys
    bool soak = false;
    void (*keysUsedUp)() = nullptr;
    void (*afterKey)(std::size_t) = nullptr;
};

State& state() {
    static State s;
    return s;
}

bool onScreen(int x, int y) {
    const State& s = state();
    return x >= 0 && y >= 0 && x < s.columns && y < s.lines;
}

void put(char ch) {
    State& s = state();
    if (!onScreen(s.cursorX, s.cursorY)) return;
    memterm::Cell& cell = s.cells[s.cursorY * s.columns + s.cursorX];
    const memterm::Cell next{ch, s.attr};
    if (cell != next) {
        s.writtenSinceRefresh = true;
        s.rowsWritten[static_cast<std::size_t>(s.cursorY)] = 1;
    }
    cell = next;
    // Like curses: advance, wrapping to the next line at the right edge.
    if (++s.cursorX >= s.columns) {
        s.cursorX = 0;
        if (s.cursorY < s.lines - 1) ++s.cursorY;
    }
}

std::vector<memterm::Cell> resized(const std::vector<memterm::Cell>& old, int oldColumns, int oldLines, int columns,
                                   int lines) {
    std::vector<memterm::Cell> cells(static_cast<std::size_t>(columns * lines));
    for (int y = 0; y < std::min(lines, oldLines); ++y)
        for (int x = 0; x < std::min(columns, oldColumns); ++x) cells[y * columns + x] = old[y * oldColumns + x];
    return cells;
}

void resize(int columns, int lines) {
    State& s = state();
    s.cells = resized(s.cells, s.columns, s.lines, columns, lines);
    s.shown = resized(s.shown, s.columns, s.lines, columns, lines);
    s.columns = columns;
    s.lines = lines;
    s.rowsWritten.assign(static_cast<std::size_t>(lines), 1);
    s.writtenSinceRefresh = true;
    s.cursorX = std::min(s.cursorX, columns - 1);
    s.cursorY = std::min(s.cursorY, lines - 1);
}
// A scripted signal sits in the key queue below this value.
constexpr int SignalBase = -1000;

// Whether a refresh now draws anything; if so the terminal shows the cells
// from now on.
bool refreshReachesScreen() {
    State& s = state();
    if (!s.writtenSinceRefresh) return false;
    s.writtenSinceRefresh = false;
    bool drawn = false;
    const auto columns = static_cast<std::ptrdiff_t>(s.columns);
    for (std::size_t y = 0; y < s.rowsWritten.size(); ++y) {
        if (!s.rowsWritten[y]) continue;
        s.rowsWritten[y] = 0;
        const auto from = s.cells.begin() + static_cast<std::ptrdiff_t>(y) * columns;
        const auto to = s.shown.begin() + static_cast<std::ptrdiff_t>(y) * columns;
        // A row rewritten as it was draws nothing.
        if (std::equal(from, from + columns, to)) continue;
        std::copy(from, from + columns, to);
        drawn = true;
    }
    return drawn;
}

int takeKey() {
    State& s = state();
    int key = s.keys.front();
    s.keys.pop_front();
    if (key == keys::Resize && !s.resizes.empty()) {
        resize(s.resizes.front().first, s.resizes.front().second);
        s.resizes.pop_front();
    }
    ++s.keysRead;
    if (s.ended) ++s.keysReadWhileEnded;
    if (s.afterKey) s.afterKey(s.keysRead);
    if (key <= SignalBase) {
        std::raise(SignalBase - key);
        return keys::Error;
    }
    return key;
}

void logPrint(std::string text) {
    State& s = state();
    if (!s.soak) s.prints.push_back({s.cursorX, s.cursorY, std::move(text), s.attr});
}

}  // namespace

namespace memterm {

void reset(int columns, int lines) {
    state() = State{};
    state().columns = columns;
    state().lines = lines;
    state().cells.assign(static_cast<std::size_t>(columns * lines), Cell{});
    state().shown = state().cells;
    state().rowsWritten.assign(static_cast<std::size_t>(lines), 0);
}

void setColourSupport(bool on) { state().colours = on; }

void pushKey(int key) { state().keys.push_back(key); }
void pushKeys(const std::string& keys) {
    for (unsigned char c : keys) state().keys.push_back(c);
}
void pushResize(int columns, int lines) {
    state().keys.push_back(keys::Resize);
    state().resizes.emplace_back(columns, lines);
}
void pushSignal(int signalNumber) { state().keys.push_back(SignalBase - signalNumber); }
std::size_t pendingKeys() { return state().keys.size(); }
std::size_t keysRead() { return state().keysRead; }
std::size_t keysReadWhileEnded() { return state().keysReadWhileEnded; }
const std::vector<std::size_t>& inputFlushes() { return state().flushes; }

void enterSoakMode(void (*keysUsedUp)(), void (*afterKey)(std::size_t)) {
    State& s = state();
    s.soak = true;
    s.keysUsedUp = keysUsedUp;
    s.afterKey = afterKey;
    s.prints.clear();
    s.prints.shrink_to_fit();
    s.sleeps.clear();
    s.sleeps.shrink_to_fit();
}

std::string rowText(int y) {
    const State& s = state();
    std::string row;
    if (y < 0 || y >= s.lines) return row;
    for (int x = 0; x < s.columns; ++x) row += s.cells[y * s.columns + x].ch;
    return row;
}

std::string textAt(int x, int y, int length) { return rowText(y).substr(static_cast<std::size_t>(x), static_cast<std::size_t>(length)); }

char charAt(int x, int y) { return onScreen(x, y) ? state().cells[y * state().columns + x].ch : '\0'; }

TerminalAttr attrAt(int x, int y) { return onScreen(x, y) ? state().cells[y * state().columns + x].attr : TerminalAttr{}; }

std::string screenText() {
    std::string all;
    for (int y = 0; y < state().lines; ++y) all += rowText(y) + "\n";
    return all;
}

std::vector<Cell> screenCells() { return state().cells; }
std::vector<Cell> shownCells() { return state().shown; }

bool findText(const std::string& text, int* x, int* y) {
    for (int row = 0; row < state().lines; ++row) {
        auto at = rowText(row).find(text);
        if (at != std::string::npos) {
            if (x) *x = static_cast<int>(at);
            if (y) *y = row;
            return true;
        }
    }
    return false;
}

int cursorX() { return state().cursorX; }
int cursorY() { return state().cursorY; }
int cursorVisibility() { return state().cursorVisibility; }
int refreshCount() { return state().refreshCount; }
bool started() { return state().started; }
bool ended() { return state().ended; }
bool echoOff() { return state().echoOff; }
bool keypadOn() { return state().keypadOn; }
int beeps() { return state().beeps; }
const std::vector<std::uint32_t>& sleeps() { return state().sleeps; }
TerminalAttr currentAttr() { return state().attr; }
std::pair<short, short> pairColours(int pair) { return (pair >= 0 && pair < 64) ? state().pairs[pair] : std::pair<short, short>{}; }
bool coloursStarted() { return state().coloursStarted; }
const std::vector<Print>& printLog() { return state().prints; }

bool printed(const std::string& text, int x, int y, int colour) {
    for (const Print& p : state().prints) {
        if (p.x != x || p.y != y || p.text != text) continue;
        int shown = p.attr.pair == 0 ? -1 : (p.attr.pair >= 1 && p.attr.pair <= 8 ? p.attr.pair - 1 + (p.attr.bold ? 8 : 0) : -2);
        if (shown == colour) return true;
    }
    return false;
}

}  // namespace memterm

// The game's colour values in terms of pairs, for colourAt: the same mapping
// as the game's own (its black-background row), rebuilt here so that a test
// can name a colour by its number without going through the code under test.
int memterm::colourAt(int x, int y) {
    TerminalAttr a = attrAt(x, y);
    if (a.pair == 0) return -1;
    if (a.pair >= 1 && a.pair <= 8) return (a.pair - 1) + (a.bold ? 8 : 0);
    return 1000 + a.pair * 2 + (a.bold ? 1 : 0);  // a background pair: compare attrAt instead
}

// ---- the seam ----

TerminalWindow* terminalStart() {
    state().started = true;
    static int window;
    return reinterpret_cast<TerminalWindow*>(&window);
}
void terminalEnd() { state().ended = true; }
bool terminalHasColours() { return state().colours; }
void terminalStartColours() { state().coloursStarted = true; }
void terminalInitPair(short pair, short foreground, short background) {
    if (pair >= 0 && pair < 64) state().pairs[pair] = {foreground, background};
}
int terminalColumns() { return state().columns; }
int terminalLines() { return state().lines; }
void terminalAttrOn(TerminalAttr attr) { state().attr = attr; }
void terminalAttrOff(TerminalAttr attr) {
    // Like curses: switching off a colour pair clears the pair bits whatever
    // pair is on, and bold is cleared only when asked for.
    if (attr.pair != 0) state().attr.pair = 0;
    if (attr.bold) state().attr.bold = false;
}
bool terminalMove(int x, int y) {
    if (!onScreen(x, y)) return false;
    state().cursorX = x;
    state().cursorY = y;
    return true;
}
void terminalAddChar(char ch) {
    logPrint(std::string(1, ch));
    put(ch);
}
void terminalAddText(const char* text) {
    logPrint(text);
    for (; *text; ++text) put(*text);
}
void terminalRefresh() {
    if (refreshReachesScreen()) ++state().refreshCount;
}
void terminalClear() {
    State& s = state();
    for (auto& c : s.cells) c = memterm::Cell{};
    s.shown = s.cells;
    std::fill(s.rowsWritten.begin(), s.rowsWritten.end(), 0);
    s.writtenSinceRefresh = false;
    s.cursorX = s.cursorY = 0;
    ++s.refreshCount;
}
int terminalReadKey() {
    State& s = state();
    // Like the curses read: a request that came before the wait is acted on
    // first, and a read without a key goes to the game, which ends it or
    // lets the wait go on.
    actOnTerminateRequest();
    refreshReachesScreen();
    // A request the game presses on through ends the wait.
    if (terminateRequested) return keys::Error;
    for (int failedReads = 1;; ++failedReads) {
        if (s.keys.empty() && s.soak && s.keysUsedUp) {
            s.keysUsedUp();
            std::abort();  // the handler must end the run
        }
        if (s.keys.empty()) {
            std::fprintf(stderr,
                         "memory terminal: the game waits for a key but the test scripted no more keys\n"
                         "screen:\n%s",
                         memterm::screenText().c_str());
            throw std::runtime_error("the game waits for a key but the test scripted no more keys");
        }
        const int key = takeKey();
        if (key != keys::Error) return key;
        actOnFailedKeyRead(failedReads);
        if (terminateRequested) return keys::Error;
    }
}
int terminalReadKeyNoWait() {
    State& s = state();
    refreshReachesScreen();
    if (s.keys.empty()) return keys::Error;
    return takeKey();
}
int terminalReadKeyAfterEnd() {
    // A key read after the end of curses comes from the terminal in its
    // normal mode; reading one while curses still holds the screen is the
    // fault this read exists to avoid.
    if (!state().ended) throw std::runtime_error("a key was read outside curses while curses still held the terminal");
    // Like the terminal's own read: a terminate request ends the wait.
    if (terminateRequested) return keys::Error;
    if (state().keys.empty()) throw std::runtime_error("the game waits for a key but the test scripted no more keys");
    return takeKey();
}
void terminalSetCursor(int visibility) { state().cursorVisibility = visibility; }
void terminalNoEcho() { state().echoOff = true; }
// A scripted key stands for one typed after the screen showed, so the queue
// keeps its keys; the flush is only recorded.
void terminalFlushInput() {
    if (!state().soak) state().flushes.push_back(state().keysRead);
}
void terminalKeypad(bool on) { state().keypadOn = on; }
void terminalBeep() { ++state().beeps; }
void terminalSleepMicros(std::uint32_t micros) {
    if (!state().soak) state().sleeps.push_back(micros);
}

#pragma once
// What the four layout builders share: carving directions, the random wall
// spot beside open floor, the stairs, rooms with their rare decorations, and
// the work grid in which a builder draws a candidate before it keeps it.

#include <bit>
#include <cstdint>
#include <type_traits>

#include "core/floor.h"
#include "core/player.h"  // DirectionCode: carving uses North, South, West, East


// Written without branches: the builders step along randomly drawn
// directions, which no branch predictor can guess.
inline int stepX(int direction) { return static_cast<int>(direction == East) - static_cast<int>(direction == West); }
inline int stepY(int direction) { return static_cast<int>(direction == South) - static_cast<int>(direction == North); }
inline int reverseOf(int direction) {
    switch (direction) {
        case North: return South;
        case South: return North;
        case West: return East;
        case East: return West;
        default: return 0;
    }
}

struct MapSpot {
    int x = 0;
    int y = 0;
    bool operator==(const MapSpot&) const = default;
};

// Bounds on the builders' random searches. A search that reaches its bound
// gives up and the builder starts the floor again from solid rock; a builder
// that has started one floor floorStarts times gives up on it. The bounds
// lie far above what a normal floor needs; tests lower them.
struct LayoutLimits {
    int searchTries = 1000000;
    int floorStarts = 10000;
    int lastFloorStarts = 0;  // how many starts the last build took
};
extern LayoutLimits layoutLimits;

// The number of '.' cells in the square of the given radius around (x, y);
// cells off the map count as not open.
int countOpenAround(const Floor& floor, int x, int y, int radius);

// Solid rock again: every glyph '#', no marks. A restarted build begins here.
void clearToRock(Floor& floor);

constexpr int LayoutCells = MapWidth * MapHeight;

// An 80 x 19 work grid of characters, column by column like the floor. '#'
// is rock, '.' existing floor, anything else a structure letter. The grid
// also records the cells written since it was last copied from the floor,
// so a candidate can be checked and undone without a whole-grid pass.
struct LayoutGrid {
    char glyphs[LayoutCells];

    // The character at (x, y); '#' off the map.
    char get(int x, int y) const { return onMap(x, y) ? glyphs[x * MapHeight + y] : '#'; }
    // Writes (x, y) when it lies on the map.
    void set(int x, int y, char c);
    // Every cell becomes c.
    void fill(char c);
    // The floor's glyphs, all of them.
    void copyFrom(const Floor& floor);
    // The floor's glyphs again, copying only the cells written since the last
    // copy. Sound only while the floor itself changed at those cells alone.
    void restoreFrom(const Floor& floor);

    // Whether every letter of the grid lies on a recorded cell.
    bool lettersTracked() const { return tracked; }
    int drawnCount() const { return drawnUsed; }
    int drawnIndex(int i) const { return drawn[i]; }

private:
    static constexpr int MaxDrawn = 1024;
    std::int16_t drawn[MaxDrawn];
    int drawnUsed = 0;
    bool tracked = false;
};

// Whether (x, y), with near and wide open cells in its 3 x 3 and 5 x 5
// blocks, is a wall spot a grown-room chain may grow from.
bool isFeatureWallSpot(const Floor& floor, int x, int y, int near, int wide);

// The open ('.') cells of a floor as a bit mask per column, so that a search
// tests a cell or a rectangle in a look-up or two instead of reading the
// floor's large cells. Cells off the map count as not open; the queries may
// look up to Margin cells past the map.
struct OpenCellMasks {
    static constexpr int Margin = 16;

    void read(const Floor& floor);
    // The cell (x, y) has become '.'.
    void open(int x, int y) { columns[x + Margin] |= std::uint64_t{1} << (y + Margin); }
    // The cells of the rectangle read again from the floor, after it changed
    // there; cells off the map are left alone.
    void reread(const Floor& floor, int left, int top, int width, int height);

    bool isOpen(int x, int y) const { return (columns[x + Margin] >> (y + Margin)) & 1; }
    // The open cells of a rectangle of at most 31 columns and 255 cells;
    // none when it is empty. The bits of each column are counted per byte
    // and summed byte by byte (at most 8 a column, so 31 columns fit), then
    // the bytes are added up by one multiply.
    int openInRect(int left, int top, int width, int height) const {
        if (width < 1 || height < 1) return 0;
        std::uint64_t rows = ((std::uint64_t{1} << height) - 1) << (top + Margin);
        std::uint64_t byteSums = 0;
        for (int x = left; x < left + width; ++x) {
            std::uint64_t m = columns[x + Margin] & rows;
            m = m - ((m >> 1) & 0x5555555555555555u);
            m = (m & 0x3333333333333333u) + ((m >> 2) & 0x3333333333333333u);
            byteSums += (m + (m >> 4)) & 0x0f0f0f0f0f0f0f0fu;
        }
        return static_cast<int>((byteSums * 0x0101010101010101u) >> 56);
    }
    // Whether any cell of the rectangle is open.
    bool anyOpenInRect(int left, int top, int width, int height) const {
        if (width < 1 || height < 1) return false;
        std::uint64_t rows = ((std::uint64_t{1} << height) - 1) << (top + Margin);
        std::uint64_t any = 0;
        for (int x = left; x < left + width; ++x) any |= columns[x + Margin];
        return (any & rows) != 0;
    }
    // anyOpenInRect for a rectangle of at most 8 columns, without a loop
    // whose length varies: it reads the 8 columns from left on, which must
    // all lie within the margin.
    bool anyOpenInShortRect(int left, int top, int width, int height) const {
        if (width < 1 || height < 1) return false;
        std::uint64_t rows = ((std::uint64_t{1} << height) - 1) << (top + Margin);
        std::uint64_t any = 0;
        for (int i = 0; i < 8; ++i) any |= columns[left + i + Margin] & (std::uint64_t{0} - (i < width));
        return (any & rows) != 0;
    }
    // The open cells of the whole columns first to last, on the map.
    int openInColumns(int first, int last) const {
        int n = 0;
        for (int x = first; x <= last; ++x) n += std::popcount(columns[x + Margin]);
        return n;
    }
    // No cell open.
    void clear() {
        for (auto& column : columns) column = 0;
    }
    // The open cells of the 3 x 3 block around (x, y): three columns of
    // three bits, each counted from a table of eight nibbles.
    int openAround(int x, int y) const {
        constexpr std::uint32_t bitsInThree = 0x32212110u;
        int shift = y - 1 + Margin;
        auto count = [&](int column) {
            auto three = static_cast<unsigned>((columns[column + Margin] >> shift) & 7u);
            return static_cast<int>((bitsInThree >> (4 * three)) & 15u);
        };
        return count(x - 1) + count(x) + count(x + 1);
    }
    // Whether every cell of the 3 x 3 block around (x, y) is open.
    bool blockOpen(int x, int y) const {
        std::uint64_t rows = std::uint64_t{7} << (y - 1 + Margin);
        return (columns[x - 1 + Margin] & columns[x + Margin] & columns[x + 1 + Margin] & rows) == rows;
    }

private:
    // Bit y + Margin of column x + Margin: whether (x, y) is open.
    std::uint64_t columns[MapWidth + 2 * Margin];
};

// The open ('.') cells of a floor, kept up to date as cells open: how many
// lie in the 3 x 3 and 5 x 5 blocks around every cell, which cells are wall
// spots the builders grow from, and their masks. Cells off the map count as
// not open.
struct OpenCellCounts {
    std::uint8_t near[LayoutCells];
    std::uint8_t wide[LayoutCells];
    // The spot tables below hold cell (x, y) at spotIndex(x, y), behind a
    // first column and row of none that stand for x or y of -1: a search
    // that draws x + 1 and y + 1 looks its draws up without testing them.
    static constexpr int SpotColumn = MapHeight + 1;
    static int spotIndex(int x, int y) { return (x + 1) * SpotColumn + y + 1; }
    // Where a grown-room chain may grow from: '#' with exactly 3 and 5 open
    // cells around.
    std::uint8_t featureSpot[(MapWidth + 1) * SpotColumn];
    // Not open, with at least 3 open cells around (see randomWallBesideFloor).
    std::uint8_t wallBesideFloor[(MapWidth + 1) * SpotColumn];

    OpenCellMasks masks;

    void recount(const Floor& floor);
    // recount for a floor whose cells are all '#' or '.', from the masks
    // alone (already set to its open cells), without reading the floor.
    void recountFromMasks();
    // The cell (x, y) of the floor has just become '.'.
    void opened(const Floor& floor, int x, int y);
};

// Floor::randomWallBesideFloor read from the counts, for a floor whose cells
// are all '#' or '.': the same draws and the same answer. Draws from the
// game's generator, or from the given draws (a LocalDraws of a hot loop).
bool randomWallBesideFloorCounted(const OpenCellCounts& counts, MapSpot& spot);
template <typename Draws>
bool randomWallBesideFloorCounted(const OpenCellCounts& counts, MapSpot& spot, Draws& draws) {
    for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
        int x = draws.below(MapWidth) - 1;
        int y = draws.below(MapHeight) - 1;
        // x or y of -1 finds no spot.
        if (!counts.wallBesideFloor[OpenCellCounts::spotIndex(x, y)]) continue;
        spot = {x, y};
        return true;
    }
    return false;
}

// Whether a grid character is a structure letter.
inline bool isGridLetter(char c) { return c != '#' && c != '.'; }

// One draw below(4): 0 north, 1 south, 2 east, 3 west. Draws from the game's
// generator, or from the given draws (a LocalDraws of a hot loop).
inline int carveDirectionOfDraw(int draw) {
    static constexpr int byDraw[4] = {North, South, East, West};
    return byDraw[draw];
}
template <typename Draws>
int randomCarveDirection(Draws& draws) {
    return carveDirectionOfDraw(draws.below(4));
}
int randomCarveDirection();

// The pillar pattern of a room of that size, written as '#' into the
// floor's cells or into a grid; sizes without a pattern get none.
void addRoomPillarsAlt(Floor& floor, int x, int y, int w, int h);
void addRoomPillars(int x, int y, int w, int h, LayoutGrid& grid);

// A straight line of the letter over the '#' cells from (x, y) on; answers
// the cell length steps from the start (the start when length < 1). The
// grid is a LayoutGrid or anything with its get and set.
template <typename Grid>
MapSpot carveGridLine(int direction, int length, int x, int y, Grid& grid, char letter) {
    if (length < 1) return {x, y};
    int dx = stepX(direction);
    int dy = stepY(direction);
    for (int k = 0; k < length; ++k) {
        int cx = x + k * dx;
        int cy = y + k * dy;
        if (grid.get(cx, cy) == '#' && onMap(cx, cy)) grid.set(cx, cy, letter);
    }
    return {x + length * dx, y + length * dy};
}

// Floor::copyGridToCells, keeping the counts of the floor.
void keepGridLetters(Floor& floor, const LayoutGrid& grid, OpenCellCounts& counts);

// What a build answers: the floor is built, or it must start again. A build
// that gave up and left the floor as solid rock as clearToRock makes it
// (having written nothing, or undone what it wrote) says so, and the floor
// is not cleared again.
enum class BuildOutcome { Built, StartAgain, StartAgainOnRock };

// Runs one build of a floor until it succeeds, starting the floor again from
// solid rock after every failed build, at most layoutLimits.floorStarts times.
// The build answers a bool (true when built) or a BuildOutcome.
template <typename Build>
bool buildWithRestarts(Floor& floor, Build build) {
    bool rock = false;
    for (int start = 1; start <= layoutLimits.floorStarts; ++start) {
        layoutLimits.lastFloorStarts = start;
        if (!rock) clearToRock(floor);
        BuildOutcome outcome;
        if constexpr (std::is_same_v<decltype(build()), bool>) {
            outcome = build() ? BuildOutcome::Built : BuildOutcome::StartAgain;
        } else {
            outcome = build();
        }
        if (outcome == BuildOutcome::Built) return true;
        rock = outcome == BuildOutcome::StartAgainOnRock;
    }
    return false;
}

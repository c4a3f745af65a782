#include "dungeon/region_floor.h"

#include <algorithm>
#include <cstdint>

#include "core/globals.h"
#include "dungeon/floor_layout.h"
#include "dungeon/layout.h"
#include "dungeon/palette.h"

namespace {

bool onFrame(int x, int y) { return (x == 0) | (y == 0) | (x == MapWidth - 1) | (y == MapHeight - 1); }

// The checks of one letter cell: off the frame, no old floor in its 3 x 3
// block, at most 3 cells of the next letter and 2 of the previous one.
bool letterCellFits(const LayoutGrid& grid, int x, int y) {
    if (onFrame(x, y)) return false;
    char letter = grid.get(x, y);
    char next = static_cast<char>(letter + 1);
    char previous = static_cast<char>(letter - 1);
    int nextCount = 0;
    int previousCount = 0;
    for (int cx = x - 1; cx <= x + 1; ++cx) {
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            char c = grid.get(cx, cy);
            if (c == '.') return false;
            if (c == next) ++nextCount;
            if (c == previous) ++previousCount;
        }
    }
    return nextCount <= 3 && previousCount <= 2;
}

// Bits of 80 columns with a margin on each side.
__extension__ typedef unsigned __int128 RowBits;

// The cells whose writing refuses a candidate: on the map, not open, and on
// the frame or beside old floor (a letter there fails the validation). Kept
// as bits per column and per row, so that a corridor or a room is checked in
// a few masks, without a loop whose length is drawn. A candidate stays within
// the margin of the map.
struct RefusingCells {
    static constexpr int Margin = 16;
    // Bit y + Margin of column x + Margin, and bit x + Margin of row y + Margin.
    std::uint64_t columns[MapWidth + 2 * Margin];
    RowBits rows[MapHeight + 2 * Margin];

    void read(const OpenCellCounts& counts) {
        for (auto& column : columns) column = 0;
        for (auto& row : rows) row = 0;
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                bool refusing = (!counts.masks.isOpen(x, y)) & (onFrame(x, y) | (counts.near[x * MapHeight + y] != 0));
                columns[x + Margin] |= std::uint64_t{refusing} << (y + Margin);
                rows[y + Margin] |= RowBits{refusing} << (x + Margin);
            }
        }
    }
    // Whether the line of length cells (at most 12) from (x, y) on holds a
    // refusing cell other than the start.
    bool lineRefuses(int direction, int length, int x, int y, MapSpot start) const {
        int top = y - (length - 1) * (direction == North);
        std::uint64_t inColumn = columns[x + Margin] & (((std::uint64_t{1} << length) - 1) << (top + Margin));
        inColumn &= ~(std::uint64_t{x == start.x} << (start.y + Margin));
        int left = x - (length - 1) * (direction == West);
        RowBits inRow = rows[y + Margin] & (((RowBits{1} << length) - 1) << (left + Margin));
        inRow &= ~(RowBits{y == start.y} << (start.x + Margin));
        auto inRowWords = static_cast<std::uint64_t>(inRow) | static_cast<std::uint64_t>(inRow >> 64);
        std::uint64_t vertical = std::uint64_t{0} - ((direction == North) | (direction == South));
        return ((inColumn & vertical) | (inRowWords & ~vertical)) != 0;
    }
    // Whether the rectangle of at most 6 columns holds a refusing cell other
    // than the start. It reads the 6 columns from left on.
    bool rectRefuses(int left, int top, int width, int height, MapSpot start) const {
        std::uint64_t rowBits = ((std::uint64_t{1} << height) - 1) << (top + Margin);
        std::uint64_t startBit = std::uint64_t{1} << (start.y + Margin);
        std::uint64_t any = 0;
        for (int i = 0; i < 6; ++i) {
            std::uint64_t column = columns[left + i + Margin] & (std::uint64_t{0} - (i < width));
            any |= column & ~(startBit * (left + i == start.x));
        }
        return (any & rowBits) != 0;
    }
};


// Stands in for the work grid while a candidate is drawn only to learn
// whether it could be kept. It writes nothing and shows the floor (letters
// drawn before look like rock, which changes no draw and no letter's being
// a letter). It notes the corridors and the room, and the candidate may
// pass only if none writes a refusing cell; the corridors are looked at only
// for a candidate that ends in a room. Pillars, which may turn letters back
// into rock, end the look: such a candidate is drawn for real.
struct CandidateCheck {
    CandidateCheck(const RefusingCells& refusing, MapSpot start) : refusing(refusing), start(start) {}

    const RefusingCells& refusing;
    MapSpot start;
    bool refused = false;
    bool pillars = false;

    struct Corridor {
        int direction, length, x, y;
    };
    static constexpr int MaxCorridors = 11;  // 'a' to 'k'
    Corridor corridors[MaxCorridors];
    int corridorCount = 0;

    void line(int direction, int length, MapSpot from) {
        corridors[corridorCount++] = {direction, length, from.x, from.y};
    }
    void room(int left, int top, int w, int h, bool patterned) {
        if (!patterned) {
            refused |= refusing.rectRefuses(left, top, w, h, start);
            return;
        }
        // The patterned room: its edges and every other cell inside.
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1;
                if (edge || (i + j) % 2 == 0) refused |= refusing.rectRefuses(left + i, top + j, 1, 1, start);
            }
        }
    }
    // Whether the candidate, drawn whole and ended in a room, may pass.
    bool mayPass() const {
        if (pillars) return true;
        if (refused) return false;
        for (int i = 0; i < corridorCount; ++i) {
            const Corridor& c = corridors[i];
            if (refusing.lineRefuses(c.direction, c.length, c.x, c.y, start)) return false;
        }
        return true;
    }
};

// The builder's drawing operations on either kind of grid.
MapSpot drawLine(int direction, int length, MapSpot from, LayoutGrid& grid, char letter) {
    return carveGridLine(direction, length, from.x, from.y, grid, letter);
}
MapSpot drawLine(int direction, int length, MapSpot from, CandidateCheck& check, char) {
    check.line(direction, length, from);
    return {from.x + length * stepX(direction), from.y + length * stepY(direction)};
}
// A room's cells: all of them, or its edges and every other cell inside,
// written over rock and the previous letter.
void drawRoom(int left, int top, int w, int h, bool patterned, LayoutGrid& grid, char letter) {
    char previous = static_cast<char>(letter - 1);
    auto put = [&](int cx, int cy) {
        char c = grid.get(cx, cy);
        if (onMap(cx, cy) && (c == '#' || c == previous)) grid.set(cx, cy, letter);
    };
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1;
            if (!patterned || edge || (i + j) % 2 == 0) put(left + i, top + j);
        }
    }
}
void drawRoom(int left, int top, int w, int h, bool patterned, CandidateCheck& check, char) {
    check.room(left, top, w, h, patterned);
}
void addPillars(int x, int y, int w, int h, LayoutGrid& grid) { addRoomPillars(x, y, w, h, grid); }
void addPillars(int, int, int, int, CandidateCheck& check) { check.pillars = true; }

// The drawn pairs (length draw, direction draw) of a corridor that fit from
// the spot, as bit 8 * direction draw + length draw: a corridor of length
// draw + 5 must stay two cells off the top and left edges and off rows 18
// and column 79 on, and may not turn back the way it came.
unsigned fittingCorridorDraws(MapSpot spot, int reverse) {
    // The length draws below limit, of 0 to 7. No branches: the spot and
    // the way back were drawn.
    auto shorterThan = [](int limit) {
        unsigned bits = static_cast<unsigned>(std::clamp(limit, 0, 8));
        return (1u << bits) - 1;
    };
    unsigned fitting = shorterThan(spot.y - 6) | shorterThan(13 - spot.y) << 8 | shorterThan(74 - spot.x) << 16 |
                       shorterThan(spot.x - 6) << 24;
    // The way back, by direction code, as the byte of its draw.
    static constexpr unsigned wayBack[8] = {0, 0, 0xffu, 0xffu << 8, 0xffu << 24, 0xffu << 16, 0, 0};
    static_assert(North == 2 && South == 3 && West == 4 && East == 5);
    return fitting & ~wayBack[static_cast<unsigned>(reverse) & 7u];
}

// Floor::digGridCorridor into a LayoutGrid or a CandidateCheck, drawing
// from the generator or from a LocalDraws.
template <typename Grid, typename Draws>
bool digCorridor(Floor& floor, MapSpot& spot, Grid& grid, char letter, Draws& draws) {
    // Which draws fit is known before drawing, so that the one branch taken
    // on the draws is whether they do.
    unsigned fitting = fittingCorridorDraws(spot, reverseOf(floor.generatorScratch));
    for (int triesLeft = layoutLimits.searchTries; triesLeft > 0; --triesLeft) {
        int lengthDraw = draws.below(8);
        int directionDraw = draws.below(4);
        if (((fitting >> (8 * directionDraw + lengthDraw)) & 1u) == 0) continue;
        int direction = carveDirectionOfDraw(directionDraw);
        spot = drawLine(direction, lengthDraw + 5, spot, grid, letter);
        floor.generatorScratch = direction;
        return true;
    }
    return false;
}

// Floor::carveGridRoom into a LayoutGrid or a CandidateCheck. Its pillars
// draw from the generator itself.
template <typename Grid, typename Draws>
bool carveRoomInGrid(Floor& floor, int x, int y, Grid& grid, char letter, Draws& draws) {
    int w = 0;
    int h = 0;
    int offX = 0;
    int offY = 0;
    bool fitted = false;
    for (int tries = 0; tries < layoutLimits.searchTries && !fitted; ++tries) {
        int drawW = draws.below(4);
        int drawH = draws.below(4);
        w = drawW + 3;
        h = drawH + 3;
        offX = 0;
        offY = 0;
        if (floor.generatorScratch == North || floor.generatorScratch == South) {
            offX = draws.below(w);
        } else if (floor.generatorScratch == West || floor.generatorScratch == East) {
            offY = draws.below(h);
        }
        int right = x - offX + w;
        int bottom = y - offY + h;
        fitted = right >= 1 && right <= 78 && bottom >= 1 && bottom <= 17;
    }
    if (!fitted) return false;

    int left = x - offX;
    int top = y - offY;
    int r = draws.below(400);
    if (r == 0 && w > 4 && h > 4) {
        drawRoom(left, top, w, h, true, grid, letter);
        return true;
    }
    int r2 = draws.below(50);
    drawRoom(left, top, w, h, false, grid, letter);
    if (r2 == 0 && w < 6 && h < 6) addPillars(left, top, w, h, grid);
    return true;
}

// Draws one candidate region into the grid from the start spot. False when
// a search gave up; hasRoom tells whether the chain ended in a room. Only a
// CandidateCheck may be drawn with a LocalDraws: a LayoutGrid's pillars
// draw from the generator.
template <typename Grid, typename Draws>
bool drawRegion(Floor& floor, Grid& grid, MapSpot start, bool& hasRoom, Draws& draws) {
    hasRoom = false;
    MapSpot spot = start;
    if (!digCorridor(floor, spot, grid, 'a', draws)) return false;
    for (int k = 0; k <= 9; ++k) {
        char letter = static_cast<char>('b' + k);
        int n = (10 - k) / 2 + 1;
        bool roomNow = (k == 9) & (spot.y <= 13) & (spot.x <= 74);
        if (!roomNow) {
            for (;;) {
                int draw = draws.below(3);
                if ((draw != 0) | (spot.y > 14) | (spot.x > 75)) break;
                if (k > 5) {
                    roomNow = true;
                    break;
                }
                int roomDraw = draws.below(n);
                if (roomDraw == 0) {
                    roomNow = true;
                    break;
                }
            }
        }
        if (roomNow) {
            hasRoom = true;
            return carveRoomInGrid(floor, spot.x, spot.y, grid, letter, draws);
        }
        if (!digCorridor(floor, spot, grid, letter, draws)) return false;
    }
    return true;
}

enum class Search { Found, Exhausted, GaveUp };

// Draws candidates from wall spots beside the floor only to check them (see
// buildRegionFloor), until one may pass: Found leaves the draws where that
// candidate began, to be drawn again into the grid. Exhausted when the
// retries ran out, GaveUp when a search reached its bound.
Search findCandidate(Floor& floor, const OpenCellCounts& counts, const RefusingCells& refusing, int& retries,
                     MapSpot& start, LocalDraws& draws) {
    for (;;) {
        --retries;
        if (!randomWallBesideFloorCounted(counts, start, draws)) return Search::GaveUp;
        LocalDraws::Mark before = draws.mark();
        int scratchBefore = floor.generatorScratch;
        CandidateCheck check(refusing, start);
        bool hasRoom = false;
        bool drawn = drawRegion(floor, check, start, hasRoom, draws);
        if (check.pillars || (drawn && hasRoom && check.mayPass())) {
            draws.rewind(before);
            floor.generatorScratch = scratchBefore;
            return Search::Found;
        }
        if (!drawn) return Search::GaveUp;
        if (retries == 0) return Search::Exhausted;
    }
}

bool buildRegionFloor(Floor& floor) {
    int drawX = rng.below(MapWidth);
    int drawY = rng.below(MapHeight);
    int drawW = rng.below(3);
    int drawH = rng.below(3);
    floor.carveRoom(drawX / 2 + 20, drawY / 2 + 4, drawW + 3, drawH + 3, true);

    // The grid is kept in step with the floor: between candidates the floor
    // changes only where an accepted candidate drew.
    LayoutGrid grid;
    grid.copyFrom(floor);
    OpenCellCounts counts;
    counts.recount(floor);
    RefusingCells refusing;
    refusing.read(counts);
    int retries = RegionRetries;
    for (;;) {
        MapSpot start;
        bool hasRoom = false;
        // Most candidates are refused. A candidate's draws do not depend on
        // what the grid holds, so it is first drawn only to check it, and
        // drawn again from the same generator state into the grid only when
        // it may pass. (Scripted test answers cannot be drawn twice.)
        if (randomAnswersScripted) {
            --retries;
            if (!randomWallBesideFloorCounted(counts, start)) return false;
        } else {
            Search search = drawLocally(
                rng, [&](LocalDraws& draws) { return findCandidate(floor, counts, refusing, retries, start, draws); });
            if (search == Search::GaveUp) return false;
            if (search == Search::Exhausted) break;
        }
        grid.restoreFrom(floor);
        if (!drawRegion(floor, grid, start, hasRoom, rng)) return false;
        if (hasRoom && floor.validateRegionGrid(grid, start.x, start.y)) {
            bool marked = false;
            for (int tries = 0; tries < layoutLimits.searchTries && !marked; ++tries) {
                int x = rng.below(MapWidth);
                int y = rng.below(MapHeight);
                if (grid.get(x, y) != 'a') continue;
                floor.at(x, y).iceblockCandidate = 1;
                marked = true;
            }
            if (!marked) return false;
            keepGridLetters(floor, grid, counts);
            refusing.read(counts);
            retries = RegionRetries;
            continue;
        }
        if (retries == 0) break;
    }

    floor.layout = LayoutRegion;
    floor.sealBorder();
    if (!floor.placeStairs(2)) return false;
    if (!floor.placeStairs(3)) return false;
    floor.placeMarkedIceblocks();
    floor.applyPalette(FloorPalette::Random);
    return true;
}

}  // namespace

bool Floor::generateRegionFloor() {
    return buildWithRestarts(*this, [&] { return buildRegionFloor(*this); });
}

bool Floor::digGridCorridor(MapSpot& spot, LayoutGrid& grid, char letter) {
    return digCorridor(*this, spot, grid, letter, rng);
}

bool Floor::carveGridRoom(int x, int y, LayoutGrid& grid, char letter) {
    return carveRoomInGrid(*this, x, y, grid, letter, rng);
}

bool Floor::validateRegionGrid(const LayoutGrid& grid, int sx, int sy) const {
    // Every letter of a grid copied from the floor lies on a cell drawn since,
    // so only those need looking at; a grid filled otherwise is scanned whole.
    int letterCells = 0;
    int firstLetter = -1;
    auto check = [&](int index) {
        if (!isGridLetter(grid.glyphs[index])) return true;
        if (firstLetter < 0) {
            firstLetter = index;
            letterCells = 1;
        } else if (index != firstLetter) {
            letterCells = 2;
        }
        int x = index / MapHeight;
        int y = index % MapHeight;
        if (x == sx && y == sy) return true;
        return letterCellFits(grid, x, y);
    };
    if (grid.lettersTracked()) {
        for (int i = 0; i < grid.drawnCount(); ++i)
            if (!check(grid.drawnIndex(i))) return false;
    } else {
        for (int index = 0; index < LayoutCells; ++index)
            if (!check(index)) return false;
    }
    return letterCells != 1;
}

void Floor::placeMarkedIceblocks() {
    int n = 1;
    for (int x = 0; x < MapWidth && n < 20; ++x) {
        for (int y = 0; y < MapHeight && n < 20; ++y) {
            Cell& cell = at(x, y);
            if (!cell.iceblockCandidate) continue;
            if (countOpenAround(*this, x, y, 1) != 3) continue;
            if (n == 5 || n == 10 || n == 15) {
                ++n;
                continue;
            }
            if (cell.glyph != '.') continue;
            bool eastWest = glyphOrRock(*this, x - 1, y) == '.' && glyphOrRock(*this, x + 1, y) == '.';
            bool northSouth = glyphOrRock(*this, x, y - 1) == '.' && glyphOrRock(*this, x, y + 1) == '.';
            if (eastWest || northSouth) {
                cell.glyph = '\'';
                ++n;
            }
        }
    }
}

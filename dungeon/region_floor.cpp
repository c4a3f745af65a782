#include "dungeon/region_floor.h"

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

// Stands in for the work grid while a candidate is drawn only to learn
// whether it could be kept. It writes nothing and shows the floor (letters
// drawn before look like rock, which changes no draw and no letter's being
// a letter), and notes a letter the validation must refuse: one on the
// frame or beside old floor, other than the start; after that it looks at
// nothing more. Pillars, which may turn letters back into rock, end the
// look: such a candidate is drawn for real.
struct CandidateCheck {
    const OpenCellCounts& counts;
    MapSpot start;
    bool refused = false;
    bool pillars = false;

    // All without branches, as the cells a candidate reaches are random. A
    // candidate stays within the masks' margin of the map.
    char get(int x, int y) const { return onMap(x, y) & counts.masks.isOpen(x, y) ? '.' : '#'; }
    void set(int x, int y, char) { refused |= refuses(x, y); }
    // Whether writing the map cell (x, y) refuses the candidate.
    bool refuses(int x, int y) const {
        bool notStart = (x != start.x) | (y != start.y);
        return notStart & (onFrame(x, y) | (counts.near[x * MapHeight + y] != 0));
    }
    // set(x, y) on every cell of the line from the spot that carveGridLine
    // would write, a corridor of at most MaxLine cells: a fixed number of
    // steps, so that the random length costs no guessed branch.
    static constexpr int MaxLine = 12;
    void line(int direction, int length, MapSpot from) {
        if (length > MaxLine) {
            carveGridLine(direction, length, from.x, from.y, *this, 'a');
            return;
        }
        int dx = stepX(direction);
        int dy = stepY(direction);
        bool refusing = false;
        for (int k = 0; k < MaxLine; ++k) {
            int x = from.x + k * dx;
            int y = from.y + k * dy;
            bool written = (k < length) & onMap(x, y) & !counts.masks.isOpen(x, y);
            // A cell not written is looked up as (0, 0), and its answer dropped.
            refusing |= written & refuses(x * written, y * written);
        }
        refused |= refusing;
    }
};

// The builder's drawing operations on either kind of grid.
MapSpot drawLine(int direction, int length, MapSpot from, LayoutGrid& grid, char letter) {
    return carveGridLine(direction, length, from.x, from.y, grid, letter);
}
MapSpot drawLine(int direction, int length, MapSpot from, CandidateCheck& check, char) {
    if (length < 1) return from;
    if (!check.refused) check.line(direction, length, from);
    return {from.x + length * stepX(direction), from.y + length * stepY(direction)};
}
bool skipsCells(const LayoutGrid&) { return false; }
bool skipsCells(const CandidateCheck& check) { return check.refused; }
void addPillars(int x, int y, int w, int h, LayoutGrid& grid) { addRoomPillars(x, y, w, h, grid); }
void addPillars(int, int, int, int, CandidateCheck& check) { check.pillars = true; }

// Floor::digGridCorridor into a LayoutGrid or a CandidateCheck, drawing
// from the generator or from a LocalDraws.
template <typename Grid, typename Draws>
bool digCorridor(Floor& floor, MapSpot& spot, Grid& grid, char letter, Draws& draws) {
    int reverse = reverseOf(floor.generatorScratch);
    for (int triesLeft = layoutLimits.searchTries; triesLeft > 0; --triesLeft) {
        int drawLength = draws.below(8);
        int length = drawLength + 5;
        int direction = randomCarveDirection(draws);
        // All four ways tested at once, so that the one branch taken on a
        // drawn direction is whether it fits.
        unsigned safeWays = (1u << North) * (spot.y - length > 1) | (1u << South) * (spot.y + length < 18) |
                            (1u << West) * (spot.x - length > 1) | (1u << East) * (spot.x + length < 79);
        bool fits = ((safeWays >> direction) & 1u) & (direction != reverse);
        if (!fits) continue;
        spot = drawLine(direction, length, spot, grid, letter);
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
    char previous = static_cast<char>(letter - 1);
    auto put = [&](int cx, int cy) {
        char c = grid.get(cx, cy);
        if (onMap(cx, cy) && (c == '#' || c == previous)) grid.set(cx, cy, letter);
    };
    int r = draws.below(400);
    if (r == 0 && w > 4 && h > 4) {
        for (int i = 0; i < w && !skipsCells(grid); ++i) {
            for (int j = 0; j < h; ++j) {
                bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1;
                if (edge || (i + j) % 2 == 0) put(left + i, top + j);
            }
        }
        return true;
    }
    int r2 = draws.below(50);
    for (int i = 0; i < w && !skipsCells(grid); ++i)
        for (int j = 0; j < h; ++j) put(left + i, top + j);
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
Search findCandidate(Floor& floor, const OpenCellCounts& counts, int& retries, MapSpot& start, LocalDraws& draws) {
    for (;;) {
        --retries;
        if (!randomWallBesideFloorCounted(counts, start, draws)) return Search::GaveUp;
        LocalDraws::Mark before = draws.mark();
        int scratchBefore = floor.generatorScratch;
        CandidateCheck check{counts, start};
        bool hasRoom = false;
        bool drawn = drawRegion(floor, check, start, hasRoom, draws);
        if (check.pillars || (drawn && hasRoom && !check.refused)) {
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
                rng, [&](LocalDraws& draws) { return findCandidate(floor, counts, retries, start, draws); });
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

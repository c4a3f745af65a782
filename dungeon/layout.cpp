/*
 * Shared groundwork for the floor builders: counts of open cells, a scratch grid, random searches
 * and room carving. A builder draws letters into a LayoutGrid, keepGridLetters turns them into '.'
 * on the floor, and OpenCellCounts::opened updates masks and counts around each new cell.
 * LayoutGrid::restoreFrom then resets the grid by revisiting only the drawn cells. Grid, floor
 * cells and counts share the index x * MapHeight + y. Whoever changes the floor must bring the
 * counts along, or the counted searches answer for an older floor.
 */
#include "dungeon/layout.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"

// Its searchTries bounds the random searches, which answer false when the tries run out instead of
// looping forever on a floor with no fitting cell.
LayoutLimits layoutLimits;

// The centre cell is counted too, so radius 1 gives at most 9 and radius 2 at most 25.
int countOpenAround(const Floor& floor, int x, int y, int radius) {
    int n = 0;
    for (int cx = x - radius; cx <= x + radius; ++cx)
        for (int cy = y - radius; cy <= y + radius; ++cy)
            if (glyphOrRock(floor, cx, cy) == '.') ++n;
    return n;
}

// Needs exactly 3 open cells in the 3 x 3 block and 5 in the 5 x 5 block. Rock beside a long,
// straight one-cell corridor gives 3 and 5; the middle of a lone 3 x 3 room's side gives 3 and 6
// and is refused.
bool isFeatureWallSpot(const Floor& floor, int x, int y, int near, int wide) {
    // Without branches: the counts change as cells open, which the
    // processor cannot guess.
    return (near == 3) & (wide == 5) & (floor.at(x, y).glyph == '#');
}

namespace {

// The counts of every cell from the masks; rock(x, y) tells the cells that
// are '#'.
template <typename Rock>
void countFromMasks(OpenCellCounts& counts, Rock rock) {
    // The open cells with a margin of two closed ones, then their sums of 3
    // and 5 down each column, then those summed across.
    constexpr int Margin = 2;
    const OpenCellMasks& masks = counts.masks;
    // The closed margin lets cells at the map's edge be summed like the others, without bounds
    // tests.
    std::uint8_t open[MapWidth + 2 * Margin][MapHeight + 2 * Margin] = {};
    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y) open[x + Margin][y + Margin] = masks.isOpen(x, y);
    std::uint8_t down3[MapWidth + 2 * Margin][MapHeight];
    std::uint8_t down5[MapWidth + 2 * Margin][MapHeight];
    for (int i = 0; i < MapWidth + 2 * Margin; ++i) {
        for (int y = 0; y < MapHeight; ++y) {
            const std::uint8_t* column = open[i] + y;  // rows y - 2 .. y + 2
            down3[i][y] = static_cast<std::uint8_t>(column[1] + column[2] + column[3]);
            down5[i][y] = static_cast<std::uint8_t>(down3[i][y] + column[0] + column[4]);
        }
    }
    // Both tables also have entries for an x or y of -1, which the loop below never writes, so
    // they are cleared as a whole first.
    for (auto& spot : counts.featureSpot) spot = 0;
    for (auto& spot : counts.wallBesideFloor) spot = 0;
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            int index = x * MapHeight + y;
            int i = x + Margin;
            // Three column sums of 3 make the 3 x 3 count and five sums of 5 the 5 x 5 count, so
            // each cell costs a few additions rather than 25 lookups.
            std::uint8_t near = static_cast<std::uint8_t>(down3[i - 1][y] + down3[i][y] + down3[i + 1][y]);
            std::uint8_t wide = static_cast<std::uint8_t>(down5[i - 2][y] + down5[i - 1][y] + down5[i][y] +
                                                          down5[i + 1][y] + down5[i + 2][y]);
            counts.near[index] = near;
            counts.wide[index] = wide;
            int spot = OpenCellCounts::spotIndex(x, y);
            counts.featureSpot[spot] = (near == 3) & (wide == 5) & rock(x, y);
            counts.wallBesideFloor[spot] = near >= 3 && !masks.isOpen(x, y);
        }
    }
}

}  // namespace

void OpenCellCounts::recount(const Floor& floor) {
    masks.read(floor);
    countFromMasks(*this, [&](int x, int y) { return floor.at(x, y).glyph == '#'; });
}

// Takes every closed cell for '#', so it fits only a floor made of '#' and '.' alone. With other
// glyphs present, recount must read the floor itself.
void OpenCellCounts::recountFromMasks() {
    countFromMasks(*this, [&](int x, int y) { return !masks.isOpen(x, y); });
}

// The cell must have been closed until now, since a second call would count it twice, and its
// glyph must already be '.', because isFeatureWallSpot reads the floor. Only cells within two
// columns and rows can change: opening (0, 0) touches columns 0 to 2 and rows 0 to 2.
void OpenCellCounts::opened(const Floor& floor, int x, int y) {
    masks.open(x, y);
    // The 5 x 5 block around (x, y), cut to the map.
    int left = std::max(x - 2, 0);
    int right = std::min(x + 2, MapWidth - 1);
    int top = std::max(y - 2, 0);
    int bottom = std::min(y + 2, MapHeight - 1);
    for (int cx = left; cx <= right; ++cx) {
        for (int cy = top; cy <= bottom; ++cy) {
            int index = cx * MapHeight + cy;
            ++wide[index];
            bool besideIt = (cx >= x - 1) & (cx <= x + 1) & (cy >= y - 1) & (cy <= y + 1);
            near[index] = static_cast<std::uint8_t>(near[index] + besideIt);
            featureSpot[spotIndex(cx, cy)] = isFeatureWallSpot(floor, cx, cy, near[index], wide[index]);
            wallBesideFloor[spotIndex(cx, cy)] = (near[index] >= 3) & !masks.isOpen(cx, cy);
        }
    }
}

// Sets or clears the bits of one rectangle and leaves the rest of the masks alone. The near and
// wide counts are not adjusted here.
void OpenCellMasks::reread(const Floor& floor, int left, int top, int width, int height) {
    for (int x = left; x < left + width; ++x) {
        for (int y = top; y < top + height; ++y) {
            if (!onMap(x, y)) continue;
            std::uint64_t bit = std::uint64_t{1} << (y + Margin);
            if (floor.at(x, y).glyph == '.') {
                columns[x + Margin] |= bit;
            } else {
                columns[x + Margin] &= ~bit;
            }
        }
    }
}

void OpenCellMasks::read(const Floor& floor) {
    for (auto& column : columns) column = 0;
    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y)
            if (floor.at(x, y).glyph == '.') open(x, y);
}

void clearToRock(Floor& floor) {
    for (auto& cell : floor.cells) {
        cell.glyph = '#';
        cell.iceblockCandidate = 0;
        cell.wallDrawn = 0;
    }
    floor.generatorScratch = 0;
}

// Each write is logged, a cell drawn twice being logged twice. Once the log is full the grid stops
// being tracked, which makes restoreFrom copy the whole floor.
void LayoutGrid::set(int x, int y, char c) {
    if (!onMap(x, y)) return;
    int index = x * MapHeight + y;
    glyphs[index] = c;
    if (drawnUsed < MaxDrawn) {
        drawn[drawnUsed++] = static_cast<std::int16_t>(index);
    } else {
        tracked = false;
    }
}

// A later restoreFrom resets only drawn cells, so the floor must match the fill wherever nothing
// is drawn. Filling with a letter puts letters in cells the log does not know, hence no tracking.
void LayoutGrid::fill(char c) {
    std::memset(glyphs, c, sizeof glyphs);
    drawnUsed = 0;
    tracked = !isGridLetter(c);
}

void LayoutGrid::copyFrom(const Floor& floor) {
    tracked = true;
    for (int i = 0; i < LayoutCells; ++i) {
        glyphs[i] = floor.cells[i].glyph;
        if (isGridLetter(glyphs[i])) tracked = false;
    }
    drawnUsed = 0;
}

// The short way relies on the undrawn cells still matching the floor. That holds after
// keepGridLetters, as the cells it opens are in the log and are reread here as '.'.
void LayoutGrid::restoreFrom(const Floor& floor) {
    if (!tracked) {
        copyFrom(floor);
        return;
    }
    for (int i = 0; i < drawnUsed; ++i) {
        int index = drawn[i];
        glyphs[index] = floor.cells[index].glyph;
        if (isGridLetter(glyphs[index])) tracked = false;
    }
    drawnUsed = 0;
}

int randomCarveDirection() { return randomCarveDirection(rng); }

namespace {

struct Offset {
    int column;
    int row;
};

// Draws the pillar pattern of a w x h room and hands each pillar's offset
// from the room's top-left cell to put, in the pattern's order.
template <typename Put>
void drawPillarPattern(int w, int h, Put put) {
    auto putAll = [&](std::initializer_list<Offset> offsets) {
        for (Offset o : offsets) put(o.column, o.row);
    };
    if (w == 3 && h == 3) {
        putAll({{1, 1}});
    } else if (w == 3 && h == 4) {
        putAll({{1, 1}, {1, 2}});
    } else if (w == 4 && h == 3) {
        putAll({{1, 1}, {2, 1}});
    } else if (w == 4 && h == 4) {
        // Each inner cell is drawn for on its own and gets a pillar 2 times in 3, so the list's
        // order decides which draw belongs to which cell.
        for (Offset o : {Offset{1, 1}, Offset{2, 2}, Offset{2, 1}, Offset{1, 2}}) {
            int draw = rng.below(3);
            if (draw != 0) put(o.column, o.row);
        }
    } else if (w == 4 && h == 5) {
        // The paired rows come up half the time and the two mirrored zigzags a quarter each; 5 x 4
        // below is the same set with columns and rows swapped.
        int first = rng.below(2);
        if (first == 0) {
            putAll({{1, 1}, {2, 1}, {1, 3}, {2, 3}});
        } else {
            int second = rng.below(2);
            if (second == 0) {
                putAll({{1, 1}, {1, 2}, {2, 2}, {2, 3}});
            } else {
                putAll({{2, 1}, {1, 2}, {2, 2}, {1, 3}});
            }
        }
    } else if (w == 5 && h == 4) {
        int first = rng.below(2);
        if (first == 0) {
            putAll({{1, 1}, {1, 2}, {3, 1}, {3, 2}});
        } else {
            int second = rng.below(2);
            if (second == 0) {
                putAll({{1, 1}, {2, 2}, {2, 1}, {3, 2}});
            } else {
                putAll({{1, 2}, {2, 2}, {2, 1}, {3, 1}});
            }
        }
    } else if (w == 5 && h == 5) {
        int shape = rng.below(6);
        switch (shape) {
            case 0: putAll({{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}}); break;
            case 1: putAll({{1, 1}, {3, 3}, {1, 3}, {3, 1}}); break;
            case 2: putAll({{1, 1}, {1, 2}, {3, 2}, {3, 3}}); break;
            case 3: putAll({{1, 1}, {2, 1}, {2, 3}, {3, 3}}); break;
            case 4: putAll({{1, 1}, {3, 3}, {1, 2}, {1, 3}, {3, 1}, {3, 2}}); break;
            default: putAll({{1, 1}, {3, 3}, {2, 1}, {3, 1}, {1, 3}, {2, 3}}); break;
        }
    }
}

}  // namespace

void addRoomPillarsAlt(Floor& floor, int x, int y, int w, int h) {
    drawPillarPattern(w, h, [&](int column, int row) {
        if (onMap(x + column, y + row)) floor.at(x + column, y + row).glyph = '#';
    });
}

void addRoomPillars(int x, int y, int w, int h, LayoutGrid& grid) {
    drawPillarPattern(w, h, [&](int column, int row) { grid.set(x + column, y + row, '#'); });
}

void keepGridLetters(Floor& floor, const LayoutGrid& grid, OpenCellCounts& counts) {
    if (!grid.lettersTracked()) {
        floor.copyGridToCells(grid);
        counts.recount(floor);
        return;
    }
    // Only the cells drawn since the grid was copied can hold letters.
    for (int i = 0; i < grid.drawnCount(); ++i) {
        int index = grid.drawnIndex(i);
        // Skipping cells already open matters for cells logged twice: the first pass makes them
        // '.', and the second must not reach opened again.
        if (!isGridLetter(grid.glyphs[index]) || floor.cells[index].glyph == '.') continue;
        floor.cells[index].glyph = '.';
        counts.opened(floor, index / MapHeight, index % MapHeight);
    }
}

bool Floor::randomWallBesideFloor(MapSpot& spot) const {
    return drawLocally(rng, [&](auto& draws) {
        for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
            // Gives -1 to MapWidth - 2, so the last column is never picked, nor the last row
            // below. A -1 uses up a try.
            int x = draws.below(MapWidth) - 1;
            int y = draws.below(MapHeight) - 1;
            if (x < 0 || y < 0) continue;
            if (at(x, y).glyph != '#') continue;
            if (countOpenAround(*this, x, y, 1) < 3) continue;
            spot = {x, y};
            return true;
        }
        return false;
    });
}

bool randomWallBesideFloorCounted(const OpenCellCounts& counts, MapSpot& spot) {
    return drawLocally(rng, [&](auto& draws) { return randomWallBesideFloorCounted(counts, spot, draws); });
}

bool Floor::placeStairs(int which) {
    return drawLocally(rng, [&](auto& draws) {
        for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
            int x = draws.below(MapWidth) - 1;
            int y = draws.below(MapHeight) - 1;
            if (x < 0 || y < 0) continue;
            if (at(x, y).glyph != '.') continue;
            // The cell itself is among the 9 counted, so at most one of its eight neighbours may
            // be closed.
            if (countOpenAround(*this, x, y, 1) < 8) continue;
            // Needs '<' on the floor already, so which 2 must be placed before 3. With '<' at
            // column 20 in the same row, column 23 is refused and 24 allowed.
            if (which == 3) {
                bool upStairsNear = false;
                for (int cx = x - 3; cx <= x + 3; ++cx)
                    for (int cy = y - 3; cy <= y + 3; ++cy)
                        if (glyphOrRock(*this, cx, cy) == '<') upStairsNear = true;
                if (upStairsNear) continue;
            }
            at(x, y).glyph = which == 2 ? '<' : '>';
            return true;
        }
        return false;
    });
}

void Floor::carveRoom(int x, int y, int w, int h, bool plain) {
    auto put = [&](int cx, int cy, char c) {
        if (onMap(cx, cy)) at(cx, cy).glyph = c;
    };
    int r = rng.below(400);
    // One room in 400, if not plain and at least 5 x 5, gets iceblocks on alternate inner cells. A
    // 5 x 5 room gets five: its centre and the four inner cells diagonal to it.
    if (r == 0 && !plain && w > 4 && h > 4) {
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1;
                put(x + i, y + j, edge || (i + j) % 2 != 0 ? '.' : '\'');
            }
        }
        return;
    }
    int r2 = rng.below(50);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) put(x + i, y + j, '.');
    // Pillars come after the carving, which would otherwise overwrite them with '.'. The plain
    // flag does not prevent them.
    if (r2 == 0 && w <= 5 && h <= 5) addRoomPillarsAlt(*this, x, y, w, h);
}

// Only letters carry over: a '#' drawn into the grid leaves the floor's cell as it was. The caller
// has to recount afterwards, as keepGridLetters does.
void Floor::copyGridToCells(const LayoutGrid& grid) {
    for (int i = 0; i < LayoutCells; ++i)
        if (isGridLetter(grid.glyphs[i])) cells[i].glyph = '.';
}

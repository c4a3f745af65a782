/*
 * Grows a floor from one room by branching: findBranchSpot picks a wall spot, growCorridorFromWall
 * digs from it and placeRoomAtCorridorEnd closes the corridor, until the attempts are used up. The
 * corridor's end travels in spot and its direction in floor.generatorScratch, so placing a room
 * relies on the corridor dug just before it. OpenCellMasks mirrors the floor's '.' cells for quick
 * solidity tests and has to be reread wherever something is carved. Stairs, iceblocks and colours
 * follow once the digging is done.
 */
#include "dungeon/rooms_and_corridors.h"

#include <algorithm>

#include "core/globals.h"
#include "dungeon/floor_layout.h"
#include "dungeon/layout.h"
#include "dungeon/palette.h"

namespace {

// The number of '#' cells in the 3 x 3 block around (x, y), cells off the
// map skipped.
int countWallsAround(const Floor& floor, int x, int y) {
    int n = 0;
    for (int cx = x - 1; cx <= x + 1; ++cx)
        for (int cy = y - 1; cy <= y + 1; ++cy)
            if (onMap(cx, cy) && floor.at(cx, cy).glyph == '#') ++n;
    return n;
}

// The number of '.' cells in the rectangle, or -1 when it does not lie
// within columns 1..79 and rows 1..18.
int countOpenInArea(const OpenCellMasks& open, int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > MapWidth - 1 || bottom > MapHeight - 1) return -1;
    return open.openInRect(left, top, right - left + 1, bottom - top + 1);
}

// Floor::rectIsSolid from the masks: no '.' cell, and every cell within
// columns 1..79 and rows 1..18.
bool rectIsSolidMasked(const OpenCellMasks& open, int x, int y, int w, int h) {
    if (w < 1 || h < 1) return true;
    if (x <= 0 || y <= 0 || x + w > MapWidth || y + h > MapHeight) return false;
    return !open.anyOpenInRect(x, y, w, h);
}

// The builder's operations read the floor's open cells from masks kept
// beside it; the Floor members of the same names read fresh masks.

template <typename Draws>
bool countRoomFitsAround(const OpenCellMasks& open, int x, int y, int from, Draws& draws) {
    // The side the corridor would arrive from is not counted: for one heading South, the north
    // side is left out.
    int skipped = reverseOf(from);
    int fits = 0;
    if (skipped != South && y + 4 < 18 && rectIsSolidMasked(open, x - 1, y, 3, 4)) ++fits;
    if (skipped != North && y - 4 > 1 && rectIsSolidMasked(open, x - 1, y - 4, 3, 4)) ++fits;
    if (skipped != West && x - 4 > 1 && rectIsSolidMasked(open, x - 4, y - 1, 4, 3)) ++fits;
    if (skipped != East && x + 4 < 79 && rectIsSolidMasked(open, x, y - 1, 4, 3)) ++fits;
    // Drawn whatever the count is. One time in ten a single free side is enough, otherwise two are
    // needed.
    int draw = draws.below(10);
    return draw == 0 ? fits >= 1 : fits >= 2;
}

template <typename Draws>
bool tryRoomsAround(const OpenCellMasks& open, int x, int y, Draws& draws) {
    // Every direction is tried, each with its own draw, before answering.
    bool any = false;
    // The strip, three wide and six long, is tested first, so a blocked direction uses no draw.
    // The count is then made at the strip's far end, six cells from the wall spot.
    if (y + 6 <= 17 && rectIsSolidMasked(open, x - 1, y, 3, 6) && countRoomFitsAround(open, x, y + 6, South, draws))
        any = true;
    if (y - 6 >= 2 && rectIsSolidMasked(open, x - 1, y - 6, 3, 6) && countRoomFitsAround(open, x, y - 6, North, draws))
        any = true;
    if (x + 6 <= 78 && rectIsSolidMasked(open, x, y - 1, 6, 3) && countRoomFitsAround(open, x + 6, y, East, draws))
        any = true;
    if (x - 6 >= 2 && rectIsSolidMasked(open, x - 6, y - 1, 6, 3) && countRoomFitsAround(open, x - 6, y, West, draws))
        any = true;
    return any;
}

// Searches the wall spot of one branch. Every spot found from the sixth on
// also counts as an attempt; false when the search gave up.
bool findBranchSpot(const Floor& floor, const OpenCellMasks& open, int attempts, int& attempt, MapSpot& spot) {
    return drawLocally(rng, [&](auto& draws) {
        int found = 0;
        for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
            // Gives -1 to 78, so the last column is never picked, and -1 is thrown away on the
            // next line but one. Rows work the same way.
            int x = draws.below(MapWidth) - 1;
            int y = draws.below(MapHeight) - 1;
            if (x < 0 || y < 0) continue;
            // Three open neighbours mean the spot lies flat against open floor; a wall cell
            // touching a room only at its corner has fewer.
            if (open.isOpen(x, y) || open.openAround(x, y) < 3) continue;
            if (floor.at(x, y).glyph != '#') continue;
            ++found;
            if (found >= 6) ++attempt;
            spot = {x, y};
            // With the attempts used up, the spot is returned without looking around it, and the
            // caller still tries one corridor there. For attempts = 10 and attempt = 8, the sixth
            // spot makes 9 and the seventh makes 10, which ends the search.
            if (attempt >= attempts) return true;
            if (tryRoomsAround(open, x, y, draws)) return true;
        }
        return false;
    });
}

// Digs a corridor of nominal length 4 to 8 in a drawn direction if a strip three wide is solid. On
// failure spot and generatorScratch are untouched, so the caller may simply try again from the
// same place; on success they hold the new end and direction.
bool growCorridorFromWall(Floor& floor, OpenCellMasks& open, MapSpot& spot) {
    int drawLength = rng.below(5);
    int length = drawLength + 4;
    int direction = randomCarveDirection();
    int x = spot.x;
    int y = spot.y;
    bool free = false;
    switch (direction) {
        case North: free = y - length >= 2 && rectIsSolidMasked(open, x - 1, y - length, 3, length); break;
        case South: free = y + length <= 17 && rectIsSolidMasked(open, x - 1, y, 3, length); break;
        case East: free = x + length <= 78 && rectIsSolidMasked(open, x, y - 1, length, 3); break;
        default: free = x - length >= 2 && rectIsSolidMasked(open, x - length, y - 1, length, 3); break;
    }
    if (!free) return false;
    MapSpot start = spot;
    spot = floor.carveCorridor(direction, length, spot);
    floor.generatorScratch = direction;
    // The cells carved lie on the line from the start to the end.
    int left = std::min(start.x, spot.x);
    int top = std::min(start.y, spot.y);
    // The masks must follow the carving, or later solidity tests would still see rock here. One
    // side of this rectangle is always a single cell, as the corridor is straight.
    open.reread(floor, left, top, std::abs(spot.x - start.x) + 1, std::abs(spot.y - start.y) + 1);
    return true;
}

// Slides the room sideways by a drawn offset so that the corridor meets it anywhere along its
// edge, then shrinks it until it fits or becomes too small.
bool placeRoomAtCorridorEnd(Floor& floor, OpenCellMasks& open, int x, int y, int w, int h) {
    int d = floor.generatorScratch;
    int offX = 0;
    int offY = 0;
    int left = x;
    int top = y;
    if (d == West || d == East) {
        offY = rng.below(h);
        top = y - offY;
    } else if (d == North || d == South) {
        offX = rng.below(w);
        left = x - offX;
    }
    // Pushing the room back onto the map keeps offY as the corridor's row within it: y = 3 with
    // offY = 5 gives top = -2, so offY becomes 2 and top 1, and 1 + 2 is 3 again.
    if (top < 1) {
        offY = top + offY - 1;
        top = 1;
    }
    if (left < 1) {
        offX = left + offX - 1;
        left = 1;
    }
    if (top >= 16) top -= 2;
    if (left >= 77) left -= 2;

    // The room lies beyond a corridor that ran south or east; it covers
    // the last cells of one that ran north or west.
    bool beyondEnd = d == South || d == East;
    for (;;) {
        // The area reaches one cell past the room at the left and top and two at the right and
        // bottom: a 3 x 3 room at (10, 5) is tested over columns 9 to 14 and rows 4 to 9. An area
        // off the map counts as -1 and does not fit.
        int count = countOpenInArea(open, left - 1, top - 1, left + w + 1, top + h + 1);
        bool fits = count >= 0 && (beyondEnd ? count < 2 : count <= std::max(w + 3, h + 3));
        if (fits) {
            floor.carveRoom(left, top, w, h, false);
            open.reread(floor, left, top, w, h);
            return true;
        }
        int shrink = rng.below(12);
        if (shrink <= 3) {
            w -= 1;
        } else if (shrink <= 7) {
            h -= 1;
        } else {
            w -= 1;
            h -= 1;
        }
        // The offsets must stay inside the shrunken room so that it still meets the corridor. A
        // room drawn 3 wide or high has to fit at once, because any shrinking ends here.
        if (w <= offX || h <= offY || w < 4 || h < 4) return false;
    }
}

bool buildRoomsAndCorridors(Floor& floor, int attempts) {
    int drawX = rng.below(MapWidth);
    int drawY = rng.below(MapHeight);
    int drawW = rng.below(3);
    int drawH = rng.below(3);
    floor.carveRoom(drawX / 2 + 20, drawY / 2 + 4, drawW + 3, drawH + 3, false);

    if (attempts > 0) {
        OpenCellMasks open;
        // Read after the first room is carved, since the branch search needs its open cells to
        // find a wall.
        open.read(floor);
        int quarter = attempts / 4;
        int attempt = 0;
        while (attempt < attempts) {
            MapSpot spot;
            if (!findBranchSpot(floor, open, attempts, attempt, spot)) return false;
            if (growCorridorFromWall(floor, open, spot)) {
                int extra = rng.below(quarter);
                // The result is ignored: if this second corridor fails, spot still holds the end
                // of the first and the room goes there.
                if (extra == 0) growCorridorFromWall(floor, open, spot);
                // Every corridor grown here carves new floor, so this ends.
                for (;;) {
                    int roomW = rng.below(4);
                    int roomH = rng.below(4);
                    if (placeRoomAtCorridorEnd(floor, open, spot.x, spot.y, roomW + 3, roomH + 3)) break;
                    bool grown = false;
                    for (int t = 0; t < 4 && !grown; ++t) grown = growCorridorFromWall(floor, open, spot);
                    // After four failed corridors the branch is left as a dead end without a room.
                    if (!grown) break;
                }
            }
            ++attempt;
        }
    }

    floor.layout = LayoutRoomsAndCorridors;
    floor.sealBorder();
    if (!floor.placeStairs(2)) return false;
    if (!floor.placeStairs(3)) return false;
    placeCorridorIceblocks(floor);
    floor.applyPalette(FloorPalette::Random);
    return true;
}

}  // namespace

bool Floor::generateRoomsAndCorridors(int attempts) {
    return buildWithRestarts(*this, [&] { return buildRoomsAndCorridors(*this, attempts); });
}

void placeCorridorIceblocks(Floor& floor) {
    int n = 1;
    for (int x = 0; x < MapWidth && n < 40; ++x) {
        for (int y = 0; y < MapHeight && n < 40; ++y) {
            Cell& cell = floor.at(x, y);
            if (!cell.iceblockCandidate) continue;
            // Six walls leave three other cells in the block, as in the middle of a straight
            // corridor one cell wide. Marks that later digging has opened up are passed over.
            if (countWallsAround(floor, x, y) != 6) continue;
            // Every other fitting cell gets an iceblock, starting with the first; the limit of 40
            // on n allows at most 20.
            if (n % 2 == 1) cell.glyph = '\'';
            ++n;
        }
    }
}

namespace {

OpenCellMasks openCellsOf(const Floor& floor) {
    OpenCellMasks open;
    open.read(floor);
    return open;
}

}  // namespace

bool Floor::growCorridorFromWall(MapSpot& spot) {
    OpenCellMasks open = openCellsOf(*this);
    // The :: is needed, as the plain name would find this member. The masks are a local copy,
    // dropped on return.
    return ::growCorridorFromWall(*this, open, spot);
}

MapSpot Floor::carveCorridor(int direction, int length, MapSpot start) {
    if (length < 0) return start;
    int dx = stepX(direction);
    int dy = stepY(direction);
    // The two sides of a cell, across the direction.
    int sideX = dy != 0 ? 1 : 0;
    int sideY = dx != 0 ? 1 : 0;
    auto cellAt = [&](int k) { return MapSpot{start.x + k * dx, start.y + k * dy}; };
    auto clearMark = [&](MapSpot c) {
        if (onMap(c.x, c.y)) at(c.x, c.y).iceblockCandidate = 0;
    };
    auto carve = [&](MapSpot c) {
        if (onMap(c.x, c.y)) at(c.x, c.y).glyph = '.';
    };
    bool marked = false;
    for (int k = 0;; ++k) {
        MapSpot current = cellAt(k);
        MapSpot ahead = cellAt(k + 1);
        bool aheadOpen = glyphOrRock(*this, ahead.x, ahead.y) == '.';
        bool sideOpen1 = glyphOrRock(*this, ahead.x - sideX, ahead.y - sideY) == '.';
        bool sideOpen2 = glyphOrRock(*this, ahead.x + sideX, ahead.y + sideY) == '.';
        // Open floor ahead is joined only when it is three cells across; otherwise the corridor
        // stops with the current cell uncarved.
        if (aheadOpen) {
            if (sideOpen1 && sideOpen2) {
                carve(current);
                return ahead;
            }
            // The previous step may have marked this cell as its cell ahead; since it stays
            // uncarved, the mark is removed.
            clearMark(current);
            return current;
        }
        if (sideOpen1 || sideOpen2) {
            clearMark(current);
            return current;
        }
        carve(current);
        // At most one mark per corridor, placed on the cell ahead. For length 4, k is 1 or 2, so
        // it falls on cell 2 or 3 from the start.
        if (k >= 1 && k <= length - 2 && !marked) {
            int draw = rng.below(100);
            if (draw != 0) {
                if (onMap(ahead.x, ahead.y)) at(ahead.x, ahead.y).iceblockCandidate = 1;
                marked = true;
            }
        }
        // Cells 0 to length are carved and the next one is returned uncarved: length 4 going South
        // from row 5 opens rows 5 to 9 and returns row 10.
        if (k == length) return ahead;
    }
}

bool Floor::placeRoomAtCorridorEnd(int x, int y, int w, int h) {
    OpenCellMasks open = openCellsOf(*this);
    return ::placeRoomAtCorridorEnd(*this, open, x, y, w, h);
}

bool Floor::tryRoomsAround(int x, int y) const { return ::tryRoomsAround(openCellsOf(*this), x, y, rng); }

bool Floor::countRoomFitsAround(int x, int y, int from) const {
    return ::countRoomFitsAround(openCellsOf(*this), x, y, from, rng);
}

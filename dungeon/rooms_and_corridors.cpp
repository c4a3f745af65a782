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
int countOpenInArea(const Floor& floor, int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > MapWidth - 1 || bottom > MapHeight - 1) return -1;
    int n = 0;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (floor.at(x, y).glyph == '.') ++n;
    return n;
}

// Searches the wall spot of one branch. Every spot found from the sixth on
// also counts as an attempt; false when the search gave up.
bool findBranchSpot(const Floor& floor, int attempts, int& attempt, MapSpot& spot) {
    int found = 0;
    for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
        int x = rng.below(MapWidth) - 1;
        int y = rng.below(MapHeight) - 1;
        if (x < 0 || y < 0) continue;
        if (floor.at(x, y).glyph != '#') continue;
        if (countOpenAround(floor, x, y, 1) < 3) continue;
        ++found;
        if (found >= 6) ++attempt;
        spot = {x, y};
        if (attempt >= attempts) return true;
        if (floor.tryRoomsAround(x, y)) return true;
    }
    return false;
}

bool buildRoomsAndCorridors(Floor& floor, int attempts) {
    int drawX = rng.below(MapWidth);
    int drawY = rng.below(MapHeight);
    int drawW = rng.below(3);
    int drawH = rng.below(3);
    floor.carveRoom(drawX / 2 + 20, drawY / 2 + 4, drawW + 3, drawH + 3, false);

    if (attempts > 0) {
        int quarter = attempts / 4;
        int attempt = 0;
        while (attempt < attempts) {
            MapSpot spot;
            if (!findBranchSpot(floor, attempts, attempt, spot)) return false;
            if (floor.growCorridorFromWall(spot)) {
                int extra = rng.below(quarter);
                if (extra == 0) floor.growCorridorFromWall(spot);
                // Every corridor grown here carves new floor, so this ends.
                for (;;) {
                    int roomW = rng.below(4);
                    int roomH = rng.below(4);
                    if (floor.placeRoomAtCorridorEnd(spot.x, spot.y, roomW + 3, roomH + 3)) break;
                    bool grown = false;
                    for (int t = 0; t < 4 && !grown; ++t) grown = floor.growCorridorFromWall(spot);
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
            if (countWallsAround(floor, x, y) != 6) continue;
            if (n % 2 == 1) cell.glyph = '\'';
            ++n;
        }
    }
}

bool Floor::growCorridorFromWall(MapSpot& spot) {
    int drawLength = rng.below(5);
    int length = drawLength + 4;
    int direction = randomCarveDirection();
    int x = spot.x;
    int y = spot.y;
    bool free = false;
    switch (direction) {
        case North: free = y - length >= 2 && rectIsSolid(x - 1, y - length, 3, length); break;
        case South: free = y + length <= 17 && rectIsSolid(x - 1, y, 3, length); break;
        case East: free = x + length <= 78 && rectIsSolid(x, y - 1, length, 3); break;
        default: free = x - length >= 2 && rectIsSolid(x - length, y - 1, length, 3); break;
    }
    if (!free) return false;
    spot = carveCorridor(direction, length, spot);
    generatorScratch = direction;
    return true;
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
        if (aheadOpen) {
            if (sideOpen1 && sideOpen2) {
                carve(current);
                return ahead;
            }
            clearMark(current);
            return current;
        }
        if (sideOpen1 || sideOpen2) {
            clearMark(current);
            return current;
        }
        carve(current);
        if (k >= 1 && k <= length - 2 && !marked) {
            int draw = rng.below(100);
            if (draw != 0) {
                if (onMap(ahead.x, ahead.y)) at(ahead.x, ahead.y).iceblockCandidate = 1;
                marked = true;
            }
        }
        if (k == length) return ahead;
    }
}

bool Floor::placeRoomAtCorridorEnd(int x, int y, int w, int h) {
    int d = generatorScratch;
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

    // The room lies beyond a corridor that ran south or east; it covers the
    // last cells of one that ran north or west.
    bool beyondEnd = d == South || d == East;
    for (;;) {
        int open = countOpenInArea(*this, left - 1, top - 1, left + w + 1, top + h + 1);
        bool fits = open >= 0 && (beyondEnd ? open < 2 : open <= std::max(w + 3, h + 3));
        if (fits) {
            carveRoom(left, top, w, h, false);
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
        if (w <= offX || h <= offY || w < 4 || h < 4) return false;
    }
}

bool Floor::tryRoomsAround(int x, int y) const {
    // Every direction is tried, each with its own draw, before answering.
    bool any = false;
    if (y + 6 <= 17 && rectIsSolid(x - 1, y, 3, 6) && countRoomFitsAround(x, y + 6, South)) any = true;
    if (y - 6 >= 2 && rectIsSolid(x - 1, y - 6, 3, 6) && countRoomFitsAround(x, y - 6, North)) any = true;
    if (x + 6 <= 78 && rectIsSolid(x, y - 1, 6, 3) && countRoomFitsAround(x + 6, y, East)) any = true;
    if (x - 6 >= 2 && rectIsSolid(x - 6, y - 1, 6, 3) && countRoomFitsAround(x - 6, y, West)) any = true;
    return any;
}

bool Floor::countRoomFitsAround(int x, int y, int from) const {
    int skipped = reverseOf(from);
    int fits = 0;
    if (skipped != South && y + 4 < 18 && rectIsSolid(x - 1, y, 3, 4)) ++fits;
    if (skipped != North && y - 4 > 1 && rectIsSolid(x - 1, y - 4, 3, 4)) ++fits;
    if (skipped != West && x - 4 > 1 && rectIsSolid(x - 4, y - 1, 4, 3)) ++fits;
    if (skipped != East && x + 4 < 79 && rectIsSolid(x, y - 1, 4, 3)) ++fits;
    int draw = rng.below(10);
    return draw == 0 ? fits >= 1 : fits >= 2;
}

#include "dungeon/region_floor.h"

#include "core/globals.h"
#include "dungeon/floor_layout.h"
#include "dungeon/layout.h"
#include "dungeon/palette.h"

namespace {

bool onFrame(int x, int y) { return x == 0 || y == 0 || x == MapWidth - 1 || y == MapHeight - 1; }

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

// Draws one candidate region into the grid from the start spot. False when
// a search gave up; hasRoom tells whether the chain ended in a room.
bool drawRegion(Floor& floor, LayoutGrid& grid, MapSpot start, bool& hasRoom) {
    hasRoom = false;
    MapSpot spot = start;
    if (!floor.digGridCorridor(spot, grid, 'a')) return false;
    for (int k = 0; k <= 9; ++k) {
        char letter = static_cast<char>('b' + k);
        int n = (10 - k) / 2 + 1;
        bool roomNow = k == 9 && spot.y <= 13 && spot.x <= 74;
        if (!roomNow) {
            for (;;) {
                int draw = rng.below(3);
                if (draw != 0 || spot.y > 14 || spot.x > 75) break;
                if (k > 5) {
                    roomNow = true;
                    break;
                }
                int roomDraw = rng.below(n);
                if (roomDraw == 0) {
                    roomNow = true;
                    break;
                }
            }
        }
        if (roomNow) {
            hasRoom = true;
            return floor.carveGridRoom(spot.x, spot.y, grid, letter);
        }
        if (!floor.digGridCorridor(spot, grid, letter)) return false;
    }
    return true;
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
    int retries = RegionRetries;
    for (;;) {
        --retries;
        grid.restoreFrom(floor);
        MapSpot start;
        if (!floor.randomWallBesideFloor(start)) return false;
        bool hasRoom = false;
        if (!drawRegion(floor, grid, start, hasRoom)) return false;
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
            floor.copyGridToCells(grid);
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
    for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
        int drawLength = rng.below(8);
        int length = drawLength + 5;
        int direction = randomCarveDirection();
        if (direction == reverseOf(generatorScratch)) continue;
        bool safe = false;
        switch (direction) {
            case South: safe = spot.y + length < 18; break;
            case North: safe = spot.y - length > 1; break;
            case East: safe = spot.x + length < 79; break;
            default: safe = spot.x - length > 1; break;
        }
        if (!safe) continue;
        spot = carveGridLine(direction, length, spot.x, spot.y, grid, letter);
        generatorScratch = direction;
        return true;
    }
    return false;
}

bool Floor::carveGridRoom(int x, int y, LayoutGrid& grid, char letter) {
    int w = 0;
    int h = 0;
    int offX = 0;
    int offY = 0;
    bool fitted = false;
    for (int tries = 0; tries < layoutLimits.searchTries && !fitted; ++tries) {
        int drawW = rng.below(4);
        int drawH = rng.below(4);
        w = drawW + 3;
        h = drawH + 3;
        offX = 0;
        offY = 0;
        if (generatorScratch == North || generatorScratch == South) {
            offX = rng.below(w);
        } else if (generatorScratch == West || generatorScratch == East) {
            offY = rng.below(h);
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
    int r = rng.below(400);
    if (r == 0 && w > 4 && h > 4) {
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1;
                if (edge || (i + j) % 2 == 0) put(left + i, top + j);
            }
        }
        return true;
    }
    int r2 = rng.below(50);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) put(left + i, top + j);
    if (r2 == 0 && w < 6 && h < 6) addRoomPillars(left, top, w, h, grid);
    return true;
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

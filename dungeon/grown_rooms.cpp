#include "dungeon/grown_rooms.h"

#include "core/globals.h"
#include "dungeon/floor_layout.h"
#include "dungeon/palette.h"

namespace {

bool isFeatureWallSpot(const Floor& floor, int x, int y, int near, int wide) {
    return floor.at(x, y).glyph == '#' && near == 3 && wide == 5;
}

}  // namespace

void OpenCellCounts::recount(const Floor& floor) {
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            int index = x * MapHeight + y;
            near[index] = static_cast<std::uint8_t>(countOpenAround(floor, x, y, 1));
            wide[index] = static_cast<std::uint8_t>(countOpenAround(floor, x, y, 2));
            featureSpot[index] = isFeatureWallSpot(floor, x, y, near[index], wide[index]);
        }
    }
}

void OpenCellCounts::opened(const Floor& floor, int x, int y) {
    for (int cx = x - 2; cx <= x + 2; ++cx) {
        for (int cy = y - 2; cy <= y + 2; ++cy) {
            if (!onMap(cx, cy)) continue;
            int index = cx * MapHeight + cy;
            ++wide[index];
            if (cx >= x - 1 && cx <= x + 1 && cy >= y - 1 && cy <= y + 1) ++near[index];
            featureSpot[index] = isFeatureWallSpot(floor, cx, cy, near[index], wide[index]);
        }
    }
}

namespace {

// The outcome of one chain.
enum class Chain { Accepted, Rejected, GaveUp };

Chain growChain(Floor& floor, LayoutGrid& grid, OpenCellCounts& counts, MapSpot spot) {
    // After each attachment: 1 goes on, -50 keeps the chain at once, 0
    // rejects it.
    Chain outcome = Chain::Accepted;
    auto attachGoesOn = [&](int type) {
        int result = floor.attachFeature(spot, grid, type);
        if (result == AttachDone) return true;
        if (result == AttachBrokeThrough) {
            outcome = Chain::Accepted;
        } else if (result == AttachGaveUp) {
            outcome = Chain::GaveUp;
        } else {
            outcome = Chain::Rejected;
        }
        return false;
    };
    for (int type = 1; type <= 4; ++type)
        if (!attachGoesOn(type)) return outcome;
    // Up to five more corridors, with chances 5, 4, 3, 2 and 1 in 10.
    for (int threshold = 4; threshold <= 8; ++threshold) {
        int draw = rng.below(10);
        if (draw <= threshold) break;
        if (!attachGoesOn(3)) return outcome;
    }

    // The closing room: a 3 x 3 block around the final spot, clear of old
    // floor and of most of the chain.
    int nearX = 0;
    int wideX = 0;
    for (int cx = spot.x - 2; cx <= spot.x + 2; ++cx) {
        for (int cy = spot.y - 2; cy <= spot.y + 2; ++cy) {
            if (glyphOrRock(floor, cx, cy) == '.') return Chain::Rejected;
            if (grid.get(cx, cy) != 'x') continue;
            ++wideX;
            if (cx >= spot.x - 1 && cx <= spot.x + 1 && cy >= spot.y - 1 && cy <= spot.y + 1) ++nearX;
        }
    }
    if (nearX > 2 || wideX > 3) return Chain::Rejected;
    for (int cx = spot.x - 1; cx <= spot.x + 1; ++cx)
        for (int cy = spot.y - 1; cy <= spot.y + 1; ++cy) grid.set(cx, cy, 'x');

    // The chain may touch the old floor only where it starts: its cells see
    // exactly 3 open cells in all. Each 'x' cell counts once, however often
    // it was drawn; 'X' marks the ones counted.
    int touching = 0;
    for (int i = 0; i < grid.drawnCount(); ++i) {
        int index = grid.drawnIndex(i);
        if (grid.glyphs[index] != 'x') continue;
        touching += counts.near[index];
        grid.glyphs[index] = 'X';
    }
    for (int i = 0; i < grid.drawnCount(); ++i) {
        int index = grid.drawnIndex(i);
        if (grid.glyphs[index] == 'X') grid.glyphs[index] = 'x';
    }
    return touching == 3 ? Chain::Accepted : Chain::Rejected;
}

// Floor::copyGridToCells over the cells the chain drew, keeping the counts.
void keepChain(Floor& floor, const LayoutGrid& grid, OpenCellCounts& counts) {
    for (int i = 0; i < grid.drawnCount(); ++i) {
        int index = grid.drawnIndex(i);
        if (!isGridLetter(grid.glyphs[index]) || floor.cells[index].glyph == '.') continue;
        floor.cells[index].glyph = '.';
        counts.opened(floor, index / MapHeight, index % MapHeight);
    }
}

bool columnsOpenEnough(const Floor& floor, int firstColumn, int lastColumn) {
    int open = 0;
    int closed = 0;
    for (int x = firstColumn; x <= lastColumn; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            if (floor.at(x, y).glyph == '.') {
                ++open;
            } else {
                ++closed;
            }
        }
    }
    return static_cast<double>(open) / static_cast<double>(closed) >= GrownRoomBalance;
}

bool buildGrownRooms(Floor& floor) {
    int drawA = rng.below(MapWidth);
    int drawB = rng.below(MapHeight);
    floor.generatorScratch = -1;
    for (int x = drawA / 2 + 19; x <= drawA / 2 + 21; ++x)
        for (int y = drawB / 2 + 3; y <= drawB / 2 + 5; ++y) floor.at(x, y).glyph = '.';

    OpenCellCounts counts;
    counts.recount(floor);
    LayoutGrid grid;
    grid.copyFrom(floor);
    bool firstChain = true;
    // Cleared for every build, so that a build started again grows afresh.
    int failures = 0;
    for (;;) {
        ++failures;
        if (failures == GrownRoomFailureLimit) break;
        grid.restoreFrom(floor);
        MapSpot spot;
        if (firstChain) {
            if (!floor.randomWallBesideFloor(spot)) return false;
        } else if (!findFeatureWallSpotCounted(floor, counts, spot)) {
            break;  // no spot left to grow from: growth ends here
        }
        Chain outcome = growChain(floor, grid, counts, spot);
        if (outcome == Chain::GaveUp) return false;
        if (outcome == Chain::Rejected) continue;
        keepChain(floor, grid, counts);
        failures = 0;
        firstChain = false;
    }

    if (!columnsOpenEnough(floor, 0, 31)) return false;
    if (!columnsOpenEnough(floor, 48, 79)) return false;

    floor.layout = LayoutGrownRooms;
    floor.sealBorder();
    if (!floor.placeStairs(2)) return false;
    if (!floor.placeStairs(3)) return false;
    if (!floor.placePassageIceblocks()) return false;
    floor.applyPalette(FloorPalette::Random);
    return true;
}

}  // namespace

bool Floor::generateGrownRooms() {
    return buildWithRestarts(*this, [&] { return buildGrownRooms(*this); });
}

int Floor::attachFeature(MapSpot& spot, LayoutGrid& grid, int type) {
    int x = spot.x;
    int y = spot.y;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int drawLength = rng.below(5);
        int length = drawLength + 4;
        int direction = 0;
        bool turned = false;
        for (int tries = 0; tries < layoutLimits.searchTries && !turned; ++tries) {
            direction = randomCarveDirection();
            turned = direction != generatorScratch && direction != reverseOf(generatorScratch);
        }
        if (!turned) return AttachGaveUp;
        int dx = stepX(direction);
        int dy = stepY(direction);
        // The corridor and the cells on both sides of it hold no open floor.
        for (int k = 0; k < length; ++k) {
            int cx = x + k * dx;
            int cy = y + k * dy;
            if (glyphOrRock(*this, cx, cy) == '.') return AttachFailed;
            if (glyphOrRock(*this, cx - dy, cy - dx) == '.') return AttachFailed;
            if (glyphOrRock(*this, cx + dy, cy + dx) == '.') return AttachFailed;
        }
        int open = 0;
        switch (direction) {
            case North:
                if (y - length < 2) continue;
                open = countFloorInRect(x - 2, y - length, 5, length);
                break;
            case South:
                if (y + length > 16) continue;
                open = countFloorInRect(x - 2, y, 5, length);
                break;
            case West:
                if (x - length < 2) continue;
                open = countFloorInRect(x - length, y - 2, length, 5);
                break;
            default:
                if (x + length > 77) continue;
                open = countFloorInRect(x, y - 2, length, 5);
                break;
        }
        int pastX = x + length * dx;
        int pastY = y + length * dy;
        if (open == 1) continue;
        if (open == 5) {
            if (type >= 3 && glyphOrRock(*this, pastX, pastY) == '.') {
                carveGridLine(direction, length, x, y, grid, 'x');
                return AttachBrokeThrough;
            }
            continue;
        }
        spot = carveGridLine(direction, length, x, y, grid, 'x');
        generatorScratch = direction;
        return AttachDone;
    }
    return AttachFailed;
}

bool Floor::findFeatureWallSpot(MapSpot& spot) const {
    for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
        int x = rng.below(MapWidth) - 1;
        int y = rng.below(MapHeight) - 1;
        if (x < 0 || y < 0) continue;
        if (!isFeatureWallSpot(*this, x, y, countOpenAround(*this, x, y, 1), countOpenAround(*this, x, y, 2)))
            continue;
        spot = {x, y};
        return true;
    }
    return false;
}

bool findFeatureWallSpotCounted(const Floor&, const OpenCellCounts& counts, MapSpot& spot) {
    for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
        int x = rng.below(MapWidth) - 1;
        int y = rng.below(MapHeight) - 1;
        if (x < 0 || y < 0) continue;
        if (!counts.featureSpot[x * MapHeight + y]) continue;
        spot = {x, y};
        return true;
    }
    return false;
}

bool Floor::placePassageIceblocks() {
    int draw = rng.below(7);
    int wanted = draw + 3;
    int placed = 0;
    for (int tries = 0; tries < layoutLimits.searchTries && placed < wanted; ++tries) {
        int x = rng.below(MapWidth);
        int y = rng.below(MapHeight);
        Cell& cell = at(x, y);
        if (cell.glyph != '.') continue;
        if (countOpenAround(*this, x, y, 1) != 3) continue;
        bool northSouth = glyphOrRock(*this, x, y - 1) == '.' && glyphOrRock(*this, x, y + 1) == '.';
        bool eastWest = glyphOrRock(*this, x - 1, y) == '.' && glyphOrRock(*this, x + 1, y) == '.';
        if (!northSouth && !eastWest) continue;
        cell.glyph = '\'';
        ++placed;
    }
    return placed == wanted;
}

#include "dungeon/grown_rooms.h"

#include "core/globals.h"
#include "dungeon/floor_layout.h"
#include "dungeon/palette.h"

namespace {

// The outcome of one chain.
enum class Chain { Accepted, Rejected, GaveUp };

template <typename Draws>
int attachFeatureWith(Floor& floor, const OpenCellCounts& counts, MapSpot& spot, LayoutGrid& grid, int type,
                      Draws& draws);
template <typename Draws>
bool findFeatureWallSpotWith(const OpenCellCounts& counts, MapSpot& spot, Draws& draws);

template <typename Draws>
Chain growChain(Floor& floor, LayoutGrid& grid, OpenCellCounts& counts, MapSpot spot, Draws& draws) {
    // After each attachment: 1 goes on, -50 keeps the chain at once, 0
    // rejects it.
    Chain outcome = Chain::Accepted;
    auto attachGoesOn = [&](int type) {
        int result = attachFeatureWith(floor, counts, spot, grid, type, draws);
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
        int draw = draws.below(10);
        if (draw <= threshold) break;
        if (!attachGoesOn(3)) return outcome;
    }

    // The closing room: a 3 x 3 block around the final spot, clear of old
    // floor and of most of the chain.
    int nearX = 0;
    int wideX = 0;
    if (counts.masks.anyOpenInRect(spot.x - 2, spot.y - 2, 5, 5)) return Chain::Rejected;
    for (int cx = spot.x - 2; cx <= spot.x + 2; ++cx) {
        for (int cy = spot.y - 2; cy <= spot.y + 2; ++cy) {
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

// Whether the columns first to last hold enough open floor, read from the
// masks of a floor whose cells are all '#' or '.'.
bool columnsOpenEnough(const OpenCellMasks& masks, int firstColumn, int lastColumn) {
    int open = masks.openInColumns(firstColumn, lastColumn);
    int closed = (lastColumn - firstColumn + 1) * MapHeight - open;
    return static_cast<double>(open) / static_cast<double>(closed) >= GrownRoomBalance;
}

// Builds on a floor of solid rock; counts end up holding the open cells
// of the floor, which every cell the build wrote to was.
bool buildGrownRooms(Floor& floor, OpenCellCounts& counts) {
    int drawA = rng.below(MapWidth);
    int drawB = rng.below(MapHeight);
    floor.generatorScratch = -1;
    // The floor is solid rock but for this block: the grid and the counts
    // are set from it without reading the floor's cells.
    counts.masks.clear();
    LayoutGrid grid;
    grid.fill('#');
    for (int x = drawA / 2 + 19; x <= drawA / 2 + 21; ++x) {
        for (int y = drawB / 2 + 3; y <= drawB / 2 + 5; ++y) {
            floor.at(x, y).glyph = '.';
            counts.masks.open(x, y);
            grid.glyphs[x * MapHeight + y] = '.';
        }
    }
    counts.recountFromMasks();
    // The chains draw from one local copy of the generator: a dungeon grows
    // over a hundred thousand of them, most rejected after a few draws.
    bool grown = drawLocally(rng, [&](auto& draws) {
        bool firstChain = true;
        // Cleared for every build, so that a build started again grows afresh.
        int failures = 0;
        for (;;) {
            ++failures;
            if (failures == GrownRoomFailureLimit) break;
            grid.restoreFrom(floor);
            MapSpot spot;
            if (firstChain) {
                if (!randomWallBesideFloorCounted(counts, spot, draws)) return false;
            } else if (!findFeatureWallSpotWith(counts, spot, draws)) {
                break;  // no spot left to grow from: growth ends here
            }
            Chain outcome = growChain(floor, grid, counts, spot, draws);
            if (outcome == Chain::GaveUp) return false;
            if (outcome == Chain::Rejected) continue;
            keepGridLetters(floor, grid, counts);
            failures = 0;
            firstChain = false;
        }
        return true;
    });
    if (!grown) return false;

    if (!columnsOpenEnough(counts.masks, 0, 31)) return false;
    if (!columnsOpenEnough(counts.masks, 48, 79)) return false;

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
    return buildWithRestarts(*this, [&] {
        OpenCellCounts counts;
        if (buildGrownRooms(*this, counts)) return BuildOutcome::Built;
        // Most builds fail; rock again where they opened the floor is
        // cheaper than rock again everywhere.
        for (int x = 0; x < MapWidth; ++x)
            for (int y = 0; y < MapHeight; ++y)
                if (counts.masks.isOpen(x, y)) at(x, y).glyph = '#';
        generatorScratch = 0;
        return BuildOutcome::StartAgainOnRock;
    });
}

int Floor::attachFeature(MapSpot& spot, LayoutGrid& grid, int type) {
    OpenCellCounts counts;
    counts.recount(*this);
    return attachFeatureCounted(*this, counts, spot, grid, type);
}

namespace {

// Floor::countFloorInRect from the counts: 1 when the rectangle reaches
// column 0, row 0 or past the map, however many cells are open.
int countFloorInRectCounted(const OpenCellCounts& counts, int left, int top, int width, int height) {
    if (width < 1 || height < 1) return 0;
    if (left <= 0 || top <= 0 || left + width > MapWidth || top + height > MapHeight) return 1;
    return counts.masks.openInRect(left, top, width, height);
}

// The rectangles an attachment tests for each carving direction, as offsets
// from the spot plus multiples of the corridor's length: the corridor with
// the cells on both sides of it, which must hold no open floor, and the
// wider band whose open cells decide the attachment. Read from a table, so
// that a drawn direction costs no branch the processor must guess.
struct BandRule {
    int left, leftPerLength, top, topPerLength, width, widthPerLength, height, heightPerLength;
};
struct AttachRules {
    BandRule clear;
    BandRule counted;
    // The cell past the corridor may reach these bounds, no further.
    int lowestPastX, highestPastX, lowestPastY, highestPastY;
};
constexpr int Unbounded = 1000;
constexpr AttachRules attachRules[4] = {
    // North
    {{-1, 0, 1, -1, 3, 0, 0, 1}, {-2, 0, 0, -1, 5, 0, 0, 1}, -Unbounded, Unbounded, 2, Unbounded},
    // South
    {{-1, 0, 0, 0, 3, 0, 0, 1}, {-2, 0, 0, 0, 5, 0, 0, 1}, -Unbounded, Unbounded, -Unbounded, 16},
    // West
    {{1, -1, -1, 0, 0, 1, 3, 0}, {0, -1, -2, 0, 0, 1, 5, 0}, 2, Unbounded, -Unbounded, Unbounded},
    // East
    {{0, 0, -1, 0, 0, 1, 3, 0}, {0, 0, -2, 0, 0, 1, 5, 0}, -Unbounded, 77, -Unbounded, Unbounded},
};
static_assert(South == North + 1 && West == North + 2 && East == North + 3);

template <typename Draws>
int attachFeatureWith(Floor& floor, const OpenCellCounts& counts, MapSpot& spot, LayoutGrid& grid, int type,
                      Draws& draws) {
    int x = spot.x;
    int y = spot.y;
    int scratch = floor.generatorScratch;
    // The directions a corridor may not take: the last one and its reverse.
    unsigned barred = 0;
    if (scratch >= North && scratch <= East) barred = (1u << scratch) | (1u << reverseOf(scratch));
    for (int attempt = 0; attempt < 8; ++attempt) {
        int drawLength = draws.below(5);
        int length = drawLength + 4;
        int direction = 0;
        bool turned = false;
        for (int tries = 0; tries < layoutLimits.searchTries && !turned; ++tries) {
            direction = randomCarveDirection(draws);
            turned = ((barred >> direction) & 1u) == 0;
        }
        if (!turned) return AttachGaveUp;
        const AttachRules& rules = attachRules[direction - North];
        const BandRule& clear = rules.clear;
        if (counts.masks.anyOpenInShortRect(x + clear.left + clear.leftPerLength * length,
                                            y + clear.top + clear.topPerLength * length,
                                            clear.width + clear.widthPerLength * length,
                                            clear.height + clear.heightPerLength * length))
            return AttachFailed;
        int pastX = x + length * stepX(direction);
        int pastY = y + length * stepY(direction);
        bool inBounds = (pastX >= rules.lowestPastX) & (pastX <= rules.highestPastX) &
                        (pastY >= rules.lowestPastY) & (pastY <= rules.highestPastY);
        if (!inBounds) continue;
        const BandRule& counted = rules.counted;
        int open = countFloorInRectCounted(counts, x + counted.left + counted.leftPerLength * length,
                                           y + counted.top + counted.topPerLength * length,
                                           counted.width + counted.widthPerLength * length,
                                           counted.height + counted.heightPerLength * length);
        if (open == 1) continue;
        if (open == 5) {
            if (type >= 3 && counts.masks.isOpen(pastX, pastY)) {
                carveGridLine(direction, length, x, y, grid, 'x');
                return AttachBrokeThrough;
            }
            continue;
        }
        spot = carveGridLine(direction, length, x, y, grid, 'x');
        floor.generatorScratch = direction;
        return AttachDone;
    }
    return AttachFailed;
}


}  // namespace

int attachFeatureCounted(Floor& floor, const OpenCellCounts& counts, MapSpot& spot, LayoutGrid& grid, int type) {
    return drawLocally(rng, [&](auto& draws) { return attachFeatureWith(floor, counts, spot, grid, type, draws); });
}

bool Floor::findFeatureWallSpot(MapSpot& spot) const {
    return drawLocally(rng, [&](auto& draws) {
        for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
            int x = draws.below(MapWidth) - 1;
            int y = draws.below(MapHeight) - 1;
            if (x < 0 || y < 0) continue;
            if (!isFeatureWallSpot(*this, x, y, countOpenAround(*this, x, y, 1), countOpenAround(*this, x, y, 2)))
                continue;
            spot = {x, y};
            return true;
        }
        return false;
    });
}

namespace {

template <typename Draws>
bool findFeatureWallSpotWith(const OpenCellCounts& counts, MapSpot& spot, Draws& draws) {
    for (int tries = 0; tries < layoutLimits.searchTries; ++tries) {
        int x = draws.below(MapWidth) - 1;
        int y = draws.below(MapHeight) - 1;
        // x or y of -1 finds no spot.
        if (!counts.featureSpot[OpenCellCounts::spotIndex(x, y)]) continue;
        spot = {x, y};
        return true;
    }
    return false;
}

}  // namespace

bool findFeatureWallSpotCounted(const Floor&, const OpenCellCounts& counts, MapSpot& spot) {
    return drawLocally(rng, [&](auto& draws) { return findFeatureWallSpotWith(counts, spot, draws); });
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

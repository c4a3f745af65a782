/*
 * Furnishes a built floor with features, sages, traps and buried things. A placer typically rolls
 * whether to place one more, searches a random cell that fits, then writes glyph, colour and state
 * into it. A placed glyph is no longer '.', so it takes its cell and the eight around it away from
 * later feature searches. Smiths and altars also look back at earlier floors, through a record
 * that must be kept up to date while the dungeon is generated. The rolls come from the shared
 * generator, so reordering them changes everything generated afterwards.
 */
#include "dungeon/feature_placers.h"

#include <cassert>

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "dungeon/layout.h"
#include "dungeon/palette.h"
#include "world/trap_kind.h"
#include "world/weather.h"

namespace {

// A random cell of the rectangle: the column is drawn first.
struct CellRange {
    int left, width, top, height;
};
constexpr CellRange WholeFloor = {0, MapWidth, 0, MapHeight};
// Columns 2..77 and rows 2..16.
constexpr CellRange InnerFloor = {2, 76, 2, 15};

// isAllFloorSpot for one search over a floor that does not change during
// it: read from the floor's cells for the first looks, then from masks of
// its open cells, once the search has gone on long enough to pay for them.
class AllFloorSpots {
public:
    explicit AllFloorSpots(const Floor& floor) : floor(floor) {}

    bool at(int x, int y) {
        // Looks 1 to 256 read the cells directly. The next one builds the masks and moves the
        // counter to 257, so they are built once and serve every later look. A cell changed after
        // that would go unnoticed, which is why each search makes its own object.
        if (looks < 256) {
            ++looks;
            return isAllFloorSpot(floor, x, y);
        }
        if (looks == 256) {
            ++looks;
            masks.read(floor);
        }
        // The map test comes first because the masks are asked only about cells on the map.
        return onMap(x, y) && masks.blockOpen(x, y);
    }

private:
    const Floor& floor;
    int looks = 0;
    OpenCellMasks masks;
};

// Searches a feature spot among the cells of the range; false when every
// one of the draws failed.
bool findFeatureSpot(const Floor& floor, const CellRange& range, int& x, int& y) {
    AllFloorSpots spots(floor);
    return drawLocally(rng, [&](auto& draws) {
        for (int draw = 0; draw < FeatureSpotTries; ++draw) {
            // The two draws are separate statements to fix their order; as arguments of one call
            // they could be evaluated either way round.
            int dx = draws.below(range.width);
            int dy = draws.below(range.height);
            if (spots.at(range.left + dx, range.top + dy)) {
                x = range.left + dx;
                y = range.top + dy;
                return true;
            }
        }
        return false;
    });
}

// Draws whole-floor cells until one satisfies the test; false after the
// given number of failed draws.
template <typename Test>
bool findCell(const Floor& floor, int tries, Test test, int& x, int& y) {
    for (int draw = 0; draw < tries; ++draw) {
        int cx = rng.below(MapWidth);
        int cy = rng.below(MapHeight);
        if (test(floor.at(cx, cy))) {
            x = cx;
            y = cy;
            return true;
        }
    }
    return false;
}

// Whether the topmost '#' of every column has the colour. With the frame
// always wall this is the colour of the top row.
bool wallsHaveColour(const Floor& floor, std::uint16_t colour) {
    // Only the first '#' from the top counts in each column, and a column without any '#' passes.
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            const Cell& cell = floor.at(x, y);
            if (cell.glyph != '#') continue;
            if (cell.colour != colour) return false;
            break;
        }
    }
    return true;
}

// A geometric number of features: while below(n) is 0, one more on a
// feature spot (when one is found), n growing by the step each time.
template <typename Place>
void placeGeometric(Floor& floor, int start, int step, const CellRange& range, Place place) {
    // With start and step 4 the first feature has a chance of 1 in 4, the second 1 in 8 after it,
    // the third 1 in 12. A failed search does not end the loop: the next roll still comes, at the
    // longer odds. The start must be at least 1, and a start of 1 would make the first roll
    // certain.
    for (int n = start;; n += step) {
        int roll = rng.below(n);
        if (roll != 0) return;
        int x = 0;
        int y = 0;
        if (findFeatureSpot(floor, range, x, y)) place(floor.at(x, y), x, y);
    }
}

void setFeature(Cell& cell, char glyph, std::uint16_t colour) {
    cell.glyph = glyph;
    cell.colour = colour;
}

void bloodShade(Cell& cell) {
    int shade = rng.below(2);
    cell.colour = shade == 0 ? 4 : 12;
}

bool isOpenCell(const Cell& cell) { return cell.glyph == '.'; }
bool isOpenCellWithoutTrap(const Cell& cell) { return cell.glyph == '.' && cell.trapKind == NoTrap; }
bool isFreshSnowCell(const Cell& cell) {
    return cell.glyph == '.' && cell.colour == 15 && !cell.remembered && cell.trapKind == NoTrap;
}

}  // namespace

bool isAllFloorSpot(const Floor& floor, int x, int y) {
    // Testing the centre first rejects most unsuitable cells with one look; the block loop alone
    // would give the same answer.
    if (glyphOrRock(floor, x, y) != '.') return false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (glyphOrRock(floor, x + dx, y + dy) != '.') return false;
    return true;
}

bool forcedByDistance(int d) {
    // Only distances 10 to 13 spend a draw, so the distance also affects the random sequence that
    // follows. At d = 12 the rolls 0 to 5 pass, six of ten.
    if (d >= AlwaysForcedDistance) return true;
    if (d < 10) return false;
    int roll = rng.below(10);
    return roll <= (d - 10) * 2 + 1;
}

namespace {

// The finished floors of the dungeon being generated: the first count of
// them, and which of those hold a deep smith and an altar.
struct FinishedFloors {
    // Entries below count are valid; those from count on may be left from an earlier dungeon and
    // must not be consulted.
    int count = 0;
    bool smith[FloorCount] = {};
    bool altar[FloorCount] = {};
} finishedFloors;

bool readFloorForGlyph(int index, char glyph) {
    for (const Cell& cell : dungeon[index].cells)
        if (cell.glyph == glyph) return true;
    return false;
}

bool floorHoldsGlyph(int index, char glyph) {
    // Only these two glyphs are recorded; any other is looked up in the cells.
    if (index < finishedFloors.count && (glyph == '@' || glyph == '_')) {
        bool held = glyph == '@' ? finishedFloors.smith[index] : finishedFloors.altar[index];
        // In builds with asserts the record is checked against the cells, so a floor that gained
        // or lost its last smith or altar without being recorded again stops here.
        assert(held == readFloorForGlyph(index, glyph));
        return held;
    }
    return readFloorForGlyph(index, glyph);
}

}  // namespace

void recordFinishedFloor(int index) {
    bool smith = false;
    bool altar = false;
    for (const Cell& cell : dungeon[index].cells) {
        smith |= cell.glyph == '@';
        altar |= cell.glyph == '_';
    }
    finishedFloors.smith[index] = smith;
    finishedFloors.altar[index] = altar;
    // Only the next floor in order extends the record. A lower index refreshes its entry, and a
    // higher one is stored but not yet counted, so that floor is still read from its cells.
    if (index == finishedFloors.count) ++finishedFloors.count;
}

// Resetting the count is enough, because both flags of a floor are rewritten before the count
// covers it again.
void forgetFinishedFloors() { finishedFloors.count = 0; }

int lastFloorWithGlyph(char glyph, int f) {
    int last = 0;
    // Scans upwards, so the hit nearest below f is the one that remains.
    for (int index = player.firstFloorIndex(); index < f && index < FloorCount; ++index)
        if (floorHoldsGlyph(index, glyph)) last = index;
    return last;
}

bool forcedSinceLastGlyph(char glyph, int f) {
    // Scanning back from f - 1, through the last floors only: the distance
    // from any floor further back forces for certain, and so does f itself
    // (no floor holding the glyph) once those floors are not all of them.
    int last = 0;
    // For f = 20 the scan covers floors 19 down to 7, at distances 1 to 13. A glyph on floor 6
    // would be 14 away and force for certain, just as the default 0 does at distance 20.
    int oldest = std::max(player.firstFloorIndex(), f - AlwaysForcedDistance + 1);
    for (int index = std::min(f, FloorCount) - 1; index >= oldest; --index) {
        if (floorHoldsGlyph(index, glyph)) {
            last = index;
            break;
        }
    }
    return forcedByDistance(f - last);
}

void Floor::placeDeepSmith(int floorIndex) {
    bool forced = forcedSinceLastGlyph('@', floorIndex);
    for (int n = 6;; n += 6) {
        int roll = rng.below(n);
        bool firstAttempt = n == 6;
        // Being forced replaces the first roll only, and the roll is spent all the same. If that
        // search finds no spot, the next attempt needs a 0 from below(12). The first smith placed
        // ends the loop, so a call adds one at most.
        if (roll != 0 && !(firstAttempt && forced)) return;
        int x = 0;
        int y = 0;
        if (findFeatureSpot(*this, InnerFloor, x, y)) {
            setFeature(at(x, y), '@', 4);
            return;
        }
    }
}

void Floor::placeHoveringLights() {
    placeGeometric(*this, 10, 10, InnerFloor, [](Cell& cell, int, int) { setFeature(cell, '`', 13); });
}

void Floor::placeRotatingMasks() {
    placeGeometric(*this, 4, 4, InnerFloor, [](Cell& cell, int, int) { setFeature(cell, ';', 4); });
}

void Floor::placeAbandonedCamps() {
    if (!wallsHaveColour(*this, GreyWalls)) return;
    placeGeometric(*this, 4, 4, WholeFloor, [](Cell& cell, int, int) {
        setFeature(cell, '~', 14);
        // The state lies in 250..349.
        int fuel = rng.below(100);
        cell.featureState = 250 + fuel;
    });
}

void Floor::placeBloodyStands() {
    placeGeometric(*this, 7, 7, InnerFloor, [this](Cell& stand, int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) bloodShade(at(x + dx, y + dy));
        // Walks the four sides of the 5 x 5 border at once. Each corner lies on two sides and so
        // rolls twice: its chance of being stained is 5 in 9, against 1 in 3 for the other border
        // cells.
        for (int j = 0; j <= 4; ++j) {
            const int ring[4][2] = {{x - 2 + j, y - 2}, {x - 2 + j, y + 2}, {x + 2, y - 2 + j}, {x - 2, y - 2 + j}};
            for (const auto& spot : ring) {
                // Rolled before the map and glyph tests, so every stand spends these 20 rolls
                // wherever it lies.
                int chance = rng.below(3);
                if (chance != 0 || !onMap(spot[0], spot[1])) continue;
                Cell& cell = at(spot[0], spot[1]);
                if (cell.glyph == '.') bloodShade(cell);
            }
        }
        // Comes last because the 3 x 3 loop has just given the stand's own cell a random shade.
        setFeature(stand, '+', 12);
    });
}

void Floor::placeIceMirrors() {
    if (!wallsHaveColour(*this, IcyWalls)) return;
    placeGeometric(*this, 4, 4, WholeFloor, [](Cell& cell, int, int) {
        setFeature(cell, '+', 9);
        cell.featureState = 1;
    });
}

void Floor::placeIceHoles() {
    if (at(0, 0).colour != IcyWalls) return;
    placeGeometric(*this, 4, 4, WholeFloor, [](Cell& cell, int, int) {
        setFeature(cell, '0', 11);
        // The state becomes 4, 6 or 8.
        int depth = rng.below(3);
        cell.featureState = 4 + depth * 2;
    });
}

void Floor::placeSnowmen() {
    if (!wallsHaveColour(*this, SnowyWalls)) return;
    placeGeometric(*this, 4, 4, WholeFloor, [](Cell& cell, int, int) {
        setFeature(cell, ':', 8);
        cell.featureState = 1;
    });
}

void Floor::placeScrollPedestals() {
    placeGeometric(*this, 6, 6, WholeFloor, [](Cell& cell, int, int) {
        setFeature(cell, '?', 15);
        cell.featureState = 1;
    });
}

void Floor::placeSpiritVeils() {
    placeGeometric(*this, 6, 6, WholeFloor, [](Cell& cell, int, int) {
        setFeature(cell, '-', 5);
        cell.featureState = 1;
    });
}

void Floor::placeAdventurerBodies() {
    int count = 0;
    for (int k = 1;; ++k) {
        // The bounds run 1, 3, 4, 6 and so on. The first roll is always 0, so the count is at
        // least 1; a second body follows with 1 in 3, a third with 1 in 4 after that.
        int roll = rng.below(static_cast<int>(std::trunc(k * 1.5)));
        if (roll != 0) break;
        count = k;
    }
    int rare = rng.below(5000);
    if (rare == 0) count += 5;
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        if (!findCell(*this, OpenCellTries, isOpenCell, x, y)) return;
        setFeature(at(x, y), '|', 3);
        at(x, y).featureState = 1;
    }
}

int Floor::placeAltar(int floorIndex, bool force) {
    // Forces an altar on the sixth floor of the starting block of seven, provided that no altar
    // has been placed and no sage exists yet.
    bool startForced = ((floorIndex == 5 && player.startMode == MainEntrance) ||
                        (floorIndex == 12 && player.startMode == Shortcut)) &&
                       altarsPlaced == 0 && sages.empty();
    // Evaluated before the roll and even when force is set, so the draws spent do not depend on
    // the caller's flag.
    bool distanceForced = forcedSinceLastGlyph('_', floorIndex);
    int roll = rng.below(6);
    if (roll != 0 && !force && !startForced && !distanceForced) return 0;
    AllFloorSpots spots(*this);
    bool found = false;
    int x = 0;
    int y = 0;
    drawLocally(rng, [&](auto& draws) {
        for (int draw = 0; draw < FeatureSpotTries && !found; ++draw) {
            x = draws.below(MapWidth);
            y = draws.below(MapHeight);
            // A sage leaves the glyph of its cell at '.', so the open-block test alone would allow
            // an altar on top of one.
            found = spots.at(x, y) && !isSageAt(0, 0, x, y, floorIndex);
        }
    });
    if (!found) return 0;
    setFeature(at(x, y), '_', 7);
    ++altarsPlaced;
    return 1;
}

int Floor::placeSage(int floorIndex, bool force) {
    int last = player.firstFloorIndex();
    // Before floor (startMode + 1) * 7 the distance is counted from the first floor reached,
    // whatever sages exist; from there on the deepest sage counts.
    if (floorIndex >= (player.startMode + 1) * 7)
        for (const cSage& sage : sages) last = std::max(last, sage.floor);
    bool distanceForced = forcedByDistance(floorIndex - last);
    int roll = rng.below(6);
    if (roll != 0 && !force && !distanceForced) return 0;
    AllFloorSpots spots(*this);
    bool found = false;
    int x = 0;
    int y = 0;
    drawLocally(rng, [&](auto& draws) {
        for (int draw = 0; draw < FeatureSpotTries && !found; ++draw) {
            int dx = draws.below(MapWidth - 2);
            int dy = draws.below(MapHeight - 2);
            x = dx + 1;
            y = dy + 1;
            found = spots.at(x, y) && !(monsterList && isMonsterAt(x, y, floorIndex));
        }
    });
    if (!found) return 0;
    cSage sage;
    sage.x = x;
    sage.y = y;
    sage.floor = floorIndex;
    // The price rises by 100 on the last floor of each block of seven: floors 0 to 5 cost 100,
    // floors 6 to 12 cost 200.
    sage.price = ((floorIndex + 1) / 7 + 1) * 100;
    sage.seen = 0;
    sages.push_back(sage);
    at(x, y).occupied = 1;
    return 1;
}

void Floor::placeTraps() {
    int traps = rng.below(4);
    int rare = rng.below(5000);
    if (rare == 0) traps += 20;
    int moreRoll = rng.below(40);
    if (moreRoll == 0) {
        int more = rng.below(8);
        traps += more;
    }
    // Taking away up to 7 can push the count below zero; the loop then places nothing.
    int fewerRoll = rng.below(40);
    if (fewerRoll == 0) {
        int fewer = rng.below(8);
        traps -= fewer;
    }
    for (; traps > 0; --traps) {
        int x = 0;
        int y = 0;
        if (!findCell(*this, OpenCellTries, isOpenCell, x, y)) return;
        int kind = rng.below(TrapKindCount);
        at(x, y).trapKind = kind + 1;
    }
}

void Floor::buryItemsInSnow() {
    // Every way out of this branch leaves the method, so the burying by wall colour below happens
    // only when it is not snowing.
    if (weather == WeatherSnowing) {
        bool anyFreshSnow = std::any_of(std::begin(cells), std::end(cells), isFreshSnowCell);
        if (!anyFreshSnow) return;
        int failures = 0;
        // The first roll is below(1) and always succeeds, so snowfall tries to bury at least one
        // thing; the next chances are 1 in 3 and 1 in 5. The failure count is shared by all of
        // them and not reset after a success.
        for (int n = 1;; n += 2) {
            int roll = rng.below(n);
            if (roll != 0) return;
            while (true) {
                int x = rng.below(MapWidth);
                int y = rng.below(MapHeight);
                if (isFreshSnowCell(at(x, y))) {
                    at(x, y).featureState = BuriedInSnow;
                    break;
                }
                if (++failures >= SnowfallBuryTries) return;
            }
        }
    }
    if (at(0, 0).colour != SnowyWalls) return;
    for (int n = 2;; n += 2) {
        int roll = rng.below(n);
        if (roll != 0) return;
        int x = 0;
        int y = 0;
        if (!findCell(*this, OpenCellTries, isOpenCellWithoutTrap, x, y)) return;
        at(x, y).featureState = BuriedInSnow;
    }
}

// Properties every built floor must have, checked over many seeds for each
// of the four layout builders.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "dungeon/cave.h"
#include "dungeon/grown_rooms.h"
#include "tests/dungeon/layout_fixture.h"

namespace floor_builders_tests {

using namespace layout_test;

// The sanitizer build runs fewer seeds to keep the whole run fast.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SeedsPerBuilder = 20;
#else
// Each builder gets the seeds 1 to this number, so a full run checks 4 * 200 = 800 floors; the
// time per floor is also divided by it.
constexpr int SeedsPerBuilder = 200;
#endif

// layout is the code the finished floor must carry, and checkFloor also switches on it to pick the
// limits that hold for this builder alone.
struct Builder {
    const char* name;
    int layout;
    std::function<bool(Floor&)> build;
};

const Builder builders[] = {
    {"region", 1, [](Floor& f) { return f.generateRegionFloor(); }},
    {"rooms", 2,
     [](Floor& f) {
         // The attempt count is 2000 plus the draw, so it comes from the seeded generator too and
         // the same seed repeats the whole floor.
         int draw = rng.below(2000);
         return f.generateRoomsAndCorridors(2000 + draw);
     }},
    {"cave", 3, [](Floor& f) { return f.generateCave(); }},
    {"grown", 4, [](Floor& f) { return f.generateGrownRooms(); }},
};

// One line of text for each map row. Only glyphs go in, so two floors that differ in colour alone
// read the same here.
std::string describe(const Floor& floor) {
    std::string text;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) text += floor.at(x, y).glyph;
        text += '\n';
    }
    return text;
}

bool passable(char glyph) { return glyph != '#'; }

// Every cell that is not '#' is reachable from '<' moving in eight directions.
bool allReachableFrom(const Floor& floor, int sx, int sy) {
    // Cells are numbered x * MapHeight + y, column by column. The last loop uses the same number
    // for floor.cells, so the two must stay in step: with 19 rows, (2, 5) is cell 43.
    std::vector<char> seen(LayoutCells, 0);
    std::vector<int> stack{sx * MapHeight + sy};
    seen[stack.back()] = 1;
    while (!stack.empty()) {
        int index = stack.back();
        stack.pop_back();
        int x = index / MapHeight;
        int y = index % MapHeight;
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                // onMap has to be asked first, because the neighbours of a frame cell lie outside
                // the array.
                if (!onMap(nx, ny) || !passable(floor.at(nx, ny).glyph)) continue;
                int next = nx * MapHeight + ny;
                if (seen[next]) continue;
                seen[next] = 1;
                stack.push_back(next);
            }
        }
    }
    for (int i = 0; i < LayoutCells; ++i)
        if (passable(floor.cells[i].glyph) && !seen[i]) return false;
    return true;
}

// Returns open cells per closed cell, not a share of the total: 300 open and 600 closed give 0.5.
// Both end columns are included. The rock frame gives each column two '#' cells, which keeps the
// divisor above zero.
double openShare(const Floor& floor, int firstColumn, int lastColumn) {
    int open = 0;
    int closed = 0;
    for (int x = firstColumn; x <= lastColumn; ++x)
        for (int y = 0; y < MapHeight; ++y) (passable(floor.at(x, y).glyph) ? open : closed) += 1;
    return static_cast<double>(open) / closed;
}

// Each iceblock stands between two cells that are not '#' on opposite sides.
bool iceblocksInPassages(const Floor& floor) {
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            if (floor.at(x, y).glyph != '\'') continue;
            // An iceblock counts as passable itself, so two side by side can serve as each other's
            // open neighbour. glyphOrRock is used since a neighbour may lie off the map.
            bool eastWest = passable(glyphOrRock(floor, x - 1, y)) && passable(glyphOrRock(floor, x + 1, y));
            bool northSouth = passable(glyphOrRock(floor, x, y - 1)) && passable(glyphOrRock(floor, x, y + 1));
            if (!eastWest && !northSouth) return false;
        }
    }
    return true;
}

void checkFloor(const Builder& builder, const Floor& floor) {
    EXPECT_EQ(floor.layout, builder.layout);

    for (int x = 0; x < MapWidth; ++x) {
        EXPECT_EQ(floor.at(x, 0).glyph, '#');
        EXPECT_EQ(floor.at(x, MapHeight - 1).glyph, '#');
    }
    for (int y = 0; y < MapHeight; ++y) {
        EXPECT_EQ(floor.at(0, y).glyph, '#');
        EXPECT_EQ(floor.at(MapWidth - 1, y).glyph, '#');
    }

    // These assert rather than expect: the search below starts from the one '<', and with none
    // there would be no starting cell.
    ASSERT_EQ(countGlyph(floor, '<'), 1);
    ASSERT_EQ(countGlyph(floor, '>'), 1);
    MapSpot up;
    MapSpot down;
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            if (floor.at(x, y).glyph == '<') up = {x, y};
            if (floor.at(x, y).glyph == '>') down = {x, y};
        }
    }
    // The stairs must be at least four cells apart in x or in y: (10, 5) and (13, 8) fail, (10, 5)
    // and (14, 5) pass.
    EXPECT_FALSE(std::abs(up.x - down.x) <= 3 && std::abs(up.y - down.y) <= 3);
    EXPECT_TRUE(allReachableFrom(floor, up.x, up.y));

    // The corner cell tells the floor's palette: wall colour 3 goes with open colour 11, while 7
    // and 15 both go with 15.
    int wall = floor.at(0, 0).colour;
    EXPECT_TRUE(wall == 7 || wall == 15 || wall == 3) << wall;
    int open = wall == 3 ? 11 : 15;
    for (const auto& cell : floor.cells) {
        if (cell.glyph == '#') {
            EXPECT_EQ(cell.colour, wall);
        }
        if (cell.glyph == '.' || cell.glyph == '\'' || cell.glyph == '<' || cell.glyph == '>') {
            EXPECT_EQ(cell.colour, open) << cell.glyph;
        }
    }

    int iceblocks = countGlyph(floor, '\'');
    switch (builder.layout) {
        case 1:
            EXPECT_LE(iceblocks, 16);
            EXPECT_TRUE(iceblocksInPassages(floor));
            break;
        case 2:
            EXPECT_LE(iceblocks, 20);
            break;
        case 3: {
            double ratio = openShare(floor, 0, MapWidth - 1);
            EXPECT_GE(ratio, CaveOpenRatioLow);
            EXPECT_LE(ratio, CaveOpenRatioHigh);
            for (const auto& cell : floor.cells) EXPECT_EQ(cell.wallDrawn, 0);
            break;
        }
        case 4:
            EXPECT_GE(iceblocks, 3);
            EXPECT_LE(iceblocks, 9);
            EXPECT_TRUE(iceblocksInPassages(floor));
            // The columns 0 to 31 and 48 to 79 are measured apart, so a crowded side can't make up
            // for an empty one; the 16 columns between count for neither.
            EXPECT_GE(openShare(floor, 0, 31), GrownRoomBalance);
            EXPECT_GE(openShare(floor, 48, 79), GrownRoomBalance);
            break;
    }
}

class FloorBuilders : public LayoutTest {};

TEST_F(FloorBuilders, EveryBuiltFloorKeepsItsPromises) {
    for (const auto& builder : builders) {
        auto started = std::chrono::steady_clock::now();
        for (int seed = 1; seed <= SeedsPerBuilder; ++seed) {
            rng.seed(static_cast<std::uint32_t>(seed));
            auto floor = std::make_unique<Floor>();
            ASSERT_TRUE(builder.build(*floor)) << builder.name << " seed " << seed;
            SCOPED_TRACE(std::string(builder.name) + " seed " + std::to_string(seed) + "\n" + describe(*floor));
            checkFloor(builder, *floor);
            // checkFloor's asserts leave only checkFloor, so the loop looks for a failure itself
            // and stops at the first bad floor, whose map the trace has printed.
            if (HasFailure()) return;
        }
        auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        RecordProperty(builder.name, std::to_string(took / SeedsPerBuilder) + " ms per floor");
    }
}

TEST_F(FloorBuilders, TheSameSeedBuildsTheSameFloor) {
    for (const auto& builder : builders) {
        SCOPED_TRACE(builder.name);
        rng.seed(4242);
        auto first = std::make_unique<Floor>();
        ASSERT_TRUE(builder.build(*first));
        rng.seed(4242);
        auto second = std::make_unique<Floor>();
        ASSERT_TRUE(builder.build(*second));
        EXPECT_EQ(describe(*first), describe(*second));
    }
}

TEST_F(FloorBuilders, AFailingSearchStartsTheFloorAgainAndTheBuilderGivesUpInTheEnd) {
    // With one try per search nearly every search fails: each builder must
    // start its floor again, and after its last start report failure instead
    // of hanging.
    layoutLimits.searchTries = 1;
    layoutLimits.floorStarts = 6;
    for (const auto& builder : builders) {
        SCOPED_TRACE(builder.name);
        rng.seed(99);
        auto floor = std::make_unique<Floor>();
        EXPECT_FALSE(builder.build(*floor));
        // Six starts recorded shows that the builder used up its limit instead of giving up early.
        EXPECT_EQ(layoutLimits.lastFloorStarts, 6);
    }
}

TEST_F(FloorBuilders, ACaveUsuallyNeedsSeveralStartsAndSucceeds) {
    rng.seed(7);
    auto floor = std::make_unique<Floor>();
    ASSERT_TRUE(floor->generateCave());
    EXPECT_GT(layoutLimits.lastFloorStarts, 1);
    EXPECT_LT(layoutLimits.lastFloorStarts, 1000);
}

}  // namespace floor_builders_tests

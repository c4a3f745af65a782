// The whole dungeon of a new game: floor roles, stairs, occupancy, features
// and the altar-or-sage promise, over many seeds in both start modes, plus
// determinism and the golden record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "dungeon/demon_floors.h"
#include "monsters/named_demons.h"
#include "tests/support/dungeon_fixture.h"
#include "tests/support/memory_terminal.h"

namespace generation_tests {

#if defined(__SANITIZE_ADDRESS__)
constexpr int SeedsPerMode = 8;  // the sanitizer build is many times slower
#else
constexpr int SeedsPerMode = 100;
#endif

// Layout code 5 marks a premade floor, 1 to 4 are the builders' codes, and a demon floor must hold
// 0. The role checks below rest on these codes.
bool isPremadeFloor(int f) { return dungeon[f].layout == 5; }
bool isBuiltFloor(int f) { return !isDemonFloor(f) && !isPremadeFloor(f); }

int countGlyph(int f, char glyph) {
    int n = 0;
    for (const Cell& cell : dungeon[f].cells)
        if (cell.glyph == glyph) ++n;
    return n;
}

// Scans column by column and stops at the first match. On false x and y keep their old values, so
// callers set them beforehand or count the glyph first.
bool findGlyph(int f, char glyph, int& x, int& y) {
    for (int cx = 0; cx < MapWidth; ++cx)
        for (int cy = 0; cy < MapHeight; ++cy)
            if (dungeon[f].at(cx, cy).glyph == glyph) {
                x = cx;
                y = cy;
                return true;
            }
    return false;
}

int sagesOn(int f) {
    return static_cast<int>(std::count_if(sages.begin(), sages.end(), [f](const cSage& s) { return s.floor == f; }));
}

// The cells reachable from (x, y) by eight-direction moves over cells that
// are neither wall nor deep smith nor sage.
std::vector<bool> reachableFrom(int f, int x, int y) {
    // One flag per cell, stored column after column: (x, y) is at x * MapHeight + y. Callers index
    // the returned vector in the same way.
    std::vector<bool> seen(MapWidth * MapHeight, false);
    std::deque<std::pair<int, int>> queue{{x, y}};
    seen[x * MapHeight + y] = true;
    while (!queue.empty()) {
        auto [cx, cy] = queue.front();
        queue.pop_front();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int nx = cx + dx;
                int ny = cy + dy;
                // The map test comes first because the index is valid only on the map. The step
                // (0, 0) needs no case of its own, as the current cell is already seen.
                if (!onMap(nx, ny) || seen[nx * MapHeight + ny]) continue;
                char glyph = dungeon[f].at(nx, ny).glyph;
                // Blocked cells stay unmarked and so do not count as reached. Monsters are not
                // looked at here and do not block.
                if (glyph == '#' || glyph == '@' || isSageAt(0, 0, nx, ny, f)) continue;
                seen[nx * MapHeight + ny] = true;
                queue.push_back({nx, ny});
            }
    }
    return seen;
}

// Looks for the table's name inside the monster's name, so further words around the demon's name
// do no harm. The first match in table order wins; nullptr means an ordinary monster.
const NamedDemon* demonNamed(const char* name) {
    for (const NamedDemon& demon : namedDemons)
        if (std::strstr(name, demon.name)) return &demon;
    return nullptr;
}

// A '&' in either variant is accepted, because the check does not know which one was used. The
// rows are indexed [y][x], while the floor's at() takes x first.
bool isDemonSpot(int f, int x, int y) {
    for (char variant : {'A', 'B'}) {
        const DemonLayout* layout = findDemonLayout(f, variant);
        if (layout && layout->rows[y][x] == '&') return true;
    }
    return false;
}

// Every rule the finished dungeon keeps; one line per broken rule.
std::vector<std::string> brokenRules(int startMode) {
    std::vector<std::string> broken;
    // Failures are gathered instead of ending the check, so one run lists all the rules a seed
    // breaks. Rules that belong to no single floor pass -1.
    auto fail = [&](int f, const std::string& what) {
        std::ostringstream line;
        line << "floor " << f << ": " << what;
        broken.push_back(line.str());
    };

    // Floor roles.
    for (int k = 0; k < 5; ++k) {
        // A block is seven floors and ends in its demon floor: 6, 13, 20, 27 and 34.
        int f = 7 * k + 6;
        if (dungeon[f].layout != 0 || dungeon[f].kind != 0) fail(f, "demon floor with a layout or kind");
        // For block 1 the pair is floors 9 and 10. A premade floor of another kind is not counted,
        // so it may stand beside the one of kind 0.
        int premade = (isPremadeFloor(7 * k + 2) && dungeon[7 * k + 2].kind == 0 ? 1 : 0) +
                      (isPremadeFloor(7 * k + 3) && dungeon[7 * k + 3].kind == 0 ? 1 : 0);
        if (premade != 1) fail(7 * k + 2, "not exactly one premade floor of kind 0 in the pair");
    }
    std::set<int> blockCodes[5];
    for (int f = 0; f < FloorCount; ++f)
        if (isBuiltFloor(f)) blockCodes[f / 7].insert(dungeon[f].layout);
    if (blockCodes[0] != std::set<int>{1}) fail(0, "block 0 not all region floors");
    std::set<int> middle;
    // Each of these blocks must hold a single code and together they must give 2, 3 and 4, so no
    // two of them can share a builder. Their order is free.
    for (int k = 1; k <= 3; ++k) {
        if (blockCodes[k].size() != 1) fail(7 * k, "block mixes builders");
        middle.insert(blockCodes[k].begin(), blockCodes[k].end());
    }
    if (middle != std::set<int>{2, 3, 4}) fail(7, "blocks 1..3 do not use codes 2, 3, 4");
    for (int code : blockCodes[4])
        if (code < 1 || code > 4) fail(28, "block 4 uses an unknown code");

    // Frame and wall colours.
    for (int f = 0; f < FloorCount; ++f) {
        const Floor& floor = dungeon[f];
        for (int x = 0; x < MapWidth; ++x)
            for (int y = 0; y < MapHeight; ++y)
                if ((x == 0 || y == 0 || x == MapWidth - 1 || y == MapHeight - 1) && floor.at(x, y).glyph != '#')
                    fail(f, "open frame cell");
        // The corner stands for the wall colour of the whole floor. The feature rules below read
        // the same cell: 3 is icy, 15 snowy and 7 grey.
        int wall = floor.at(0, 0).colour;
        if (isDemonFloor(f) ? wall != 3 : (wall != 7 && wall != 15 && wall != 3)) fail(f, "wall colour");
    }

    // Monsters: demons, occupancy.
    std::vector<std::vector<int>> monsterCells(FloorCount, std::vector<int>(MapWidth * MapHeight, 0));
    int demons = 0;
    const Monster* uramesiel = nullptr;
    for (const Monster* m = monsterList; m; m = m->next) {
        // A bad record is reported and then skipped, because its position would index outside
        // monsterCells and the floor's cells.
        if (m->floor < 0 || m->floor >= FloorCount || !onMap(m->x, m->y)) {
            fail(m->floor, "monster off the map");
            continue;
        }
        monsterCells[m->floor][m->x * MapHeight + m->y] += 1;
        char glyph = dungeon[m->floor].at(m->x, m->y).glyph;
        if (std::strchr("#'<>@", glyph) || isSageAt(0, 0, m->x, m->y, m->floor))
            fail(m->floor, std::string("monster on '") + glyph + "' or a sage");
        if (const NamedDemon* demon = demonNamed(m->name)) {
            ++demons;
            if (demon->floorIndex != m->floor || !isDemonSpot(m->floor, m->x, m->y))
                fail(m->floor, std::string(m->name) + " away from its '&'");
            if (m->floor == 34) uramesiel = m;
        }
    }
    if (demons != 5) fail(-1, "not five records with a demon's name");
    for (int f = 0; f < FloorCount; ++f)
        for (int x = 0; x < MapWidth; ++x)
            for (int y = 0; y < MapHeight; ++y) {
                // Occupants are counted from the monster and sage lists, and the flag must agree
                // both ways: set with nobody there fails just as clear under a monster does.
                int expected = monsterCells[f][x * MapHeight + y] + (isSageAt(0, 0, x, y, f) ? 1 : 0);
                if (expected > 1) fail(f, "two occupants on one cell");
                if (dungeon[f].at(x, y).occupied != (expected > 0 ? 1 : 0)) fail(f, "occupied flag wrong");
            }

    // Stairs.
    for (int f = 0; f < FloorCount - 1; ++f) {
        // Without exactly one of each, the positions below would be ambiguous or stay at 0, so the
        // reach test is left out.
        if (countGlyph(f, '<') != 1 || countGlyph(f, '>') != 1) {
            fail(f, "not one '<' and one '>'");
            continue;
        }
        int ux = 0, uy = 0, dx = 0, dy = 0;
        findGlyph(f, '<', ux, uy);
        findGlyph(f, '>', dx, dy);
        // One flood from '<' is enough, since each step between open cells can also be taken
        // backwards.
        if (!reachableFrom(f, ux, uy)[dx * MapHeight + dy]) fail(f, "'>' out of reach of '<'");
    }
    if (countGlyph(34, '>') != 0 || countGlyph(34, '<') != 1) fail(34, "last floor stairs");
    if (uramesiel) {
        int ux = 0, uy = 0;
        findGlyph(34, '<', ux, uy);
        auto seen = reachableFrom(34, ux, uy);
        bool near = false;
        // Reaching the demon's own cell or one of its neighbours will do.
        for (int ddx = -1; ddx <= 1; ++ddx)
            for (int ddy = -1; ddy <= 1; ++ddy)
                if (onMap(uramesiel->x + ddx, uramesiel->y + ddy) &&
                    seen[(uramesiel->x + ddx) * MapHeight + uramesiel->y + ddy])
                    near = true;
        if (!near) fail(34, "Uramesiel out of reach");
    }

    // The start floor is quiet around its up stairs.
    int start = startMode == Shortcut ? 7 : 0;
    int sx = 0, sy = 0;
    findGlyph(start, '<', sx, sy);
    // Quiet means the 5 by 5 square centred on '<'; a monster three columns away passes.
    for (const Monster* m = monsterList; m; m = m->next)
        if (m->floor == start && std::abs(m->x - sx) <= 2 && std::abs(m->y - sy) <= 2)
            fail(start, "monster beside the up stairs");

    // Features of built floors.
    for (int f = 0; f < FloorCount; ++f) {
        if (!isBuiltFloor(f)) continue;
        // The shortcut leaves the built floors before 7 bare. Floor 6 is a demon floor, so this
        // loop passes it over and it has its own check further down.
        bool furnished = !(startMode == Shortcut && f < 7);
        int wall = dungeon[f].at(0, 0).colour;
        for (const Cell& cell : dungeon[f].cells) {
            // A '+' is an ice feature only in colour 9; in another colour it passes on any floor.
            if ((cell.glyph == '0' || (cell.glyph == '+' && cell.colour == 9)) && wall != 3)
                fail(f, "ice feature on a floor that is not icy");
            if (cell.glyph == ':' && wall != 15) fail(f, "snowman on a floor that is not snowy");
            if (cell.glyph == '~' && wall != 7) fail(f, "camp on a floor that is not grey");
        }
        if (countGlyph(f, '@') > 1 || countGlyph(f, '_') > 1 || sagesOn(f) > 1) fail(f, "two smiths, altars or sages");
        // Integer division makes the price rise by 100 with each block: floor 5 gives 6 / 7 = 0
        // and 100, floor 7 gives 8 / 7 = 1 and 200, floor 33 gives 34 / 7 = 4 and 500.
        for (const cSage& sage : sages)
            if (sage.floor == f && sage.price != ((f + 1) / 7 + 1) * 100) fail(f, "sage price");
        if (furnished && countGlyph(f, '|') < 1) fail(f, "no adventurer's body");
        // A skipped floor still needs its stairs and a way between them, but holds no items,
        // coins, traps, features or monsters.
        if (!furnished) {
            if (countGlyph(f, '<') != 1 || countGlyph(f, '>') != 1) fail(f, "skipped floor without stairs");
            if (dungeon[f].kind != 0 || sagesOn(f) != 0) fail(f, "skipped floor with a kind or sage");
            for (const Cell& cell : dungeon[f].cells)
                if (!std::strchr("#.<>'", cell.glyph) || !cell.items.empty() || cell.coins || cell.trapKind ||
                    cell.featureState)
                    fail(f, "skipped floor furnished");
            for (const Monster* m = monsterList; m; m = m->next)
                if (m->floor == f) fail(f, "monster on a skipped floor");
        }
    }
    if (startMode == Shortcut) {
        bool items = false, monsters = false;
        for (const Cell& cell : dungeon[6].cells) items = items || !cell.items.empty() || cell.coins;
        for (const Monster* m = monsterList; m; m = m->next) monsters = monsters || m->floor == 6;
        if (!items || !monsters) fail(6, "first demon floor unfurnished");
    }

    // Every block reached has an altar or a sage on its first six floors.
    for (int k = startMode == Shortcut ? 1 : 0; k < 5; ++k) {
        bool any = false;
        // The range stops short of the demon floor but takes in the premade floors, so an altar
        // there also keeps the promise.
        for (int f = 7 * k; f <= 7 * k + 5; ++f) any = any || countGlyph(f, '_') > 0 || sagesOn(f) > 0;
        if (!any) fail(7 * k, "block without altar or sage");
    }

    // The floors file is unpacked in memory: the folder holds only the data.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().extension() != ".shd") fail(-1, "generation left " + entry.path().string() + " behind");
    return broken;
}

class WholeDungeon : public DungeonTest, public ::testing::WithParamInterface<int> {};

TEST_P(WholeDungeon, KeepsEveryRuleOverManySeeds) {
    int startMode = GetParam();
    for (int seed = 1; seed <= SeedsPerMode; ++seed) {
        // The factor spreads the seeds: 1 becomes 7919 and 100 becomes 791900. The failure message
        // prints the product, which is the value that builds the same dungeon again.
        generate(static_cast<std::uint32_t>(seed * 7919), startMode);
        std::vector<std::string> broken = brokenRules(startMode);
        std::string lines;
        for (std::size_t i = 0; i < broken.size() && i < 10; ++i) lines += broken[i] + "\n";
        ASSERT_TRUE(broken.empty()) << "seed " << seed * 7919 << ", " << broken.size() << " broken:\n" << lines;
    }
}

INSTANTIATE_TEST_SUITE_P(StartModes, WholeDungeon, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "MainEntrance" : "Shortcut"; });

using GenerationTest = DungeonTest;

TEST_F(GenerationTest, ShowsOneProgressDotPerFloorAndNoSecondBanner) {
    generate(5, MainEntrance);
    // Floor f has its dot in column 22 + f of row 12, so the last of the 35 is in column 56.
    for (int f = 0; f < FloorCount; ++f) EXPECT_TRUE(memterm::printed(".", 22 + f, 12, 11)) << f;
    EXPECT_EQ(memterm::rowText(12).substr(22, 35), std::string(35, '.'));
    for (const auto& print : memterm::printLog())
        EXPECT_EQ(print.text.find("Generating dungeon"), std::string::npos) << "the caller prints the banner";
}

TEST_F(GenerationTest, SameSeedGivesTheSameDungeon) {
    generate(424242, MainEntrance);
    std::uint64_t first = dungeonHash();
    // This run follows another in the same process, so state left over from the first would show
    // as a different hash. The neighbouring seed then shows that the hash does depend on the
    // dungeon.
    generate(424242, MainEntrance);
    EXPECT_EQ(dungeonHash(), first);
    generate(424243, MainEntrance);
    EXPECT_NE(dungeonHash(), first);
}

// A change to generation that alters these updates them in the same change
// and says why.
TEST_F(GenerationTest, GoldenRecordOfFiveSeeds) {
    const struct {
        std::uint32_t seed;
        int startMode;
        std::uint64_t hash;
    } golden[] = {
        {1, MainEntrance, 0xb46496959f1626ebULL},
        {2, MainEntrance, 0xb3006fe71b9260ffULL},
        {3, MainEntrance, 0x7891dc1f5b6c9b79ULL},
        {20240601, MainEntrance, 0xf3435734a73a5e98ULL},
        {77, Shortcut, 0xa23389128b6e98f9ULL},
    };
    for (const auto& row : golden) {
        generate(row.seed, row.startMode);
        // On a mismatch the message gives the new hash in hex, the form used in the table; seed
        // and mode come before std::hex and stay decimal.
        EXPECT_EQ(dungeonHash(), row.hash) << "seed " << row.seed << " mode " << row.startMode << ": 0x" << std::hex
                                           << dungeonHash();
    }
}

}  // namespace generation_tests

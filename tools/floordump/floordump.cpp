// Builds one floor with the chosen layout builder from a seed, loads a
// shipped premade layout, or lays a demon floor, and prints its 19 rows of
// 80 characters (monsters as their glyphs).
//   floordump <region|rooms|cave|grown> <seed>
//   floordump premade <id>      (run from the game folder or next to it)
//   floordump demon <floor> <A|B>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/globals.h"
#include "dungeon/demon_floors.h"
#include "dungeon/layout.h"
#include "dungeon/layout_check.h"
#include "dungeon/premade.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: floordump <region|rooms|cave|grown> <seed>\n"
                 "       floordump premade <id>\n"
                 "       floordump demon <floor> <A|B>\n");
    return 2;
}

void printFloor(int floorIndex) {
    const Floor& floor = dungeon[floorIndex];
    for (int y = 0; y < MapHeight; ++y) {
        char row[MapWidth + 1];
        for (int x = 0; x < MapWidth; ++x) row[x] = floor.at(x, y).glyph;
        row[MapWidth] = '\0';
        for (Monster* monster = monsterList; monster; monster = monster->next)
            if (monster->floor == floorIndex && monster->y == y && onMap(monster->x, y)) row[monster->x] = monster->glyph;
        std::puts(row);
    }
}

// The data files live in the game folder; the tool reads them from there
// when they are not in the working directory.
void enterGameFolder() {
    if (access("monsters.shd", R_OK) == 0) return;
    if (chdir(SKARN_GAME_DIR) != 0) std::fprintf(stderr, "floordump: no game folder at %s\n", SKARN_GAME_DIR);
}

int dumpPremade(int layoutId) {
    enterGameFolder();
    dataVersion = 105;  // the version the game's start-up sets
    loadMonsterTypes(monsterTypes);
    loadItemTypes(itemTypes);
    mapItemTypeColours(itemTypes);
    std::string floors;
    unpackFloorsFile("floors.shd", floors);
    const int floorIndex = 2;
    dungeon[floorIndex].loadPremadeLayout(floors, layoutId, floorIndex);
    printFloor(floorIndex);
    return 0;
}

int dumpDemon(int floorIndex, char variant) {
    const DemonLayout* layout = findDemonLayout(floorIndex, variant);
    if (!layout) return usage();
    for (int y = 0; y < MapHeight; ++y) dungeon[floorIndex].stampLayoutRow(layout->rows[y], y, floorIndex);
    printFloor(floorIndex);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "demon") == 0 && (argv[3][0] == 'A' || argv[3][0] == 'B') && !argv[3][1])
        return dumpDemon(std::atoi(argv[2]), argv[3][0]);
    if (argc == 3 && std::strcmp(argv[1], "premade") == 0) {
        int id = std::atoi(argv[2]);
        if (id < 0 || id >= PremadeLayoutsNeeded) return usage();
        return dumpPremade(id);
    }
    if (argc != 3) return usage();
    std::string kind = argv[1];
    char* end = nullptr;
    unsigned long seed = std::strtoul(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0') return usage();

    rng.seed(static_cast<std::uint32_t>(seed));
    auto floor = std::make_unique<Floor>();
    bool built = false;
    if (kind == "region") {
        built = floor->generateRegionFloor();
    } else if (kind == "rooms") {
        int draw = rng.below(2000);
        built = floor->generateRoomsAndCorridors(2000 + draw);
    } else if (kind == "cave") {
        built = floor->generateCave();
    } else if (kind == "grown") {
        built = floor->generateGrownRooms();
    } else {
        return usage();
    }
    if (!built) {
        std::fprintf(stderr, "floordump: the builder gave up on this floor\n");
        return 1;
    }
    for (int y = 0; y < MapHeight; ++y) {
        char row[MapWidth + 1];
        for (int x = 0; x < MapWidth; ++x) row[x] = floor->at(x, y).glyph;
        row[MapWidth] = '\0';
        std::puts(row);
    }
    return 0;
}

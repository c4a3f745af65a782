// Builds one floor with the chosen layout builder from a seed and prints its
// 19 rows of 80 characters.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/globals.h"
#include "dungeon/layout.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: floordump <region|rooms|cave|grown> <seed>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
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

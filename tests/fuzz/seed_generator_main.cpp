// Writes the fuzz targets' seeds from the real code at build time, so that
// no binary seed is kept in the repository and every seed has the layout of
// the code it is built with.
//
//   skarn_fuzz_seeds <game folder> <source folder> <seed folder>
//
// The seed folder gets one folder per target (save, scores, rle, items,
// monsters, floors, keybindings). Every save seed is checked to load before
// it is written.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/startup.h"
#include "dungeon/layout_check.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_image.h"
#include "monsters/monster.h"
#include "monsters/monster_save.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/run_length_files.h"
#include "tests/support/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using NamedFiles = std::vector<std::pair<std::string, Bytes>>;

[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "skarn_fuzz_seeds: %s\n", text.c_str());
    std::exit(1);
}

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path.string());
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes packed(const Bytes& image) {
    Bytes bytes;
    rleEncode(image.data(), image.size(), bytes);
    return bytes;
}

// The running game's image, after checking that it loads.
Bytes imageOfRunningGame() {
    const Bytes image = buildSaveImage();
    SavedGame game;
    if (parseSaveImage(image.data(), image.size(), game) != ImageVerdict::Loaded) fail("a save seed does not load");
    return image;
}

// The smallest game worth a save: every floor solid rock, a player with two
// items, one of them worn, a third item on the ground, two sages and three
// monsters. Built in a fresh process, whose globals are as at start-up.
constexpr int MinimalSages = 2;
constexpr int MinimalCarried = 2;
constexpr int MinimalMonsters = 3;
Bytes minimalImage() {
    dataVersion = FuzzDataVersion;
    std::snprintf(player.name, sizeof player.name, "Seed");
    player.x = 40;
    player.y = 9;
    player.floorIndex = 0;
    ItemData sword;
    sword.type = 1;
    ItemData arrows;
    arrows.type = 2;
    arrows.quantity = 20;
    player.carriedItems = {sword, arrows};
    player.mainWeapon = 0;
    for (Floor& floor : dungeon) {
        for (Cell& cell : floor.cells) cell.glyph = '#';
    }
    ItemData ring;
    ring.type = 3;
    dungeon[0].at(41, 9).items = {ring};
    for (int i = 0; i < MinimalSages; ++i) {
        cSage sage;
        sage.x = 10 + i;
        sage.y = 4;
        sage.floor = 6 * i;
        sages.push_back(sage);
    }
    for (int i = 0; i < MinimalMonsters; ++i) {
        auto* monster = new Monster;
        std::snprintf(monster->name, sizeof monster->name, "rat %d", i);
        monster->x = 20 + i;
        monster->y = 5;
        monster->floor = i;
        monster->hitPoints = 5;
        monster->actionCost = 1000;
        appendMonster(monster);
    }
    return imageOfRunningGame();
}

// Sets the count field at the offset to the largest count there is, after
// checking that it holds the count the minimal game wrote there.
void setHugeCount(Bytes& image, std::size_t offset, std::uint32_t expected) {
    std::uint32_t count = 0;
    for (int i = 0; i < 4; ++i) count |= static_cast<std::uint32_t>(image[offset + i]) << (8 * i);
    if (count != expected) fail("the minimal image's layout has changed; no count at " + std::to_string(offset));
    for (int i = 0; i < 4; ++i) image[offset + i] = i == 3 ? 0x7f : 0xff;
}

// The minimal game, and the minimal game with a count of 2^31 - 1 in each of
// its lists in turn: the sages, the carried items, the items of the last
// cell of the dungeon and the monsters. Each of those must be refused before
// anything is allocated.
NamedFiles minimalSaves() {
    const Bytes image = minimalImage();
    const std::size_t monstersAt = image.size() - 4 - MinimalMonsters * MonsterRecordSize;
    const std::size_t lastCellItemsAt = monstersAt - FloorWordsSize - 4;
    const std::size_t floorsAt =
        monstersAt - FloorCount * (MapWidth * MapHeight * CellImageSize + FloorWordsSize) - ItemDataImageSize;
    const std::size_t carriedAt = floorsAt - MinimalCarried * ItemDataImageSize - 4;
    NamedFiles saves{{"minimal", packed(image)}};
    for (auto [name, offset, expected] : {std::tuple{"sages", std::size_t{4}, MinimalSages},
                                          std::tuple{"carried_items", carriedAt, MinimalCarried},
                                          std::tuple{"cell_items", lastCellItemsAt, 0},
                                          std::tuple{"monsters", monstersAt, MinimalMonsters}}) {
        Bytes hostile = image;
        setHugeCount(hostile, offset, static_cast<std::uint32_t>(expected));
        saves.emplace_back(std::string("huge_count_of_") + name, packed(hostile));
    }
    return saves;
}

// A new game made by the real start-up with the seed, in a scratch folder
// holding the game's data files.
Bytes generatedImage(const fs::path& gameFolder, std::uint32_t seed) {
    ScratchDirectory scratch;
    for (const char* name : {"items.shd", "monsters.shd", "floors.shd", "Keybindings.txt"}) {
        scratch.write(name, readBytes(gameFolder / name));
    }
    memterm::reset();
    programArgs.push_back("Noargs");
    // A new adventure of a specific character, then the three pages of the
    // first-run tutorial.
    memterm::pushKeys(seed % 2 ? "1112222Seed\n123" : "1111112Seed\n123");
    rng.seed(seed);
    initGame();
    return imageOfRunningGame();
}

// Runs the work in a child process of its own, so that each game starts
// from the globals of a fresh program, and writes the files it answers into
// the folder.
template <typename Work>
void writeFromChild(const fs::path& folder, Work work) {
    const pid_t child = fork();
    if (child < 0) fail("cannot fork");
    if (child == 0) {
        for (const auto& [name, bytes] : work()) writeBytes(folder / name, bytes);
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("could not write the seeds of " + folder.string());
}

void writeScoreSeeds(const fs::path& folder) {
    ScoreEntry table[HallOfFameSize];
    const char* names[HallOfFameSize] = {"Aino", "Bror", "Cecilia", "Dag", "Eero", "Frida", "Gunnar", "Hilkka",
                                         "Ivar the Unusually Patient"};
    for (int i = 0; i < HallOfFameSize; ++i) {
        Player hero;
        std::snprintf(hero.name, sizeof hero.name, "%s", names[i]);
        hero.level = 1 + 3 * i;
        hero.floorIndex = i == 4 ? -1 : 4 * i;
        hero.gold = 1000 * i;
        hero.experience = 777 * i;
        hero.race = i % 3;
        hero.training = (i / 3) % 3;
        insertScoreEntry(table, buildScoreEntry(hero, i == 8 ? "was frozen solid by the cold winds of the deep"
                                                             : "was killed by an ice wolf"));
    }
    const Bytes full = encodeHallOfFame(table);
    writeBytes(folder / "full_table", full);
    writeBytes(folder / "cut_at_500", Bytes(full.begin(), full.begin() + 500));
}

void writeRunLengthSeeds(const fs::path& folder) {
    writeBytes(folder / "leading_zeros", bytesOf(std::string(5, '\0') + "skarn"));
    for (int run : {2, 255, 256, 257, 258}) {
        const std::string bytes = "a" + std::string(static_cast<std::size_t>(run), 'b') + "c";
        writeBytes(folder / ("run_of_" + std::to_string(run)), bytesOf(bytes));
    }
}

void writeFloorSeeds(const fs::path& gameFolder, const fs::path& folder) {
    std::string floors;
    if (!rleDecodeFileToText((gameFolder / "floors.shd").c_str(), floors)) fail("cannot unpack floors.shd");
    for (int id : {0, PremadeLayoutsNeeded - 1}) {
        writeBytes(folder / ("layout_" + std::to_string(id)), bytesOf(std::string(1, static_cast<char>(id)) + floors));
    }
}

void writeKeyBindingSeeds(const fs::path& sourceFolder, const fs::path& folder) {
    const Bytes plain = readBytes(sourceFolder / "data/Keybindings.txt");
    writeBytes(folder / "default", plain);
    Bytes crlf;
    for (std::uint8_t byte : plain) {
        if (byte == '\n') crlf.push_back('\r');
        crlf.push_back(byte);
    }
    writeBytes(folder / "default_crlf", crlf);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: skarn_fuzz_seeds <game folder> <source folder> <seed folder>");
    const fs::path gameFolder = fs::absolute(argv[1]);
    const fs::path sourceFolder = fs::absolute(argv[2]);
    const fs::path seeds = fs::absolute(argv[3]);
    for (const NamedFuzzTarget& target : fuzzTargets) {
        fs::remove_all(seeds / target.name);
        fs::create_directories(seeds / target.name);
    }

    writeFromChild(seeds / "save", minimalSaves);
    for (std::uint32_t seed : {1u, 2u}) {
        writeFromChild(seeds / "save", [&gameFolder, seed] {
            return NamedFiles{{"new_game_" + std::to_string(seed), packed(generatedImage(gameFolder, seed))}};
        });
    }
    writeScoreSeeds(seeds / "scores");
    writeRunLengthSeeds(seeds / "rle");
    writeBytes(seeds / "items/items.shd", readBytes(gameFolder / "items.shd"));
    writeBytes(seeds / "monsters/monsters.shd", readBytes(gameFolder / "monsters.shd"));
    writeFloorSeeds(gameFolder, seeds / "floors");
    writeKeyBindingSeeds(sourceFolder, seeds / "keybindings");
    return 0;
}

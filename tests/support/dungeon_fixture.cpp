/*
 * Builds dungeons from a known starting state and folds what generation left behind into one
 * number. SetUp copies the data files and loads the kinds once; each generate call then resets
 * only what generation touches, so one test can run several seeds and compare their hashes.
 * dungeonHash reads the globals as they stand, so take it before the next generate or reset.
 */
#include "tests/support/dungeon_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "dungeon/generation.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

std::string readDataFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Hasher {
    std::uint64_t value = 1469598103934665603ULL;
    // Takes the value in as eight bytes, lowest first, whatever the width of the field it came
    // from, so the machine's byte order plays no part. Each byte is mixed in before the
    // multiplication, which makes the order of the calls count.
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            value ^= static_cast<std::uint8_t>(v >> (8 * i));
            value *= 1099511628211ULL;
        }
    }
};

}  // namespace

void DungeonTest::SetUp() {
    resetGameState();
    resetDungeon();
    scratch = std::make_unique<ScratchDirectory>();
    for (const char* name : {"items.shd", "monsters.shd", "floors.shd"}) {
        std::string bytes = readDataFile(std::string(SKARN_GAME_DIR) + "/" + name);
        ASSERT_FALSE(bytes.empty()) << "the built game folder lacks " << name;
        scratch->write(name, bytes);
    }
    memterm::reset();
    // Reads from the current folder, so the copies above must be written first.
    loadKindFiles();
    initItemPrefixes();
}

void DungeonTest::TearDown() {
    resetDungeon();
    // Looks through the current folder for leftover files, so it runs before the scratch folder is
    // given up.
    resetGameState();
    scratch.reset();
}

void DungeonTest::resetDungeon() {
    if (monsterList) freeMonsterList();
    for (Floor& floor : dungeon) floor = Floor{};
    sages.clear();
    altarsPlaced = 0;
    layoutsUnchosen = 1;
    for (auto& code : blockLayouts) code = 0;
    clearScriptedAnswers();
}

void DungeonTest::generate(std::uint32_t seed, int startMode) {
    resetDungeon();
    player = Player{};
    player.startMode = startMode;
    rng.seed(seed);
    memterm::reset();
    generateDungeon();
}

std::uint64_t dungeonHash() {
    Hasher h;
    for (const Floor& floor : dungeon) {
        h.add(floor.generatorScratch);
        h.add(floor.kind);
        h.add(floor.layout);
        h.add(floor.weather);
        for (const Cell& cell : floor.cells) {
            h.add(cell.glyph);
            h.add(cell.colour);
            h.add(cell.coins);
            h.add(cell.occupied);
            h.add(cell.trapKind);
            h.add(cell.featureState);
            h.add(cell.iceblockCandidate);
            // The count goes in ahead of the items, so the hash tells where one cell's items end
            // and the next cell begins.
            h.add(static_cast<std::int64_t>(cell.items.size()));
            for (const ItemData& item : cell.items) {
                h.add(item.type);
                h.add(item.durability);
                h.add(item.blessState);
                h.add(item.quantity);
                h.add(item.identified);
                h.add(item.prefixOrWetness);
            }
        }
    }
    for (const Monster* m = monsterList; m; m = m->next) {
        h.add(m->floor);
        h.add(m->x);
        h.add(m->y);
        h.add(m->glyph);
        h.add(m->colour);
        // Stops at the terminator, so bytes behind a short name do not count.
        for (const char* c = m->name; *c; ++c) h.add(*c);
        h.add(m->hitPoints);
        h.add(m->damageMin);
        h.add(m->damageMax);
        h.add(m->speed);
        h.add(m->ability);
    }
    for (const cSage& sage : sages) {
        h.add(sage.x);
        h.add(sage.y);
        h.add(sage.floor);
        h.add(sage.price);
        h.add(sage.seen);
    }
    return h.value;
}

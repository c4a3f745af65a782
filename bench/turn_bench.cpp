// One tick of a generated game while the player rests, with 0, 20, 40 and 80
// awake monsters on his floor and the rest of the dungeon's some 580 monsters
// on theirs, where they do not act but stay in the list. Every iteration
// starts from the same state and the same random numbers, so each measures
// the same tick; putting the state back is not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/game_folder.h"
#include "core/globals.h"
#include "core/tick_loop.h"
#include "lifecycle/character_creation.h"
#include "monsters/spawning.h"
#include "tests/support/memory_terminal.h"

namespace {

// A new dwarf warrior on the up stairs of the first floor of the dungeon
// that seed 1 makes, as the title menu's new adventure leaves him.
bool makeGame() {
    static bool made = false;
    if (made) return true;
    if (!prepareGameFolder()) return false;
    resetGame();
    memterm::pushKeys("111112Bench\n");
    rng.seed(1);
    createCharacter();
    generateNewDungeon();
    player.placeOnUpStairs();
    made = true;
    return true;
}

// The state one tick changes, taken once and put back before each tick.
struct TickStart {
    Player hero;
    std::unique_ptr<Floor> floor = std::make_unique<Floor>();
    std::vector<Monster*> records;
    std::vector<Monster> monsters;
    RandomGenerator draws;
};

// Replaces the monsters of the player's floor with awake ones at free cells
// at least four steps away from him, none with a ranged attack, each with
// the energy for one action; false when the floor has too few cells.
bool placeAwakeMonsters(int count) {
    const int floorIndex = player.floorIndex;
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor == floorIndex) m->alive = 0;
    }
    purgeDeadMonsters();
    std::vector<int> free;
    Floor& floor = dungeon[floorIndex];
    for (int x = 1; x < MapWidth - 1; ++x) {
        for (int y = 1; y < MapHeight - 1; ++y) {
            const bool near = std::abs(x - player.x) < 4 && std::abs(y - player.y) < 4;
            if (floor.at(x, y).glyph == '.' && floor.at(x, y).occupied == 0 && !near) free.push_back(x * MapHeight + y);
        }
    }
    if (static_cast<int>(free.size()) < count) return false;
    std::shuffle(free.begin(), free.end(), std::mt19937(7));
    for (int i = 0; i < count; ++i) {
        const int x = free[i] / MapHeight;
        const int y = free[i] % MapHeight;
        if (!spawnMonster(x, y, floorIndex, false, VariantMode::Never, -1)) return false;
    }
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor != floorIndex) continue;
        m->aware = 1;
        m->hasRangedAttack = 0;
        m->energy = m->actionCost;
    }
    return true;
}

void takeStart(TickStart& start) {
    start.hero = player;
    *start.floor = dungeon[player.floorIndex];
    start.records.clear();
    start.monsters.clear();
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor != player.floorIndex) continue;
        start.records.push_back(m);
        start.monsters.push_back(*m);
    }
    start.draws = rng;
}

// False when a record of the start is gone from the list.
bool putBack(const TickStart& start) {
    // Monsters the tick brought (the cold may spawn one) go, the dead ones
    // of the start come back.
    std::size_t found = 0;
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor != start.hero.floorIndex && m->floor != player.floorIndex) continue;
        if (std::find(start.records.begin(), start.records.end(), m) == start.records.end()) {
            m->alive = 0;
        } else {
            m->alive = 1;
            ++found;
        }
    }
    if (found != start.records.size()) return false;
    purgeDeadMonsters();
    player = start.hero;
    dungeon[player.floorIndex] = *start.floor;
    for (std::size_t i = 0; i < start.records.size(); ++i) {
        Monster* next = start.records[i]->next;
        *start.records[i] = start.monsters[i];
        start.records[i]->next = next;
    }
    rng = start.draws;
    messageLog = MessageLog{};
    memterm::reset();
    // The player is ready to act once: he rests.
    player.energy = player.actionCost;
    memterm::pushKey('.');
    return true;
}

int countListed() {
    int n = 0;
    for (const Monster* m = monsterList; m; m = m->next) ++n;
    return n;
}

void OneTick(benchmark::State& state) {
    if (!makeGame()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    const int awake = static_cast<int>(state.range(0));
    rng.seed(static_cast<std::uint32_t>(1000 + awake));
    if (!placeAwakeMonsters(awake)) {
        state.SkipWithError("the player's floor has too few free cells");
        return;
    }
    TickStart start;
    takeStart(start);
    for (auto _ : state) {
        state.PauseTiming();
        if (!putBack(start)) {
            state.SkipWithError("a monster of the start died in the tick");
            break;
        }
        state.ResumeTiming();
        runTick();
    }
    state.counters["awake"] = awake;
    state.counters["listed"] = countListed();
}

}  // namespace

BENCHMARK(OneTick)
    ->Name("one tick, resting, awake monsters:")
    ->Arg(0)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond);

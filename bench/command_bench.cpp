// What a command costs the game around it: a quiet one, a tick in which the
// player rests, which must not pay for the safety of the actions that wait
// between two changes of the game; and what such an action pays once when it
// begins, the save image it keeps while it goes on.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "bench/game_folder.h"
#include "character/skill_table.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/tick_loop.h"
#include "lifecycle/termination.h"
#include "monsters/monster.h"
#include "tests/support/memory_terminal.h"

namespace {

namespace fs = std::filesystem;

// Monsters come with time; they leave before they reach the player.
void sendMonstersAway() {
    for (Monster* m = monsterList; m; m = m->next) dungeon[m->floor].at(m->x, m->y).occupied = 0;
    freeMonsterList();
}

// A wait that finds no key ends the tick it came in.
void noKeyLeft() { throw std::runtime_error("the game waits for a key"); }

// A generated game with the player on the up stairs of the first floor and
// no monster anywhere, so that nothing interrupts a rest.
bool makeQuietGame() {
    static bool made = false;
    if (made) return true;
    if (!prepareGameFolder()) return false;
    const fs::path gameDir = fs::read_symlink("/proc/self/exe").parent_path() / "game";
    fs::copy_file(gameDir / "Keybindings.txt", "Keybindings.txt", fs::copy_options::overwrite_existing);
    resetGame();
    loadKeyBindings();
    rng.seed(1);
    initSkillTable();
    std::snprintf(player.name, sizeof player.name, "Bench");
    generateNewDungeon();
    sendMonstersAway();
    player.placeOnUpStairs();
    player.updateDerivedStats();
    made = true;
    return true;
}

void RestTick(benchmark::State& state) {
    if (!makeQuietGame()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    const int restKey = keyBindings[Rest];
    // No record of every print and sleep of a long run.
    memterm::reset();
    memterm::enterSoakMode(noKeyLeft);
    long long interrupted = 0;
    for (auto _ : state) {
        // Neither the cold nor wounds nor company end the run.
        player.warmth = 5000;
        player.hitPoints = player.maxHitPoints;
        if (monsterList) sendMonstersAway();
        // Now and then his speed gives him a second action in a tick.
        while (memterm::pendingKeys() < 2) memterm::pushKey(restKey);
        try {
            runTick();
        } catch (const std::runtime_error&) {
            ++interrupted;
        }
    }
    state.counters["ticks that waited for a key"] = static_cast<double>(interrupted);
    memterm::reset();
}

void OpenWholeAction(benchmark::State& state) {
    if (!makeQuietGame()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    gameUnderWay = true;
    saveName = "Bench";
    for (auto _ : state) {
        const WholeActionScope action;
        benchmark::ClobberMemory();
    }
    gameUnderWay = false;
    saveName.clear();
}

}  // namespace

BENCHMARK(RestTick)->Name("command: one tick in which the player rests")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenWholeAction)
    ->Name("command: an action that waits between changes begins (its save image kept)")
    ->Unit(benchmark::kMillisecond);

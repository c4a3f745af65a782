// The cost of generating a whole dungeon, and of one floor of each layout
// builder, so that a slow dungeon can be traced to its builder.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/globals.h"
#include "dungeon/generation.h"
#include "dungeon/layout.h"
#include "bench/game_folder.h"
#include "tests/support/memory_terminal.h"

namespace {

void resetDungeon() {
    if (monsterList) freeMonsterList();
    for (Floor& floor : dungeon) floor = Floor{};
    sages.clear();
    altarsPlaced = 0;
    layoutsUnchosen = 1;
    player = Player{};
    memterm::reset();
}

void WholeDungeon(benchmark::State& state) {
    if (!prepareGameFolder()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        resetDungeon();
        rng.seed(seed++);
        state.ResumeTiming();
        generateDungeon();
    }
    resetDungeon();
}

template <typename Build>
void buildFloors(benchmark::State& state, Build build) {
    auto floor = std::make_unique<Floor>();
    std::uint32_t seed = 1;
    for (auto _ : state) {
        rng.seed(seed++);
        benchmark::DoNotOptimize(build(*floor));
    }
}

void RegionBuilder(benchmark::State& state) {
    buildFloors(state, [](Floor& f) { return f.generateRegionFloor(); });
}
void RoomsAndCorridorsBuilder(benchmark::State& state) {
    buildFloors(state, [](Floor& f) {
        int extra = rng.below(2000);
        return f.generateRoomsAndCorridors(2000 + extra);
    });
}
void CaveBuilder(benchmark::State& state) {
    buildFloors(state, [](Floor& f) { return f.generateCave(); });
}
void GrownRoomsBuilder(benchmark::State& state) {
    buildFloors(state, [](Floor& f) { return f.generateGrownRooms(); });
}

}  // namespace

BENCHMARK(WholeDungeon)->Name("whole dungeon")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(RegionBuilder)->Name("region builder")->Unit(benchmark::kMillisecond);
BENCHMARK(RoomsAndCorridorsBuilder)->Name("rooms and corridors builder")->Unit(benchmark::kMillisecond);
BENCHMARK(CaveBuilder)->Name("cave builder")->Unit(benchmark::kMillisecond);
BENCHMARK(GrownRoomsBuilder)->Name("grown rooms builder")->Unit(benchmark::kMillisecond);

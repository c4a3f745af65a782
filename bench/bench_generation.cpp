// The cost of generating a whole dungeon, and of one floor of each layout
// builder, so that a slow dungeon can be traced to its builder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/globals.h"
#include "dungeon/generation.h"
#include "dungeon/layout.h"
#include "tests/support/memory_terminal.h"

namespace {

namespace fs = std::filesystem;

// Loads the kind tables from the built game folder beside this program and
// works in a fresh folder holding the packed floors file, as the game does.
bool prepareGameFolder() {
    static int ready = -1;
    if (ready != -1) return ready == 1;
    ready = 0;
    fs::path gameDir = fs::read_symlink("/proc/self/exe").parent_path() / "game";
    if (!fs::exists(gameDir / "floors.shd")) return false;
    fs::current_path(gameDir);
    dataVersion = 105;
    loadMonsterTypes(monsterTypes);
    loadItemTypes(itemTypes);
    mapItemTypeColours(itemTypes);
    initItemPrefixes();
    char folderTemplate[] = "/tmp/skarn_bench_XXXXXX";
    if (!mkdtemp(folderTemplate)) return false;
    fs::path work = folderTemplate;
    fs::copy_file(gameDir / "floors.shd", work / "floors.shd");
    fs::create_directory(work / "Mortems");
    fs::current_path(work);
    std::atexit([] {
        fs::path here = fs::current_path();
        fs::current_path("/tmp");
        fs::remove_all(here);
    });
    ready = 1;
    return true;
}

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

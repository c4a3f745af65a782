// The cost of generating a whole dungeon, and of one floor of each layout
// builder, so that a slow dungeon can be traced to its builder. Beside them
// the draw floor: the bare cost of the draws one dungeon makes, which no
// generation of the same floors can beat; a whole dungeon should stay within
// about one and a half times of it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/globals.h"
#include "dungeon/generation.h"
#include "dungeon/layout.h"
#include "bench/game_folder.h"
#include "tests/support/memory_terminal.h"

namespace {

// The game's recurrence written plainly, its five words in local variables
// and no test seam: the cheapest way to make the game's draws.
struct PlainDraws {
    std::uint32_t s0, s1, s2, s3, carry;

    explicit PlainDraws(const RandomGenerator& g)
        : s0(g.state[0]), s1(g.state[1]), s2(g.state[2]), s3(g.state[3]), carry(g.state[4]) {}

    std::uint32_t step() {
        std::uint64_t sum = 2111111111ULL * s3 + 1492ULL * s2 + 1776ULL * s1 + 5115ULL * s0 + carry;
        s3 = s2;
        s2 = s1;
        s1 = s0;
        carry = static_cast<std::uint32_t>(sum >> 32);
        s0 = static_cast<std::uint32_t>(sum);
        return s0;
    }
    int below(int n) {
        std::uint64_t product = static_cast<std::uint64_t>(step()) * static_cast<std::uint32_t>(n);
        return static_cast<int>(product >> 32);
    }
    bool sameAs(const RandomGenerator& g) const {
        return s0 == g.state[0] && s1 == g.state[1] && s2 == g.state[2] && s3 == g.state[3] && carry == g.state[4];
    }
};

// The number of steps that lead from one state of the generator to another;
// -1 past a bound far above any dungeon.
std::int64_t stepsBetween(const RandomGenerator& from, const RandomGenerator& to) {
    PlainDraws draws(from);
    for (std::int64_t steps = 0; steps < 1000000000; ++steps) {
        if (draws.sameAs(to)) return steps;
        draws.step();
    }
    return -1;
}

// The mean draws of the dungeons measured so far, for the draw floor.
double drawsPerDungeon = 0;

void WholeDungeon(benchmark::State& state) {
    if (!prepareGameFolder()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    std::uint32_t seed = 1;
    double draws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetGame();
        rng.seed(seed++);
        RandomGenerator before = rng;
        state.ResumeTiming();
        generateDungeon();
        state.PauseTiming();
        std::int64_t steps = stepsBetween(before, rng);
        if (steps < 0) {
            state.SkipWithError("the draws of a dungeon could not be counted");
            break;
        }
        draws += static_cast<double>(steps);
        state.ResumeTiming();
    }
    resetGame();
    double mean = draws / static_cast<double>(state.iterations());
    state.counters["draws"] = mean;
    drawsPerDungeon = mean;
}

// As many draws as a dungeon makes, in pairs below(80), below(19) as the spot
// searches draw them. Measures the dungeons first when run on its own.
void DrawFloor(benchmark::State& state) {
    if (drawsPerDungeon == 0) {
        if (!prepareGameFolder()) {
            state.SkipWithError("the built game folder with floors.shd is missing");
            return;
        }
        double total = 0;
        constexpr int Seeds = 8;
        for (std::uint32_t seed = 1; seed <= Seeds; ++seed) {
            resetGame();
            rng.seed(seed);
            RandomGenerator before = rng;
            generateDungeon();
            total += static_cast<double>(stepsBetween(before, rng));
        }
        resetGame();
        drawsPerDungeon = total / Seeds;
    }
    auto pairs = static_cast<std::int64_t>(drawsPerDungeon / 2);
    std::uint32_t seed = 1;
    for (auto _ : state) {
        PlainDraws draws(RandomGenerator(seed++));
        std::uint32_t sum = 0;
        for (std::int64_t i = 0; i < pairs; ++i) {
            int x = draws.below(MapWidth);
            int y = draws.below(MapHeight);
            sum += static_cast<std::uint32_t>(x + y);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["draws"] = static_cast<double>(pairs * 2);
}

template <typename Build>
void buildFloors(benchmark::State& state, Build build) {
    auto floor = std::make_unique<Floor>();
    std::uint32_t seed = 1;
    double draws = 0;
    for (auto _ : state) {
        rng.seed(seed++);
        RandomGenerator before = rng;
        benchmark::DoNotOptimize(build(*floor));
        state.PauseTiming();
        draws += static_cast<double>(stepsBetween(before, rng));
        state.ResumeTiming();
    }
    state.counters["draws"] = draws / static_cast<double>(state.iterations());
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

BENCHMARK(WholeDungeon)->Name("whole dungeon")->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFloor)->Name("draw floor")->Unit(benchmark::kMillisecond);
BENCHMARK(RegionBuilder)->Name("region builder")->Unit(benchmark::kMillisecond);
BENCHMARK(RoomsAndCorridorsBuilder)->Name("rooms and corridors builder")->Unit(benchmark::kMillisecond);
BENCHMARK(CaveBuilder)->Name("cave builder")->Unit(benchmark::kMillisecond);
BENCHMARK(GrownRoomsBuilder)->Name("grown rooms builder")->Unit(benchmark::kMillisecond);

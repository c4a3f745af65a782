// The cost of building one floor with each layout builder.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/globals.h"
#include "dungeon/layout.h"

namespace {

template <typename Build>
void buildFloors(benchmark::State& state, Build build) {
    // A single floor on the heap is handed to the builder in each iteration, so its allocation
    // stays out of the timing.
    auto floor = std::make_unique<Floor>();
    std::uint32_t seed = 1;
    for (auto _ : state) {
        // Iteration n starts from seed n, so two runs of equal length build from the same seeds;
        // the seeding itself is timed.
        rng.seed(seed++);
        benchmark::DoNotOptimize(build(*floor));
    }
}

void RegionFloor(benchmark::State& state) {
    buildFloors(state, [](Floor& f) { return f.generateRegionFloor(); });
}
void RoomsAndCorridors(benchmark::State& state) {
    buildFloors(state, [](Floor& f) {
        // The argument depends on the seed, and drawing it is part of the timed work.
        int draw = rng.below(2000);
        return f.generateRoomsAndCorridors(2000 + draw);
    });
}
void Cave(benchmark::State& state) {
    buildFloors(state, [](Floor& f) { return f.generateCave(); });
}
void GrownRooms(benchmark::State& state) {
    buildFloors(state, [](Floor& f) { return f.generateGrownRooms(); });
}

}  // namespace

BENCHMARK(RegionFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(RoomsAndCorridors)->Unit(benchmark::kMillisecond);
BENCHMARK(Cave)->Unit(benchmark::kMillisecond);
BENCHMARK(GrownRooms)->Unit(benchmark::kMillisecond);

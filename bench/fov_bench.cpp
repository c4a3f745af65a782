// The field of view is computed at least once per tick and again before every
// further action, so it has to stay cheap. Radius 7 is the sight of a lit
// floor; the viewer moves over a fixed list of open cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/floor.h"
#include "core/fov.h"

namespace {

constexpr int SightRadius = 7;

// A room that fills the map inside its frame wall.
std::unique_ptr<Floor> openFloor() {
    auto floor = std::make_unique<Floor>();
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) floor->at(x, y).glyph = '.';
    }
    floor->sealBorder();
    return floor;
}

// Caves grown by the usual smoothing of random noise; a fixed local generator
// keeps the floor the same from run to run without touching the game's own.
std::unique_ptr<Floor> caveFloor() {
    auto floor = std::make_unique<Floor>();
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % 100;
    };
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            const auto roll = next();
            floor->at(x, y).glyph = roll < 45 ? '#' : '.';
        }
    }
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<char> grown(MapWidth * MapHeight);
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                int walls = 0;
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        if (!onMap(x + dx, y + dy) || floor->at(x + dx, y + dy).glyph == '#') ++walls;
                    }
                }
                grown[x * MapHeight + y] = walls >= 5 ? '#' : '.';
            }
        }
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) floor->at(x, y).glyph = grown[x * MapHeight + y];
        }
    }
    floor->sealBorder();
    return floor;
}

std::vector<std::pair<int, int>> openCells(const Floor& floor) {
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            if (floor.at(x, y).glyph == '.') cells.emplace_back(x, y);
        }
    }
    return cells;
}

void computeOver(benchmark::State& state, Floor& floor) {
    const auto cells = openCells(floor);
    FieldOfView fov;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto [x, y] = cells[next];
        fov.compute(floor, x, y, SightRadius);
        benchmark::ClobberMemory();
        next = (next + 37) % cells.size();
    }
}

void BM_FieldOfViewOpenFloor(benchmark::State& state) {
    auto floor = openFloor();
    computeOver(state, *floor);
}
BENCHMARK(BM_FieldOfViewOpenFloor);

void BM_FieldOfViewCaveFloor(benchmark::State& state) {
    auto floor = caveFloor();
    computeOver(state, *floor);
}
BENCHMARK(BM_FieldOfViewCaveFloor);

}  // namespace

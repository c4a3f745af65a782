// Saving and loading work on the whole game in memory: building the save
// image and packing it, and unpacking, parsing, checking and committing it.
// Writing to the disk is left out; it depends on the disk, not on the game.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/game_folder.h"
#include "character/skill_table.h"
#include "core/globals.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"

namespace {

// A generated game with a player on the up stairs of the first floor.
bool makeGame() {
    static bool made = false;
    if (made) return true;
    if (!prepareGameFolder()) return false;
    resetGame();
    rng.seed(1);
    initSkillTable();
    std::snprintf(player.name, sizeof player.name, "Bench");
    generateNewDungeon();
    player.placeOnUpStairs();
    made = true;
    return true;
}

void BuildAndPack(benchmark::State& state) {
    if (!makeGame()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    std::size_t imageSize = 0;
    std::size_t packedSize = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> image = buildSaveImage();
        std::vector<std::uint8_t> packed;
        packed.reserve(image.size() / 2);
        rleEncode(image.data(), image.size(), packed);
        imageSize = image.size();
        packedSize = packed.size();
        benchmark::DoNotOptimize(packed.data());
    }
    // The rate counts the image's bytes, each built once and packed once.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * imageSize));
    state.counters["image bytes"] = static_cast<double>(imageSize);
    state.counters["packed bytes"] = static_cast<double>(packedSize);
}

void UnpackParseAndCommit(benchmark::State& state) {
    if (!makeGame()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    const std::vector<std::uint8_t> image = buildSaveImage();
    std::vector<std::uint8_t> packed;
    rleEncode(image.data(), image.size(), packed);
    for (auto _ : state) {
        SavedGame game;
        if (parsePackedSaveImage(packed.data(), packed.size(), MaxUnpackedSaveSize, game) != ImageVerdict::Loaded) {
            state.SkipWithError("the image was refused");
            break;
        }
        commitSavedGame(game);
    }
    // The rate counts the image's bytes, each unpacked once and parsed once.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
    state.counters["image bytes"] = static_cast<double>(image.size());
    state.counters["packed bytes"] = static_cast<double>(packed.size());
}

}  // namespace

BENCHMARK(BuildAndPack)->Name("save: build and pack the image")->Unit(benchmark::kMillisecond);
BENCHMARK(UnpackParseAndCommit)->Name("load: unpack, parse, check and commit the image")->Unit(benchmark::kMillisecond);

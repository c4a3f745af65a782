// Saving and loading the whole game: writing the save image and packing it
// as it is written, and the load's read of the packed bytes (checked as they
// are read, the floors straight into the dungeon) and its commit, from
// memory and from a file a stretch at a time. The file is read from
// the system's cache; writing to the disk is left out, for it depends on
// the disk, not on the game.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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

void WriteAndPack(benchmark::State& state) {
    if (!makeGame()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    const std::size_t imageSize = buildSaveImage().size();
    std::size_t packedSize = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> packed = buildPackedSaveImage();
        packedSize = packed.size();
        benchmark::DoNotOptimize(packed.data());
    }
    // The rate counts the image's bytes, each written once and packed once.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * imageSize));
    state.counters["image bytes"] = static_cast<double>(imageSize);
    state.counters["packed bytes"] = static_cast<double>(packedSize);
}

void CheckReadAndCommit(benchmark::State& state) {
    if (!makeGame()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    const std::vector<std::uint8_t> image = buildSaveImage();
    std::vector<std::uint8_t> packed;
    rleEncode(image.data(), image.size(), packed);
    for (auto _ : state) {
        if (loadPackedSaveImage(packed.data(), packed.size(), MaxUnpackedSaveSize) != ImageVerdict::Loaded) {
            state.SkipWithError("the image was refused");
            break;
        }
    }
    // The rate counts the image's bytes, each unpacked and parsed once.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
    state.counters["image bytes"] = static_cast<double>(image.size());
    state.counters["packed bytes"] = static_cast<double>(packed.size());
}

void CheckReadAndCommitFromAFile(benchmark::State& state) {
    if (!makeGame()) {
        state.SkipWithError("the built game folder with floors.shd is missing");
        return;
    }
    const std::vector<std::uint8_t> packed = buildPackedSaveImage();
    const char* const path = "Bench.shd";
    std::FILE* file = std::fopen(path, "wb");
    const bool written = file && std::fwrite(packed.data(), 1, packed.size(), file) == packed.size();
    if (file) std::fclose(file);
    if (!written) {
        state.SkipWithError("the save file could not be written");
        return;
    }
    for (auto _ : state) {
        const int fd = ::open(path, O_RDONLY);
        RunLengthReader source(fd, MaxUnpackedSaveSize);
        SavedGameButFloors head;
        const ImageVerdict verdict = readPackedSaveIntoDungeon(source, head);
        ::close(fd);
        if (verdict != ImageVerdict::Loaded) {
            state.SkipWithError("the save was refused");
            break;
        }
        commitSavedGameButFloors(head);
    }
    std::remove(path);
    // The rate counts the image's bytes, each unpacked and parsed once.
    const std::size_t imageSize = buildSaveImage().size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * imageSize));
    state.counters["image bytes"] = static_cast<double>(imageSize);
    state.counters["packed bytes"] = static_cast<double>(packed.size());
}

}  // namespace

BENCHMARK(WriteAndPack)->Name("save: write the image, packing each floor")->Unit(benchmark::kMillisecond);
BENCHMARK(CheckReadAndCommit)
    ->Name("load: read and check the packed image, its floors into the dungeon, commit")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CheckReadAndCommitFromAFile)
    ->Name("load from the file: read and check it a stretch at a time, its floors into the dungeon, commit")
    ->Unit(benchmark::kMillisecond);

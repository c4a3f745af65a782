// Every seed and every committed regression input through its fuzz target,
// in every build: a fault that was fixed stays fixed where no fuzzer runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/globals.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/memory_terminal.h"

namespace fs = std::filesystem;

// Names the target in the test's listing.
void PrintTo(const NamedFuzzTarget& target, std::ostream* out) { *out << target.name; }

namespace {

std::vector<std::uint8_t> readInput(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> inputsIn(const fs::path& folder) {
    std::vector<fs::path> inputs;
    if (!fs::is_directory(folder)) return inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
    }
    return inputs;
}

// The raw bytes of the globals that the loaders fill when the game starts
// or loads; a target fills tables of its own and leaves these alone.
std::vector<std::uint8_t> loaderGlobals() {
    std::vector<std::uint8_t> bytes;
    auto add = [&bytes](const void* at, std::size_t size) {
        const auto* from = static_cast<const std::uint8_t*>(at);
        bytes.insert(bytes.end(), from, from + size);
    };
    add(keyBindings, sizeof keyBindings);
    add(&quickMoveDelay, sizeof quickMoveDelay);
    add(&player.dotKeyBound, sizeof player.dotKeyBound);
    add(&itemTypesVersion, sizeof itemTypesVersion);
    add(&monsterTypesVersion, sizeof monsterTypesVersion);
    add(itemTypes, sizeof itemTypes);
    add(monsterTypes, sizeof monsterTypes);
    add(hallOfFame, sizeof hallOfFame);
    add(&monsterList, sizeof monsterList);
    const std::size_t sageCount = sages.size();
    add(&sageCount, sizeof sageCount);
    add(&player.x, sizeof player.x);
    add(&player.floorIndex, sizeof player.floorIndex);
    return bytes;
}

class FuzzReplay : public ::testing::TestWithParam<NamedFuzzTarget> {
protected:
    void SetUp() override {
        savedVersion_ = dataVersion;
        prepareFuzzTargets();
        memterm::reset();
    }
    void TearDown() override { dataVersion = savedVersion_; }

    // Runs every input of the folder; answers how many there were.
    std::size_t replay(const fs::path& folder) {
        const std::vector<fs::path> inputs = inputsIn(folder);
        for (const fs::path& path : inputs) {
            const std::vector<std::uint8_t> bytes = readInput(path);
            const std::vector<std::uint8_t> globalsBefore = loaderGlobals();
            const char* fault = GetParam().run(bytes.data(), bytes.size());
            EXPECT_EQ(fault, nullptr) << path << ": " << fault;
            EXPECT_TRUE(loaderGlobals() == globalsBefore) << path << " changed the game's globals";
            EXPECT_TRUE(memterm::printLog().empty()) << path << " printed to the terminal";
            EXPECT_EQ(memterm::refreshCount(), 0) << path << " refreshed the terminal";
        }
        return inputs.size();
    }

private:
    std::int32_t savedVersion_ = 0;
};

TEST_P(FuzzReplay, SeedsKeepEveryPromise) {
    const std::size_t seeds = replay(fs::path(SKARN_FUZZ_SEED_DIR) / GetParam().name);
    EXPECT_GE(seeds, 1u) << "no seeds were generated for " << GetParam().name;
}

TEST_P(FuzzReplay, RegressionInputsKeepEveryPromise) {
    replay(fs::path(SKARN_SOURCE_DIR) / "tests/fuzz/regressions" / GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Loaders, FuzzReplay, ::testing::ValuesIn(fuzzTargets),
                         [](const ::testing::TestParamInfo<NamedFuzzTarget>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

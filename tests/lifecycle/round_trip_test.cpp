// Played games saved and loaded again: seeds 1 to 25 in each start mode, a
// random character made through the creation screens, 500 random keys of the
// soak test, then the image of the running game (A), packed whole and packed
// as the save packs it, floor by floor, then the image of A loaded in a fresh
// state (B) and of B loaded again (C). Loading draws every wall afresh, so B
// differs from A only in the wallDrawn byte of each cell, which it holds as
// 0; from there on nothing changes.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/globals.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "tests/lifecycle/played_game.h"
#include "tests/support/child_process.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/sanitizer_build.h"

namespace round_trip_tests {

using Bytes = std::vector<std::uint8_t>;

constexpr int SeedsPerMode = 25;
constexpr int KeysPerGame = 500;
// How a child ends when its game died before the round trip: the game's
// own ending status.
constexpr int GameEndedStatus = 1;
constexpr int MismatchStatus = 2;

// The sanitizer build plays a smaller share: the first seeds of each mode.
constexpr int PlayedSeedsPerMode = SanitizerBuild ? 5 : SeedsPerMode;

Bytes pack(const Bytes& image) {
    Bytes packed;
    rleEncode(image.data(), image.size(), packed);
    return packed;
}

[[noreturn]] void mismatch(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(MismatchStatus);
}

// The child's work: play the game, then take it round.
void playAndTakeRound(std::uint32_t seed, char startMode) {
    resetGameState();
    memterm::reset();
    playQueuedKeys(startPlayedGame(seed, creationKeys(startMode, "2", "Tess"), KeysPerGame));

    const Bytes a = buildSaveImage();
    const Bytes packedA = pack(a);
    // The save packs each floor as it is written: the same bytes.
    if (buildPackedSaveImage() != packedA) mismatch("the packed save differs from packed image A");
    Bytes unpacked;
    if (!rleDecode(packedA.data(), packedA.size(), unpacked, MaxUnpackedSaveSize)) mismatch("packed A does not unpack");
    if (std::string d = imageDifference("A", a, "unpacked A", unpacked); !d.empty()) mismatch(d);
    if (std::string fault = roundTripFault(a); !fault.empty()) mismatch(fault);
}

// Each seed is a test of its own, so that the games spread over the cores.
class RoundTrip : public GameTest, public ::testing::WithParamInterface<std::tuple<char, int>> {};

TEST_P(RoundTrip, PlayedGamesComeBackByteForByte) {
    const auto [startMode, nominal] = GetParam();
    // A game that ends by death makes way for the seed one round of seeds
    // further on.
    std::uint32_t seed = static_cast<std::uint32_t>(nominal);
    ChildOutcome outcome;
    for (int tries = 0; tries < 10; ++tries, seed += SeedsPerMode) {
        outcome = runInChild([seed, mode = startMode] { playAndTakeRound(seed, mode); });
        if (!outcome.exited || outcome.exitCode != GameEndedStatus) break;
    }
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0)
        << "seed " << seed << ", start mode " << startMode << ": status " << outcome.exitCode << ", signal "
        << outcome.signal << "\n"
        << outcome.errors;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTrip,
                         ::testing::Combine(::testing::Values('1', '2'), ::testing::Range(1, PlayedSeedsPerMode + 1)),
                         [](const ::testing::TestParamInfo<std::tuple<char, int>>& info) {
                             return std::string(std::get<0>(info.param) == '1' ? "MainEntrance" : "Shortcut") +
                                    "Seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace round_trip_tests

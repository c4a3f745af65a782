// Played games saved and loaded again: seeds 1 to 25 in each start mode, a
// random character made through the creation screens, 500 random keys of the
// soak test, then the image of the running game (A), of A loaded in a fresh
// state (B) and of B loaded again (C). Loading draws every wall afresh, so B
// differs from A only in the wallDrawn byte of each cell, which it holds as
// 0; from there on nothing changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "core/globals.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "tests/lifecycle/played_game.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/support/child_process.h"
#include "tests/support/dungeon_fixture.h"
#include "tests/support/file_bytes.h"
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

// The first difference of two images, or "".
std::string difference(const char* whatA, const Bytes& a, const char* whatB, const Bytes& b) {
    if (a == b) return "";
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    std::ostringstream text;
    text << "image " << whatB << " differs from image " << whatA << " at " << describePlace(a, at) << ": ";
    if (at < a.size() && at < b.size()) {
        text << whatA << " holds " << int{a[at]} << ", " << whatB << " " << int{b[at]};
    } else {
        text << whatA << " has " << a.size() << " bytes, " << whatB << " " << b.size();
    }
    return text.str();
}

[[noreturn]] void mismatch(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(MismatchStatus);
}

// Loads the packed image as "Tess.shd" into a fresh state.
void loadFresh(const Bytes& packed, const char* what) {
    writeFileBytes("Tess.shd", packed);
    resetGameState();
    dataVersion = 105;
    memterm::reset();
    if (!loadGame("Tess")) mismatch(std::string("image ") + what + " did not load");
}

// The child's work: play the game, then take it round.
void playAndTakeRound(std::uint32_t seed, char startMode) {
    resetGameState();
    memterm::reset();
    playQueuedKeys(startPlayedGame(seed, creationKeys(startMode, "2", "Tess"), KeysPerGame));

    const Bytes a = buildSaveImage();
    const Bytes packedA = pack(a);
    Bytes unpacked;
    if (!rleDecode(packedA.data(), packedA.size(), unpacked, MaxUnpackedSaveSize)) mismatch("packed A does not unpack");
    if (std::string d = difference("A", a, "unpacked A", unpacked); !d.empty()) mismatch(d);

    loadFresh(packedA, "A");
    const std::uint64_t hashOfA = dungeonHash();
    const Bytes b = buildSaveImage();
    Bytes expected = a;
    const std::size_t wallDrawn = fieldOffset(cellRecord(), "wallDrawn");
    for (std::size_t cell : recordStarts(a, cellRecord())) expected[cell + wallDrawn] = 0;
    if (std::string d = difference("A (walls not drawn)", expected, "B", b); !d.empty()) mismatch(d);

    const Bytes packedB = pack(b);
    loadFresh(packedB, "B");
    const Bytes c = buildSaveImage();
    if (std::string d = difference("B", b, "C", c); !d.empty()) mismatch(d);
    if (pack(c) != packedB) mismatch("packed C differs from packed B");
    if (dungeonHash() != hashOfA) mismatch("the dungeon loaded from B differs from the one loaded from A");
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

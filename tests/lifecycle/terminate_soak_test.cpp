// Played games ended by a terminate request at a random wait that is not the
// command prompt (in a menu, a question, a "-More-", the middle of an
// action): the save each one leaves is the game either as it stood before
// the action the request came in or as it stands once that action is over,
// and it loads and comes round as the saves of the played-game round trips
// do. Seeds 1 to 25 in each start mode, five to a test; the random keys of
// the soak test, with a signal before some of them from a point drawn for
// each seed on.
//
// What is compared, and why byte for byte: a second game plays the same
// seed and keys with the signals noted but not acted on, which is the game
// of a player who pressed on. It keeps the save image of the game at each
// command prompt (as a save there writes it) until the first signal that
// the first game acts on, and then the image at its next safe point: the
// next command prompt, or the end of the tick, whichever comes first. Those
// are the game before the action and after it. Both are built as writeSave
// builds a save (the times-saved count holding this save, and, at the end
// of a tick, the player's energy lowered by the action a load gives back),
// so the request's save must equal one of them in every byte: anything else
// is a half-done action or a step the load would take twice or never.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "core/globals.h"
#include "core/tick_loop.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/termination.h"
#include "tests/lifecycle/played_game.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/soak_keys.h"

namespace terminate_soak_tests {

using Bytes = std::vector<std::uint8_t>;

constexpr int SeedsPerMode = 25;
constexpr int SeedsPerTest = 5;
constexpr int KeysPerGame = 400;
// How a game ends that left no save to check: a death (the game's own
// status), or keys used up before a signal came at a wait of a game under
// way that is not the command prompt.
constexpr int GameEndedStatus = 1;
constexpr int NoSignalLandedStatus = 3;
constexpr int FaultStatus = 2;

// The sanitizer build plays a smaller share: the first test of each mode.
constexpr int TestsPerMode = SanitizerBuild ? 1 : SeedsPerMode / SeedsPerTest;

// The scripted signal: a terminate request, unless the game is not under way
// yet (the shortcut's level-ups of the creation read random keys) or the
// read is the command prompt's, where the game goes on waiting.
void onScriptedSignal(int) {
    if (gameUnderWay && !awaitingPlayerCommand()) onTerminateSignal(SIGTERM);
}

// The places of the signals among the random keys: from a point drawn for
// the seed on, before about one key in eight.
std::set<std::size_t> signalPlaces(std::uint32_t seed) {
    std::mt19937 draw(seed * 7919u + 17u);
    std::set<std::size_t> places;
    const std::size_t first = std::uniform_int_distribution<std::size_t>(20, KeysPerGame / 2)(draw);
    for (std::size_t at = first; at < KeysPerGame; ++at) {
        if (std::uniform_int_distribution<int>(0, 7)(draw) == 0) places.insert(at);
    }
    return places;
}

// The child's work: play until a signal ends the game with a save.
void playUntilTerminated(std::uint32_t seed, char startMode) {
    resetGameState();
    memterm::reset();
    struct sigaction action {};
    action.sa_handler = onScriptedSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    try {
        playQueuedKeys(startPlayedGame(seed, creationKeys(startMode, "2", "Tess"), KeysPerGame, signalPlaces(seed),
                                       SIGUSR1));
    } catch (const std::runtime_error&) {
        // The keys ran out at a wait that was not answered.
    }
    std::_Exit(NoSignalLandedStatus);
}

// The game of a player who pressed on: the same seed and keys, the signals
// only noted. It writes the image of the game at the command prompt before
// the first signal the scripted handler would act on, and the one at the
// next safe point after it.
const char* const BeforeImageFile = "before.img";
const char* const AfterImageFile = "after.img";
// Whether the signal that ends the first game has come in this one.
bool pressedOnPastSignal = false;
Bytes lastPromptImage;

void noteScriptedSignal(int) {
    if (gameUnderWay && !awaitingPlayerCommand()) pressedOnPastSignal = true;
}

// The image of the packed save the game would write now.
Bytes unpackedImageAsSaved() {
    const Bytes packed = buildImageAsSaved();
    Bytes image;
    rleDecode(packed.data(), packed.size(), image, MaxUnpackedSaveSize);
    return image;
}

// The prompt before the action; written also when pressing on ends the
// game, which leaves no after image.
void writeBeforeImage() {
    if (pressedOnPastSignal) writeFileBytes(BeforeImageFile, lastPromptImage);
}

[[noreturn]] void writeImagesAndEnd() {
    writeBeforeImage();
    writeFileBytes(AfterImageFile, unpackedImageAsSaved());
    std::_Exit(0);
}

// Called after every key taken: the command prompt's read is taken before
// its command changes anything.
void atEveryKey(std::size_t) {
    if (!gameUnderWay || !awaitingPlayerCommand()) return;
    if (pressedOnPastSignal) writeImagesAndEnd();
    lastPromptImage = unpackedImageAsSaved();
}

void keysUsedUpPressingOn() { std::_Exit(NoSignalLandedStatus); }

void playPressingOn(std::uint32_t seed, char startMode) {
    resetGameState();
    memterm::reset();
    memterm::enterSoakMode(keysUsedUpPressingOn, atEveryKey);
    struct sigaction action {};
    action.sa_handler = noteScriptedSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    std::atexit(writeBeforeImage);
    startPlayedGame(seed, creationKeys(startMode, "2", "Tess"), KeysPerGame, signalPlaces(seed), SIGUSR1);
    for (;;) {
        runTick();
        if (pressedOnPastSignal) writeImagesAndEnd();
    }
}

// The second child's work: the save comes round.
void takeTheSaveRound(const Bytes& packed) {
    Bytes image;
    if (!rleDecode(packed.data(), packed.size(), image, MaxUnpackedSaveSize)) {
        std::fputs("the save does not unpack", stderr);
        std::_Exit(FaultStatus);
    }
    if (std::string fault = roundTripFault(image); !fault.empty()) {
        std::fputs(fault.c_str(), stderr);
        std::_Exit(FaultStatus);
    }
}

class TerminateSoak : public GameTest, public ::testing::WithParamInterface<std::tuple<char, int>> {};

TEST_P(TerminateSoak, EverySaveLoadsAndComesRound) {
    const auto [startMode, block] = GetParam();
    if (block >= TestsPerMode) GTEST_SKIP() << "the sanitizer build plays the first seeds only";
    for (int nominal = block * SeedsPerTest + 1; nominal <= (block + 1) * SeedsPerTest; ++nominal) {
        // A game that ends without a save makes way for the seed one round
        // of seeds further on.
        std::uint32_t seed = static_cast<std::uint32_t>(nominal);
        ChildOutcome played;
        for (int tries = 0; tries < 10; ++tries, seed += SeedsPerMode) {
            std::filesystem::remove("Tess.shd");
            played = runInChild([seed, mode = startMode] { playUntilTerminated(seed, mode); });
            const bool noSave = played.exited && (played.exitCode == GameEndedStatus ||
                                                  played.exitCode == NoSignalLandedStatus);
            if (!noSave || std::filesystem::exists("Tess.shd")) break;
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + ", start mode " + startMode);
        ASSERT_TRUE(played.exited && played.exitCode == GameEndedStatus)
            << "status " << played.exitCode << ", signal " << played.signal << "\n"
            << played.errors;
        const Bytes packed = readFileBytes("Tess.shd");
        ASSERT_FALSE(packed.empty()) << "no game of ten seeds was saved";
        Bytes saved;
        ASSERT_TRUE(rleDecode(packed.data(), packed.size(), saved, MaxUnpackedSaveSize)) << "the save does not unpack";
        // The same folder as the first game found: a save of the name would
        // change what creation asks.
        std::filesystem::remove("Tess.shd");
        std::filesystem::remove(BeforeImageFile);
        std::filesystem::remove(AfterImageFile);
        const ChildOutcome pressedOn = runInChild([seed, mode = startMode] { playPressingOn(seed, mode); });
        // Status 1: pressing on ended the game before its next safe point.
        ASSERT_TRUE(pressedOn.exited && (pressedOn.exitCode == 0 || pressedOn.exitCode == GameEndedStatus))
            << "the game that pressed on: status " << pressedOn.exitCode << ", signal " << pressedOn.signal << "\n"
            << pressedOn.errors;
        const Bytes before = readFileBytes(BeforeImageFile);
        const Bytes after = readFileBytes(AfterImageFile);
        ASSERT_FALSE(before.empty()) << "the game that pressed on never met the signal";
        if (saved != before && saved != after) {
            ADD_FAILURE() << "the save is neither the game before the action nor after it:\n"
                          << imageDifference("before", before, "saved", saved) << "\n"
                          << (after.empty() ? std::string("pressing on ended the game")
                                            : imageDifference("after", after, "saved", saved));
        }
        const ChildOutcome checked = runInChild([&packed] { takeTheSaveRound(packed); });
        EXPECT_TRUE(checked.exited && checked.exitCode == 0)
            << "status " << checked.exitCode << ", signal " << checked.signal << "\n"
            << checked.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TerminateSoak,
                         ::testing::Combine(::testing::Values('1', '2'),
                                            ::testing::Range(0, SeedsPerMode / SeedsPerTest)),
                         [](const ::testing::TestParamInfo<std::tuple<char, int>>& info) {
                             const int first = std::get<1>(info.param) * SeedsPerTest + 1;
                             return std::string(std::get<0>(info.param) == '1' ? "MainEntrance" : "Shortcut") +
                                    "Seeds" + std::to_string(first) + "To" + std::to_string(first + SeedsPerTest - 1);
                         });

}  // namespace terminate_soak_tests

#include "tests/lifecycle/played_game.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "lifecycle/termination.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/support/dungeon_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/soak_keys.h"

std::string creationKeys(char startMode, const std::string& character, const std::string& name) {
    return std::string("1") + startMode + character + name + "\n";
}

std::size_t startPlayedGame(std::uint32_t seed, const std::string& creation, std::size_t count,
                            const std::set<std::size_t>& signalsBefore, int signalNumber) {
    if (programArgs.empty()) programArgs.push_back("Noargs");
    // A folder that has seen a game shows no tutorial, which would wait for
    // keys of its own.
    std::filesystem::create_directory("Mortems");
    const std::size_t keysToRead =
        memterm::keysRead() + memterm::pendingKeys() + creation.size() + count + signalsBefore.size();
    memterm::pushKeys(creation);
    // The pool holds the bound keys: those of the file in the folder, as
    // the start-up will load them.
    loadKeyBindings();
    const std::vector<int> keys = randomKeys(seed, count);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (signalsBefore.count(i) != 0) memterm::pushSignal(signalNumber);
        memterm::pushKey(keys[i]);
    }
    // A turn reads keys until one of them takes time. Escape and Space close
    // what the last random key opened, '1' and 'a' answer the attribute and
    // the trait of a level-up, and resting takes the time.
    const int closeAndRest[] = {27, ' ', '1', 'a', 27, ' ', keyBindings[Rest]};
    for (int i = 0; i < 100; ++i) {
        for (int key : closeAndRest) memterm::pushKey(key);
    }
    rng.seed(seed);
    initGame();
    return keysToRead;
}

void playQueuedKeys(std::size_t keysToRead) {
    while (memterm::keysRead() < keysToRead) runTick();
}

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes packImage(const Bytes& image) {
    Bytes packed;
    rleEncode(image.data(), image.size(), packed);
    return packed;
}

// Loads the packed image as "Tess.shd" into a fresh state.
bool loadFresh(const Bytes& packed) {
    writeFileBytes("Tess.shd", packed);
    resetGameState();
    dataVersion = 105;
    memterm::reset();
    return loadGame("Tess");
}

}  // namespace

std::string imageDifference(const char* whatA, const Bytes& a, const char* whatB, const Bytes& b) {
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

std::string roundTripFault(const Bytes& a) {
    if (!loadFresh(packImage(a))) return "image A did not load";
    const std::uint64_t hashOfA = dungeonHash();
    const Bytes b = buildSaveImage();
    Bytes expected = a;
    const std::size_t wallDrawn = fieldOffset(cellRecord(), "wallDrawn");
    for (std::size_t cell : recordStarts(a, cellRecord())) expected[cell + wallDrawn] = 0;
    if (std::string d = imageDifference("A (walls not drawn)", expected, "B", b); !d.empty()) return d;

    const Bytes packedB = packImage(b);
    if (!loadFresh(packedB)) return "image B did not load";
    const Bytes c = buildSaveImage();
    if (std::string d = imageDifference("B", b, "C", c); !d.empty()) return d;
    if (packImage(c) != packedB) return "packed C differs from packed B";
    if (dungeonHash() != hashOfA) return "the dungeon loaded from B differs from the one loaded from A";
    return "";
}

ChildOutcome playUntilTheRequest(const std::string& keys, const std::function<void()>& play) {
    return runInChild([&keys, &play] {
        answerEverySignal();
        memterm::reset();
        memterm::pushKeys(keys);
        memterm::pushSignal(SIGTERM);
        try {
            play();
        } catch (...) {
        }
        std::_Exit(3);
    });
}

#include "tests/lifecycle/played_game.h"

#include <filesystem>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/soak_keys.h"

std::string creationKeys(char startMode, const std::string& character, const std::string& name) {
    return std::string("1") + startMode + character + name + "\n";
}

std::size_t startPlayedGame(std::uint32_t seed, const std::string& creation, std::size_t count) {
    if (programArgs.empty()) programArgs.push_back("Noargs");
    // A folder that has seen a game shows no tutorial, which would wait for
    // keys of its own.
    std::filesystem::create_directory("Mortems");
    const std::size_t keysToRead = memterm::keysRead() + memterm::pendingKeys() + creation.size() + count;
    memterm::pushKeys(creation);
    // The pool holds the bound keys: those of the file in the folder, as
    // the start-up will load them.
    loadKeyBindings();
    for (int key : randomKeys(seed, count)) memterm::pushKey(key);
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

#include "tests/lifecycle/played_game.h"

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/soak_keys.h"

std::string creationKeys(char startMode, const std::string& character, const std::string& name) {
    return std::string("1") + startMode + character + name + "\n123";
}

void createGame(std::uint32_t seed, const std::string& keys) {
    if (programArgs.empty()) programArgs.push_back("Noargs");
    memterm::pushKeys(keys);
    rng.seed(seed);
    initGame();
}

void playSoakKeys(std::uint32_t seed, std::size_t count) {
    const std::size_t target = memterm::keysRead() + memterm::pendingKeys() + count;
    for (int key : randomKeys(seed, count)) memterm::pushKey(key);
    // A turn reads keys until one of them takes time: Escape and Space
    // close what the last random key opened, and resting takes the time.
    for (int i = 0; i < 100; ++i) {
        memterm::pushKey(27);
        memterm::pushKey(' ');
        memterm::pushKey(keyBindings[Rest]);
    }
    while (memterm::keysRead() < target) runTick();
}

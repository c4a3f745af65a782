/*
 * Turns a seed into a repeatable run of keys: newGameScript supplies the opening answers and
 * randomKeys the rest, drawn from the sorted pool of keyPool. The draws index into that pool, so a
 * changed key binding can change the keys a seed gives.
 */
#include "tests/support/soak_keys.h"

#include <random>
#include <set>

#include "core/globals.h"
#include "core/key_bindings.h"

std::vector<int> keyPool() {
    std::set<int> pool;
    for (int command = 0; command < CommandCodeCount; ++command) {
        if (command == NoCommand || command == Idle) continue;
        // Only bindings above zero enter the pool, and the set keeps a key shared by several
        // commands from being drawn more often.
        if (keyBindings[command] > 0) pool.insert(keyBindings[command]);
    }
    for (int digit = '0'; digit <= '9'; ++digit) pool.insert(digit);
    for (int key : {keys::Up, keys::Down, keys::Left, keys::Right, int{' '}, int{'\n'}, 27}) pool.insert(key);
    int unbound = 0;
    for (const char* c = "bdhjknorvyz"; *c && unbound < 4; ++c) {
        if (pool.count(*c)) continue;
        pool.insert(*c);
        ++unbound;
    }
    // The answers of the services' questions and menus, so that a question
    // does not swallow the rest of a seed's keys.
    for (int key : {'y', 'n', 'r', 'z', 'A', 'H', 'Y', 'U'}) pool.insert(key);
    // Erased last, so that these two keys are gone even if a digit, letter or answer above put
    // them in.
    pool.erase(keyBindings[Save]);
    pool.erase(keyBindings[Quit]);
    return {pool.begin(), pool.end()};
}

std::vector<int> randomKeys(std::uint32_t seed, std::size_t count) {
    const std::vector<int> pool = keyPool();
    std::seed_seq mix{seed, 0x5eedu, 0x50a6u};
    std::mt19937 keyGenerator(mix);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::vector<int> sequence;
    sequence.reserve(count);
    for (std::size_t i = 0; i < count; ++i) sequence.push_back(pool[pick(keyGenerator)]);
    return sequence;
}

std::string newGameScript(std::uint32_t seed) {
    // Dividing before the remainder varies the traits separately. Seed 7 gives race '2', training
    // '3', weaponry '1' and bonus '4', so specific is "12314" and, as 7 % 5 is 2, the script is
    // "1112314Soak\n123".
    const char race = static_cast<char>('1' + seed % 3);
    const char training = static_cast<char>('1' + (seed / 3) % 3);
    const char weaponry = static_cast<char>('1' + (seed / 9) % 2);
    const char bonus = static_cast<char>('1' + (seed / 2) % 5);
    const std::string specific = std::string("1") + race + training + weaponry + bonus;
    switch (seed % 5) {
        case 1:
        case 3: return "112Soak\n123";
        case 4: return "12" + specific + "Soak\n";
        default: return "11" + specific + "Soak\n123";
    }
}

std::vector<int> keysForSeed(std::uint32_t seed, std::size_t count, std::size_t limit) {
    std::vector<int> sequence;
    for (char c : newGameScript(seed)) sequence.push_back(static_cast<unsigned char>(c));
    for (int key : randomKeys(seed, count)) sequence.push_back(key);
    // The cut takes keys from the end, so the script survives whole unless limit is shorter than
    // it.
    if (sequence.size() > limit) sequence.resize(limit);
    return sequence;
}

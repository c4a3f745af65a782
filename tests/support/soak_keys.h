#pragma once
// The keys that play a game with no one at the keyboard: the soak test's
// random keys, and the scripts that answer the title menu and character
// creation ahead of them. The same seed always gives the same keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every bound command key but those of saving and quitting (which would end
// the run without testing anything), the digits, the arrows, Space, Enter,
// Escape, a few unbound letters and the answers of the services' questions.
// Reads the bound keys from keyBindings, so it is called after they are
// loaded.
std::vector<int> keyPool();
// count keys drawn from the pool with a generator of their own, seeded by
// seed.
std::vector<int> randomKeys(std::uint32_t seed, std::size_t count);

// The keys that answer the title menu, character creation and the
// first-run tutorial: for most seeds a specific character (race, training,
// weaponry and bonus taken from the seed), for some a random one, and for
// some a specific one through the shortcut, whose level-ups and tutorial are
// left to the random keys.
std::string newGameScript(std::uint32_t seed);
// The new-game script of the seed, then count random keys, cut at limit.
std::vector<int> keysForSeed(std::uint32_t seed, std::size_t count, std::size_t limit);

#pragma once
// A game made the way a player makes one and then played by the soak test's
// random keys, for the tests of saving and loading real games. Works on the
// globals, in the working folder of a GameTest.

#include <cstddef>
#include <cstdint>
#include <string>

// The keys from the title menu to the end of the name screen for a character
// named name: the start mode ('1' the main entrance, '2' the shortcut), then
// either a random character ("2") or a specific one ("1" and its choices).
std::string creationKeys(char startMode, const std::string& character, const std::string& name);

// Queues the creation keys, then count random keys of the soak test drawn
// with the seed, then keys that close any screen the last of them opened
// and end the turn; seeds the generator and runs the real start-up, which
// reads the creation keys (and as many random ones as the level-ups of the
// shortcut ask for). Answers the count of keys read when the random keys are
// used up, for playQueuedKeys.
std::size_t startPlayedGame(std::uint32_t seed, const std::string& creation, std::size_t count);
// Runs turns until the keys read reach the count, so the game stands
// between two turns. A death ends the process, as in the game.
void playQueuedKeys(std::size_t keysToRead);

#pragma once
// A game made the way a player makes one and then played by the soak test's
// random keys, for the tests of saving and loading real games. Works on the
// globals, in the working folder of a GameTest.

#include <cstddef>
#include <cstdint>
#include <string>

// The keys from the title menu to the end of the tutorial for a character
// named name: the start mode ('1' the main entrance, '2' the shortcut), then
// either a random character ("2") or a specific one ("1" and its choices).
std::string creationKeys(char startMode, const std::string& character, const std::string& name);
// Seeds the generator and runs the real start-up on the keys.
void createGame(std::uint32_t seed, const std::string& keys);
// Plays count random keys of the soak test, drawn with the seed; a screen
// still open after them is closed with Escape and Space, so that the game
// stands between two turns. A death ends the process, as in the game.
void playSoakKeys(std::uint32_t seed, std::size_t count);

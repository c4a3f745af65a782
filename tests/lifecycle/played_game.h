#pragma once
// A game made the way a player makes one and then played by the soak test's
// random keys, for the tests of saving and loading real games. Works on the
// globals, in the working folder of a GameTest.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

// The keys from the title menu to the end of the name screen for a character
// named name: the start mode ('1' the main entrance, '2' the shortcut), then
// either a random character ("2") or a specific one ("1" and its choices).
std::string creationKeys(char startMode, const std::string& character, const std::string& name);

// Queues the creation keys, then count random keys of the soak test drawn
// with the seed, then keys that close any screen the last of them opened
// and end the turn; seeds the generator and runs the real start-up, which
// reads the creation keys (and as many random ones as the level-ups of the
// shortcut ask for). Answers the count of keys read when the random keys are
// used up, for playQueuedKeys. With signalsBefore, a read that brings the
// signal (and no key) comes before each random key of those places.
std::size_t startPlayedGame(std::uint32_t seed, const std::string& creation, std::size_t count,
                            const std::set<std::size_t>& signalsBefore = {}, int signalNumber = 0);
// Runs turns until the keys read reach the count, so the game stands
// between two turns. A death ends the process, as in the game.
void playQueuedKeys(std::size_t keysToRead);

// The first difference of two images, named by its place in the layout, or
// "" when they are equal.
std::string imageDifference(const char* whatA, const std::vector<std::uint8_t>& a, const char* whatB,
                            const std::vector<std::uint8_t>& b);
// The round trip of a played game's save image A, in the working folder as
// "Tess.shd": A loaded into a fresh state gives the image B, which differs
// from A only in the wallDrawn byte of each cell (loading draws every wall
// afresh, so B holds 0 there); B loaded again gives C, equal to B and packed
// alike, and the same dungeon as the load of A. Answers "" when all holds,
// or the first thing that does not.
std::string roundTripFault(const std::vector<std::uint8_t>& imageA);

// The request's road, in a child: the terminate handler installed, the keys
// queued and a terminate request after them, and play run until the request
// saves and ends the game (status 1). Play that returns, or a key that does
// not come, ends the child with status 3.
ChildOutcome playUntilTheRequest(const std::string& keys, const std::function<void()>& play);

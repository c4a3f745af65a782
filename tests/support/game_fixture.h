#pragma once
// A whole game on the in-memory terminal: the fixture works in a scratch
// folder holding the built data files and resets every global the game
// touches before and after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/scratch_directory.h"

// The creation keys of a character at the main entrance: start mode, a
// specific character, race, training, weaponry and bonus attribute.
// A Human Ranger with a one-handed weapon, a bow and arrows, boosted in
// vitality.
constexpr const char* RangerWithBow = "112222";
// A Dwarf Warrior with a two-handed weapon, boosted in vitality.
constexpr const char* DwarfWarrior = "111112";

// Puts every global of the game back to its state before start-up.
void resetGameState();

// Runs the program's entry as "skarn -name <name>" does: its exit status
// where it returns.
int runNamedGame(std::string name);

// Loads the monster and item kinds from the current folder's kind files,
// with the items' screen colours, as the data version of the shipped files.
void loadKindFiles();

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the real start-up of a new game (title menu road) with the seed,
    // creating the character of the creation keys.
    void startNewGame(std::uint32_t seed, const char* character = RangerWithBow);
    // Turns the player's floor into open ground inside a wall frame, with no
    // monsters, and puts the player at (x, y).
    void openFloor(int floorIndex, int x, int y);
    // Reads and runs commands until the scripted keys are used up; answers
    // the number of ticks run.
    int playScriptedKeys();

    std::unique_ptr<ScratchDirectory> scratch;
};

#pragma once
// A whole game on the in-memory terminal: the fixture works in a scratch
// folder holding the built data files and resets every global the game
// touches before and after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tests/support/scratch_directory.h"

// Puts every global of the game back to its state before start-up.
void resetGameState();

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the real start-up of a new game (title menu road) with the seed.
    void startNewGame(std::uint32_t seed);
    // Turns the player's floor into open ground inside a wall frame, with no
    // monsters, and puts the player at (x, y).
    void openFloor(int floorIndex, int x, int y);
    // Reads and runs commands until the scripted keys are used up; answers
    // the number of ticks run.
    int playScriptedKeys();

    std::unique_ptr<ScratchDirectory> scratch;
};

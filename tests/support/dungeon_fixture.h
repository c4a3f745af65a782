#pragma once
// A whole dungeon on the in-memory terminal: the fixture works in a scratch
// folder holding the built data files (the packed floors file included),
// loads the item and monster kinds, and runs the floor chain with a seed and
// a start mode after resetting everything generation touches.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tests/support/scratch_directory.h"

class DungeonTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the 35 floors, the monster list, the sages and the generation
    // globals back to their state at program start.
    static void resetDungeon();
    // Resets, seeds the generator, sets the start mode and runs the chain.
    void generate(std::uint32_t seed, int startMode);

    std::unique_ptr<ScratchDirectory> scratch;
};

// A hash of everything generation leaves behind: every cell of every floor,
// the floor-wide words, the monster list in order and the sages.
std::uint64_t dungeonHash();

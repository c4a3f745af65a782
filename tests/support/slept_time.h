#pragma once
// How long the game has slept on the in-memory terminal since its reset: the
// recorded sleeps added up. A pause may be slept in several slices, so tests
// of pause lengths add them up rather than look at single sleeps.

#include <cstdint>

#include "tests/support/memory_terminal.h"

inline std::uint64_t totalSleptMicros() {
    std::uint64_t slept = 0;
    for (std::uint32_t micros : memterm::sleeps()) slept += micros;
    return slept;
}

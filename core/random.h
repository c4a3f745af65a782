#pragma once
#include <cstdint>
#include <deque>

// The game's one source of chance: a multiply-with-carry generator with five
// words of state (the last four outputs, newest first, and the carry).
struct RandomGenerator {
    std::uint32_t state[5] = {};

    RandomGenerator() = default;
    explicit RandomGenerator(std::uint32_t s) { seed(s); }

    void seed(std::uint32_t s);
    // A number in 0..n-1 for n >= 1; the smallest int for n <= 0. Inline:
    // the layout builders draw it millions of times per dungeon.
    int below(int n) {
        if (n == 1) return 0;
        if (n <= 0) return INT32_MIN;
        if (!scriptedAnswers.empty()) return takeScriptedAnswer();
        std::uint64_t product = static_cast<std::uint64_t>(step()) * static_cast<std::uint32_t>(n);
        return static_cast<int>(product >> 32);
    }

    // Test seam: while answers are queued here, below(n) for n >= 2 returns
    // them in order instead of stepping the generator. below(1) and
    // below(n <= 0) keep their fixed answers and take none.
    std::deque<int> scriptedAnswers;

private:
    std::uint32_t step() {
        std::uint64_t sum = 2111111111ULL * state[3] + 1492ULL * state[2] + 1776ULL * state[1] +
                            5115ULL * state[0] + state[4];
        state[3] = state[2];
        state[2] = state[1];
        state[1] = state[0];
        state[4] = static_cast<std::uint32_t>(sum >> 32);
        state[0] = static_cast<std::uint32_t>(sum);
        return state[0];
    }
    int takeScriptedAnswer();
};

// The fractional part of x as a percentage chance: 0 for a whole number,
// otherwise trunc(fraction * 100) + 1.
int fractionToPercentChance(float x);

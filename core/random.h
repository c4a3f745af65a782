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
    // A number in 0..n-1 for n >= 1; the smallest int for n <= 0.
    int below(int n);

    // Test seam: while answers are queued here, below(n) for n >= 2 returns
    // them in order instead of stepping the generator. below(1) and
    // below(n <= 0) keep their fixed answers and take none.
    std::deque<int> scriptedAnswers;

private:
    std::uint32_t step();
};

// The fractional part of x as a percentage chance: 0 for a whole number,
// otherwise trunc(fraction * 100) + 1.
int fractionToPercentChance(float x);

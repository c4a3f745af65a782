#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The game's one source of chance: a multiply-with-carry generator with five
// words of state (the last four outputs, newest first, and the carry).
struct RandomGenerator {
    std::uint32_t state[5] = {};

    RandomGenerator() = default;
    explicit RandomGenerator(std::uint32_t s) { seed(s); }

    void seed(std::uint32_t s);
    // A number in 0..n-1 for n >= 1; the smallest int for n <= 0.
    int below(int n);

private:
    std::uint32_t step();
};

// The fractional part of x as a percentage chance: 0 for a whole number,
// otherwise trunc(fraction * 100) + 1.
int fractionToPercentChance(float x);

// A seam for tests: while answers are queued, every below() of any generator
// hands out the next one instead of drawing (the state does not move), and
// records the n it was asked with. An empty queue draws as usual.
void scriptRandomAnswers(const std::vector<int>& answers);
std::size_t scriptedAnswersLeft();
// The n of each below(n) that took a scripted answer, in order.
const std::vector<int>& scriptedDrawRequests();
// Drops any queued answers and the record of requests.
void clearScriptedAnswers();

#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Answers queued by tests (see scriptRandomAnswers below); empty in play.
extern std::deque<int> scriptedRandomAnswers;
// Hands out the next queued answer and records the n it was asked for.
int takeScriptedAnswer(int n);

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
        if (!scriptedRandomAnswers.empty()) return takeScriptedAnswer(n);
        std::uint64_t product = static_cast<std::uint64_t>(step()) * static_cast<std::uint32_t>(n);
        return static_cast<int>(product >> 32);
    }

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
};

// The fractional part of x as a percentage chance: 0 for a whole number,
// otherwise trunc(fraction * 100) + 1.
int fractionToPercentChance(float x);

// A seam for tests: while answers are queued, every below(n) with n >= 2 of
// any generator hands out the next one instead of drawing (the state does
// not move), and records the n it was asked with. below(1) and below(n <= 0)
// keep their fixed answers and take none. An empty queue draws as usual.
void scriptRandomAnswers(const std::vector<int>& answers);
std::size_t scriptedAnswersLeft();
// The n of each below(n) that took a scripted answer, in order.
const std::vector<int>& scriptedDrawRequests();
// Drops any queued answers and the record of requests.
void clearScriptedAnswers();

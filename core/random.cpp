#include "core/random.h"

#include <climits>
#include <cmath>

std::uint32_t RandomGenerator::step() {
    std::uint64_t sum = 2111111111ULL * state[3] + 1492ULL * state[2] + 1776ULL * state[1] + 5115ULL * state[0] +
                        state[4];
    state[3] = state[2];
    state[2] = state[1];
    state[1] = state[0];
    state[4] = static_cast<std::uint32_t>(sum >> 32);
    state[0] = static_cast<std::uint32_t>(sum);
    return state[0];
}

void RandomGenerator::seed(std::uint32_t s) {
    std::uint32_t x = s;
    for (auto& word : state) {
        x = x * 29943829u - 1u;
        word = x;
    }
    for (int i = 0; i < 19; ++i) step();
}

int RandomGenerator::below(int n) {
    if (n == 1) return 0;
    if (n <= 0) return INT_MIN;
    if (!scriptedAnswers.empty()) {
        int answer = scriptedAnswers.front();
        scriptedAnswers.pop_front();
        return answer;
    }
    std::uint64_t product = static_cast<std::uint64_t>(step()) * static_cast<std::uint32_t>(n);
    return static_cast<int>(product >> 32);
}

int fractionToPercentChance(float x) {
    float fraction = x - std::trunc(x);
    if (fraction == 0.0f) return 0;
    float percent = fraction * 100.0f;
    return static_cast<int>(percent) + 1;
}

#include "core/random.h"

#include <climits>
#include <cmath>

void RandomGenerator::seed(std::uint32_t s) {
    std::uint32_t x = s;
    for (auto& word : state) {
        x = x * 29943829u - 1u;
        word = x;
    }
    for (int i = 0; i < 19; ++i) step();
}

int RandomGenerator::takeScriptedAnswer() {
    int answer = scriptedAnswers.front();
    scriptedAnswers.pop_front();
    return answer;
}

int fractionToPercentChance(float x) {
    float fraction = x - std::trunc(x);
    if (fraction == 0.0f) return 0;
    float percent = fraction * 100.0f;
    return static_cast<int>(percent) + 1;
}

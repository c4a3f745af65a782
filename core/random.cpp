#include "core/random.h"

#include <cmath>

std::deque<int> scriptedRandomAnswers;

namespace {
std::vector<int> drawRequests;
}  // namespace

int takeScriptedAnswer(int n) {
    int answer = scriptedRandomAnswers.front();
    scriptedRandomAnswers.pop_front();
    drawRequests.push_back(n);
    return answer;
}

void scriptRandomAnswers(const std::vector<int>& answers) {
    scriptedRandomAnswers.insert(scriptedRandomAnswers.end(), answers.begin(), answers.end());
}

std::size_t scriptedAnswersLeft() { return scriptedRandomAnswers.size(); }

const std::vector<int>& scriptedDrawRequests() { return drawRequests; }

void clearScriptedAnswers() {
    scriptedRandomAnswers.clear();
    drawRequests.clear();
}

void RandomGenerator::seed(std::uint32_t s) {
    std::uint32_t x = s;
    for (auto& word : state) {
        x = x * 29943829u - 1u;
        word = x;
    }
    for (int i = 0; i < 19; ++i) step();
}

int fractionToPercentChance(float x) {
    float fraction = x - std::trunc(x);
    if (fraction == 0.0f) return 0;
    float percent = fraction * 100.0f;
    return static_cast<int>(percent) + 1;
}

/*
 * Seeds the generator, keeps the queue of scripted answers, and turns fractions into percentages.
 * The flag follows the queue: adding answers sets it, and taking the last one or clearing drops
 * it, which sends below back to real draws. The requests stay on record after the queue runs dry,
 * until they are cleared.
 */
#include "core/random.h"

#include <cmath>
#include <deque>

bool randomAnswersScripted = false;

namespace {
// Made on first use: a deque takes memory as it is made, and nothing of the
// game's may before main.
std::deque<int>& scriptedRandomAnswers() {
    static std::deque<int> answers;
    return answers;
}
std::vector<int> drawRequests;
}  // namespace

int takeScriptedAnswer(int n) {
    // The queue must hold an answer here; below checks the flag before it calls.
    int answer = scriptedRandomAnswers().front();
    scriptedRandomAnswers().pop_front();
    randomAnswersScripted = !scriptedRandomAnswers().empty();
    drawRequests.push_back(n);
    return answer;
}

void scriptRandomAnswers(const std::vector<int>& answers) {
    scriptedRandomAnswers().insert(scriptedRandomAnswers().end(), answers.begin(), answers.end());
    randomAnswersScripted = !scriptedRandomAnswers().empty();
}

std::size_t scriptedAnswersLeft() { return scriptedRandomAnswers().size(); }

const std::vector<int>& scriptedDrawRequests() { return drawRequests; }

void clearScriptedAnswers() {
    scriptedRandomAnswers().clear();
    randomAnswersScripted = false;
    drawRequests.clear();
}

void RandomGenerator::seed(std::uint32_t s) {
    std::uint32_t x = s;
    for (auto& word : state) {
        x = x * 29943829u - 1u;
        word = x;
    }
    for (int i = 0; i < 19; ++i) step(state[0], state[1], state[2], state[3], state[4]);
}

int fractionToPercentChance(float x) {
    float fraction = x - std::trunc(x);
    if (fraction == 0.0f) return 0;
    float percent = fraction * 100.0f;
    // For example, 2.25 leaves 0.25, which becomes 25 and gives 26.
    return static_cast<int>(percent) + 1;
}

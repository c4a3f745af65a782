/*
 * Pins the random number generator to exact values: seeding, the step recurrence, the bounds that
 * take no step, and the range of the draws. The later tests run a loop of draws through
 * drawLocally and compare it with a second generator of the same seed that draws directly. Both
 * the answers and the five state words must agree afterwards, since a difference in the state
 * would alter every later draw. Scripted answers are held outside any one generator, so the test
 * that uses them clears them before and after.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct KnownSeed {
    std::uint32_t seed;
    // Words 0 to 3 run from the newest to the oldest, and word 4 is the carry.
    std::uint32_t stateBeforeWarmUp[5];
    int firstFiveBelow1000[5];
};

const KnownSeed knownSeeds[] = {
    {0, {4294967295u, 4265023466u, 1627457073u, 3925469700u, 2226377299u}, {336, 584, 337, 795, 113}},
    {1, {29943828u, 2607622563u, 3624411742u, 1329594805u, 2352229336u}, {855, 496, 586, 170, 725}},
    {12345, {289381548u, 580106779u, 920566838u, 2600886381u, 1091612912u}, {369, 90, 640, 24, 308}},
};

TEST(RandomGenerator, KnownSeedsGiveKnownStatesAndDraws) {
    for (const auto& known : knownSeeds) {
        SCOPED_TRACE(known.seed);
        // The state before warm-up is the seed's five multiplications.
        std::uint32_t x = known.seed;
        for (int i = 0; i < 5; ++i) {
            // Unsigned arithmetic wraps modulo 2^32: seed 0 gives 0 - 1 = 4294967295 as its first
            // word, and seed 1 gives 29943828.
            x = x * 29943829u - 1u;
            EXPECT_EQ(x, known.stateBeforeWarmUp[i]);
        }
        RandomGenerator rng(known.seed);
        for (int expected : known.firstFiveBelow1000) EXPECT_EQ(rng.below(1000), expected);
    }
}

// The recurrence as the generator is defined, written out once here.
std::uint64_t definedSum(const std::uint32_t (&state)[5]) {
    // The ULL factors keep the sum in 64 bits. Even with all five words full it is 2111119495 *
    // (2^32 - 1), which is below 2^64, so no carry is lost.
    return 2111111111ULL * state[3] + 1492ULL * state[2] + 1776ULL * state[1] + 5115ULL * state[0] + state[4];
}

TEST(RandomGenerator, StepsAsDefinedFromAnyStateUpToAllWordsFull) {
    const std::uint32_t full = 0xFFFFFFFFu;
    std::vector<RandomGenerator> starts;
    for (std::uint32_t seed : {0u, 1u, 12345u}) starts.emplace_back(seed);
    RandomGenerator extreme;
    for (auto& word : extreme.state) word = full;
    starts.push_back(extreme);
    RandomGenerator olderFull;  // the largest terms with a small newest word and carry
    olderFull.state[1] = olderFull.state[2] = olderFull.state[3] = full;
    starts.push_back(olderFull);
    for (const RandomGenerator& start : starts) {
        RandomGenerator rng = start;
        RandomGenerator defined = start;
        for (int i = 0; i < 200; ++i) {
            // The sum has to be taken before the words move, and the shift runs from the oldest
            // word down so that none is overwritten before it is copied. The low half of the sum
            // becomes the newest word, the high half the next carry.
            std::uint64_t sum = definedSum(defined.state);
            defined.state[3] = defined.state[2];
            defined.state[2] = defined.state[1];
            defined.state[1] = defined.state[0];
            defined.state[0] = static_cast<std::uint32_t>(sum);
            defined.state[4] = static_cast<std::uint32_t>(sum >> 32);
            rng.below(1000);
            for (int w = 0; w < 5; ++w) ASSERT_EQ(rng.state[w], defined.state[w]) << "step " << i << ", word " << w;
        }
    }
}

// A bound below 2 leaves the state alone, so such a call does not shift the draws after it. Zero
// and negative bounds answer the smallest int.
TEST(RandomGenerator, BelowOneAndBelowZeroDoNotStep) {
    RandomGenerator rng(7);
    RandomGenerator untouched(7);
    EXPECT_EQ(rng.below(1), 0);
    EXPECT_EQ(rng.below(0), -2147483648);
    EXPECT_EQ(rng.below(-5), -2147483648);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rng.state[i], untouched.state[i]);
}

TEST(RandomGenerator, BelowTwoIsTheTopBitOfTheStep) {
    RandomGenerator a(99);
    RandomGenerator b(99);
    for (int i = 0; i < 50; ++i) {
        int bit = a.below(2);
        b.below(1000);  // the same single step
        // A newest word of 2147483648 or more gives 1, a smaller one 0.
        EXPECT_EQ(static_cast<std::uint32_t>(bit), b.state[0] >> 31);
    }
}

TEST(RandomGenerator, DrawsStayInRange) {
    RandomGenerator rng(3);
    for (int n : {2, 3, 7, 100, 2147483647}) {
        for (int i = 0; i < 1000; ++i) {
            int v = rng.below(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
}

TEST(LocalDraws, DrawTheGeneratorsNumbersAndWriteItsStateBack) {
    RandomGenerator plain(4242);
    RandomGenerator copied(4242);
    // The bounds 1, 0 and -3 take no step, so these ten calls advance the state seven times.
    const int ns[] = {80, 19, 1, 1000, 2, 0, 7, 2147483647, -3, 5};
    std::vector<int> expected;
    for (int n : ns) expected.push_back(plain.below(n));
    std::vector<int> drawn = drawLocally(copied, [&](LocalDraws& draws) {
        std::vector<int> answers;
        for (int n : ns) answers.push_back(draws.below(n));
        return answers;
    });
    EXPECT_EQ(drawn, expected);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(copied.state[i], plain.state[i]);
    drawLocally(copied, [](LocalDraws& draws) { draws.below(3); });
    plain.below(3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(copied.state[i], plain.state[i]) << "a loop that answers nothing";
}

TEST(LocalDraws, DrawAcrossManyBlocksAndRewindToAMark) {
    RandomGenerator plain(77);
    RandomGenerator copied(77);
    std::vector<int> expected;
    // The bounds run from 2 to 91 and then start again at 2, so every call takes a step.
    for (int i = 0; i < 100; ++i) expected.push_back(plain.below(2 + i % 90));
    std::vector<int> again;
    std::vector<int> drawn = drawLocally(copied, [&](LocalDraws& draws) {
        std::vector<int> answers;
        for (int i = 0; i < 37; ++i) answers.push_back(draws.below(2 + i % 90));
        LocalDraws::Mark mark = draws.mark();
        for (int i = 37; i < 80; ++i) again.push_back(draws.below(2 + i % 90));
        // The 43 draws since the mark are undone: the same numbers come again, and the state
        // written back is that of 100 draws, not 143.
        draws.rewind(mark);
        for (int i = 37; i < 100; ++i) answers.push_back(draws.below(2 + i % 90));
        return answers;
    });
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(again, std::vector<int>(expected.begin() + 37, expected.begin() + 80));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(copied.state[i], plain.state[i]);
    // The counts lie at and around 16 and 32, and the state written back must match the draws
    // really made.
    for (int stop : {1, 15, 16, 17, 32, 33}) {
        RandomGenerator reference(5);
        RandomGenerator local(5);
        for (int i = 0; i < stop; ++i) reference.below(1000);
        drawLocally(local, [&](LocalDraws& draws) {
            for (int i = 0; i < stop; ++i) draws.below(1000);
        });
        for (int i = 0; i < 5; ++i) EXPECT_EQ(local.state[i], reference.state[i]) << "after " << stop << " draws";
    }
}

TEST(LocalDraws, TakeScriptedAnswersAndDrawOnOnceTheyRunOut) {
    RandomGenerator rng(9);
    RandomGenerator reference(9);
    clearScriptedAnswers();
    scriptRandomAnswers({4, 6});
    std::vector<int> drawn = drawLocally(rng, [](auto& draws) {
        std::vector<int> answers;
        // The bound 1 answers 0 without using up a scripted answer, so 10 gets 4 and 20 gets 6.
        // Scripted answers do not step the generator either: the bounds 30 and 40 get its first
        // two draws.
        for (int n : {10, 1, 20, 30, 40}) answers.push_back(draws.below(n));
        return answers;
    });
    int third = reference.below(30);
    int fourth = reference.below(40);
    EXPECT_EQ(drawn, (std::vector<int>{4, 0, 6, third, fourth}));
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{10, 20}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rng.state[i], reference.state[i]);
    clearScriptedAnswers();
}

TEST(FractionToPercentChance, KnownValues) {
    // A whole number gives 0, while a small fraction such as 0.004 still gives 1.
    EXPECT_EQ(fractionToPercentChance(3.0f), 0);
    EXPECT_EQ(fractionToPercentChance(2.5f), 51);
    EXPECT_EQ(fractionToPercentChance(0.004f), 1);
}

}  // namespace

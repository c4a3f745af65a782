#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// Whether tests have queued answers (see scriptRandomAnswers below). False in
// play, so the seam costs every draw one test of a flag that never changes.
extern bool randomAnswersScripted;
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
        if (randomAnswersScripted && n >= 2) [[unlikely]] return takeScriptedAnswer(n);
        return drawBelow(state[0], state[1], state[2], state[3], state[4], n);
    }

    // below(n) drawn from the five words of a state, which it steps. The
    // words are passed one by one so that a copy held in local variables
    // stays in registers.
    static int drawBelow(std::uint32_t& newest, std::uint32_t& second, std::uint32_t& third,
                         std::uint32_t& oldest, std::uint32_t& carry, int n) {
        if (n == 1) return 0;
        if (n <= 0) return INT32_MIN;
        std::uint32_t output = step(newest, second, third, oldest, carry);
        std::uint64_t product = static_cast<std::uint64_t>(output) * static_cast<std::uint32_t>(n);
        return static_cast<int>(product >> 32);
    }
    // One step of the recurrence: the new output.
    static std::uint32_t step(std::uint32_t& newest, std::uint32_t& second, std::uint32_t& third,
                              std::uint32_t& oldest, std::uint32_t& carry) {
        std::uint64_t sum = nextSum((static_cast<std::uint64_t>(carry) << 32) | newest, second, third, oldest);
        oldest = third;
        third = second;
        second = newest;
        carry = static_cast<std::uint32_t>(sum >> 32);
        newest = static_cast<std::uint32_t>(sum);
        return newest;
    }

    // The recurrence on sums: from the sum of the last step (carry above
    // newest) and the three older words, the sum of the next step,
    //   2111111111 * oldest + 1492 * third + 1776 * second + 5115 * newest + carry.
    // The terms of the older words are added up first, apart, and 5115 *
    // newest is one multiplication: a long run of steps then waits only on
    // that multiplication and an addition per step, and makes fewer
    // operations than when the compiler splits 5115 * newest into shifts.
    static std::uint64_t nextSum(std::uint64_t sum, std::uint32_t second, std::uint32_t third, std::uint32_t oldest) {
        std::uint64_t older = keep(2111111111ULL * oldest + 1492ULL * third + 1776ULL * second);
        std::uint64_t newestFactor = keep(5115);
        return older + (sum >> 32) + newestFactor * static_cast<std::uint32_t>(sum);
    }

private:
    // The value as it is, in a register: keeps the compiler from merging the
    // terms of nextSum back into one chain or splitting its multiplication.
    static std::uint64_t keep(std::uint64_t value) {
#if defined(__GNUC__)
        asm("" : "+r"(value));
#endif
        return value;
    }
};

// A generator's state copied into local variables for one hot loop, where
// the compiler can keep it in registers instead of storing every step back,
// and its next outputs made ahead in small blocks: the same draws as the
// generator's own. Made only by drawLocally below, which writes the state
// back. It knows nothing of queued test answers: drawLocally hands those
// to the loop through the generator itself.
class LocalDraws {
public:
    LocalDraws(const LocalDraws&) = delete;
    LocalDraws& operator=(const LocalDraws&) = delete;

    int below(int n) {
        if (n == 1) return 0;
        if (n <= 0) return INT32_MIN;
        if (next == End) [[unlikely]] refill();
        auto output = static_cast<std::uint32_t>(sums[next++]);
        std::uint64_t product = static_cast<std::uint64_t>(output) * static_cast<std::uint32_t>(n);
        return static_cast<int>(product >> 32);
    }

    // The copy's state at one moment, to draw the same numbers again from
    // there.
    struct Mark {
        std::uint32_t newest, second, third, oldest, carry;
    };
    Mark mark() const {
        return {low(sums[next - 1]), low(sums[next - 2]), low(sums[next - 3]), low(sums[next - 4]),
                static_cast<std::uint32_t>(sums[next - 1] >> 32)};
    }
    void rewind(const Mark& m) {
        sum = (static_cast<std::uint64_t>(m.carry) << 32) | m.newest;
        second = m.second;
        third = m.third;
        oldest = m.oldest;
        startBlocks();
    }

private:
    // The recurrence runs ahead of the draws in blocks of Block steps, kept
    // as sums (carry above output) after the last Kept steps of the block
    // before, which make the state after any draw. Computed in one stretch,
    // a block's steps do not wait on the branches the builders take on each
    // draw, which the processor often guesses wrong.
    static constexpr int Kept = 4;
    static constexpr int Block = 8;
    static constexpr int End = Kept + Block;
    static std::uint32_t low(std::uint64_t sum) { return static_cast<std::uint32_t>(sum); }

    explicit LocalDraws(RandomGenerator& source)
        : source(source),
          sum((static_cast<std::uint64_t>(source.state[4]) << 32) | source.state[0]),
          second(source.state[1]),
          third(source.state[2]),
          oldest(source.state[3]) {
        startBlocks();
    }
    // The state words in the registers become the last steps made, with no
    // block ahead yet.
    void startBlocks() {
        sums[End - 4] = oldest;
        sums[End - 3] = third;
        sums[End - 2] = second;
        sums[End - 1] = sum;
        next = End;
    }
    void refill() {
        for (int i = 0; i < Kept; ++i) sums[i] = sums[Block + i];
        for (int i = Kept; i < End; ++i) {
            std::uint64_t made = RandomGenerator::nextSum(sum, second, third, oldest);
            oldest = third;
            third = second;
            second = low(sum);
            sum = made;
            sums[i] = sum;
        }
        next = Kept;
    }
    void writeBack() {
        Mark m = mark();
        source.state[0] = m.newest;
        source.state[1] = m.second;
        source.state[2] = m.third;
        source.state[3] = m.oldest;
        source.state[4] = m.carry;
    }

    RandomGenerator& source;
    int next = End;
    // The state after the last step of the block ahead: its sum (carry
    // above newest) and the three older words.
    std::uint64_t sum;
    std::uint32_t second, third, oldest;
    std::uint64_t sums[End];

    template <typename Loop>
    friend auto drawLocally(RandomGenerator& source, Loop loop);
};

// Runs loop(LocalDraws&) on a local copy of the generator's state and writes
// the state back as soon as it returns; answers what the loop answers. The
// loop draws only through its LocalDraws: nothing it calls may draw from the
// generator. (No destructor does the writing back, and the loop with all it
// calls is inlined here where the compiler can, so that the copy's state
// words never need an address and stay in registers.)
// While test answers are queued, a loop that also takes the generator (a
// generic lambda) is run on the generator itself, so that the draws of the
// copy need not look for them; a loop that takes only a LocalDraws must not
// run then.
template <typename Loop>
[[gnu::flatten]] auto drawLocally(RandomGenerator& source, Loop loop) {
    if constexpr (std::is_invocable_v<Loop&, RandomGenerator&>) {
        if (randomAnswersScripted) [[unlikely]] return loop(source);
    } else {
        assert(!randomAnswersScripted && "a loop that takes only local draws would pass queued answers by");
    }
    LocalDraws draws(source);
    if constexpr (std::is_void_v<decltype(loop(draws))>) {
        loop(draws);
        draws.writeBack();
    } else {
        auto result = loop(draws);
        draws.writeBack();
        return result;
    }
}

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

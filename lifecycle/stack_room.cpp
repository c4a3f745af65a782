#include "lifecycle/stack_room.h"

#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// The frames between the caller's and the deep frame's far end: the deep
// frame's own bookkeeping and the calls into it.
constexpr std::size_t StackSlack = std::size_t{16} << 10;
constexpr std::size_t StackPage = 4096;
// The advised limit holds the game's depth and the most a start refused for
// its stack can hold above it. Under a limit L the kernel lets the
// arguments and the environment take at most L / 4, and its vectors and the
// start's frames take a few KB more; a start is refused where what it holds
// and the depth exceed L. Together: what it holds stays below a third of the
// depth and four times those few KB.
constexpr std::size_t StartVectorsAndFrames = std::size_t{16} << 10;
constexpr std::size_t MostHeldByRefusedStart = (GameStackDepth + StackSlack + 4 * StartVectorsAndFrames) / 3;
static_assert(GameStackDepth + StackSlack + MostHeldByRefusedStart <= StackLimitAdvisedKb << 10);

// The stack's top, or 0 where the kernel does not say. The kernel lays the
// program's file name (AT_EXECFN) last on the stack, under one null pointer
// that ends it.
std::uintptr_t stackTop() {
    const unsigned long fileName = ::getauxval(AT_EXECFN);
    if (fileName == 0) return 0;
    const std::uintptr_t end =
        fileName + std::strlen(reinterpret_cast<const char*>(fileName)) + 1 + sizeof(void*);
    return (end + StackPage - 1) / StackPage * StackPage;
}

// Where a start's stack cannot tell its top, the limit must leave this much
// above the game's depth for what the stack already holds.
constexpr std::size_t UnknownTopRoom = std::size_t{256} << 10;
// No credible start holds more than this above its first frames, even under
// an unlimited stack.
constexpr std::size_t MostHeldAtStart = std::size_t{1} << 30;

// The stack limit, or nothing where it cannot be read; RLIM_INFINITY where
// there is none.
std::optional<rlim_t> stackLimit() {
    rlimit stack{};
    if (::getrlimit(RLIMIT_STACK, &stack) != 0) return std::nullopt;
    return stack.rlim_cur;
}

// How far below the stack's top the deep frame reaches from the caller's
// frame (here), or 0 where the top cannot be told or is not credible: a
// stack already holding more than its limit allows (an emulator's or a
// restored process's auxiliary vector may point elsewhere).
std::size_t depthFromTop(const void* here, rlim_t limit) {
    const std::uintptr_t top = stackTop();
    const auto at = reinterpret_cast<std::uintptr_t>(here);
    if (top == 0 || top < at) return 0;
    const std::size_t held = top - at;
    if (held > MostHeldAtStart || (limit != RLIM_INFINITY && held > limit)) return 0;
    return held + GameStackDepth + StackSlack;
}

// Touches a page at a time a frame as deep as the game goes, from its top
// down, so that the kernel maps the stack that far once and for all.
[[gnu::noinline]] void touchGameStackDepth() {
    volatile char deep[GameStackDepth];
    for (std::size_t at = sizeof deep; at > 0; at = at > StackPage ? at - StackPage : 0) deep[at - 1] = 0;
    deep[0] = 0;
}

}  // namespace

StackRoom makeStackRoom() {
    const std::optional<rlim_t> limit = stackLimit();
    if (!limit) return StackRoom::NotLooked;
    const std::size_t depth = depthFromTop(__builtin_frame_address(0), *limit);
    const bool unlimited = *limit == RLIM_INFINITY;
    if (depth == 0) {
        // Without its top the stack is grown only where the limit plainly
        // holds the game's depth and whatever a start's stack holds.
        if (!unlimited && *limit < GameStackDepth + StackSlack + UnknownTopRoom) return StackRoom::NotLooked;
    } else if (!unlimited && depth > *limit) {
        return StackRoom::OverStackLimit;
    }
    // Room the size of the growth, held and given back just before it: the
    // same limits (the address space, the kernel's strict accounting) count
    // both, and nothing else takes memory in between.
    const std::size_t growth = GameStackDepth + StackSlack;
    void* room = ::mmap(nullptr, growth, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return StackRoom::NoAddressSpace;
    ::munmap(room, growth);
    touchGameStackDepth();
    return StackRoom::Made;
}

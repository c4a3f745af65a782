#include "lifecycle/stack_room.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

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

// The stack's top as the kernel told it, or 0 where it does not say. The
// kernel lays the program's file name (AT_EXECFN) last on the stack, under
// one null pointer that ends it.
std::uintptr_t toldStackTop() {
    const unsigned long fileName = ::getauxval(AT_EXECFN);
    if (fileName == 0) return 0;
    const std::uintptr_t end =
        fileName + std::strlen(reinterpret_cast<const char*>(fileName)) + 1 + sizeof(void*);
    return (end + StackPage - 1) / StackPage * StackPage;
}

// The hexadecimal number at the front of text, which is then past it; 0
// where there is none.
std::uintptr_t readHex(std::string_view& text) {
    std::uintptr_t value = 0;
    std::size_t used = 0;
    for (; used < text.size() && used < 2 * sizeof value; ++used) {
        const char c = text[used];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) break;
        value = value * 16 + static_cast<std::uintptr_t>(digit);
    }
    text.remove_prefix(used);
    return used == 0 ? 0 : value;
}

// The end of the mapping that holds the address, from the lines of
// /proc/self/maps ("start-end perms ..."); 0 where no line holds it.
std::uintptr_t mappingEndHolding(std::uintptr_t at, std::string_view maps) {
    while (!maps.empty()) {
        const std::size_t lineEnd = maps.find('\n');
        std::string_view line = maps.substr(0, lineEnd);
        maps.remove_prefix(lineEnd == std::string_view::npos ? maps.size() : lineEnd + 1);
        const std::uintptr_t from = readHex(line);
        if (line.empty() || line.front() != '-') continue;
        line.remove_prefix(1);
        const std::uintptr_t to = readHex(line);
        if (from <= at && at < to) return to;
    }
    return 0;
}

// This process's /proc/self/maps, as far as it fits; empty where it cannot
// be read. Static, for the start has little stack and may have no heap.
std::string_view ownMaps() {
    static char text[64 << 10];
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::size_t size = 0;
    while (size < sizeof text) {
        const ssize_t got = ::read(fd, text + size, sizeof text - size);
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return {text, size};
}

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

// Whether a top said for the stack can be its top, seen from the frame at:
// above it, and not holding more than the limit allows or than any start
// holds (an emulator's or a restored process's auxiliary vector may point
// elsewhere, and so may a damaged text).
bool credibleTop(std::uintptr_t top, std::uintptr_t at, rlim_t limit) {
    if (top <= at) return false;
    const std::size_t held = top - at;
    return held <= MostHeldAtStart && (limit == RLIM_INFINITY || held <= limit);
}

// Touches a page at a time a frame as deep as the game goes, from its top
// down, so that the kernel maps the stack that far once and for all.
[[gnu::noinline]] void touchGameStackDepth() {
    volatile char deep[GameStackDepth];
    for (std::size_t at = sizeof deep; at > 0; at = at > StackPage ? at - StackPage : 0) deep[at - 1] = 0;
    deep[0] = 0;
}

}  // namespace

StackRoom makeStackRoom() { return makeStackRoomFrom(toldStackTop(), ownMaps()); }

StackRoom makeStackRoomFrom(std::uintptr_t toldTop, std::string_view maps) {
    const std::optional<rlim_t> limit = stackLimit();
    if (!limit) return StackRoom::NotLooked;
    const bool unlimited = *limit == RLIM_INFINITY;
    const auto at = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // A source that lies low would let the growth run into the limit and
    // fault: the higher of the credible tops is the one trusted.
    std::uintptr_t top = 0;
    for (const std::uintptr_t said : {mappingEndHolding(at, maps), toldTop}) {
        if (credibleTop(said, at, *limit) && said > top) top = said;
    }
    if (top == 0) {
        // Without its top the stack is grown only under a limit that holds
        // the game's depth and whatever any start's stack holds.
        if (!unlimited && *limit < StackLimitAdvisedKb << 10) return StackRoom::OverStackLimit;
    } else if (!unlimited && top - at + GameStackDepth + StackSlack > *limit) {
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

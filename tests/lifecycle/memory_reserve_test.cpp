#include "lifecycle/memory_reserve.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "lifecycle/termination.h"
#include "tests/support/child_process.h"

namespace {

constexpr std::size_t ReserveKb = std::size_t{8} << 10;

// The process's data (private writable mappings and the heap), in KB: what
// a limit on data (ulimit -d) counts.
std::size_t dataInUseKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmData:", 0) == 0) return std::stoul(line.substr(7));
    }
    return 0;
}

// The reserve is room under every limit the heap's growth meets: a mapping
// that a limit on data leaves out (one that cannot be written) would let a
// game start, or load, that could not save when it must end.
TEST(MemoryReserve, CountsUnderALimitOnData) {
    const ChildOutcome outcome = runInChild([] {
        dropMemoryReserve();
        const std::size_t before = dataInUseKb();
        if (!takeMemoryReserve()) std::_Exit(2);
        if (dataInUseKb() < before + ReserveKb) std::_Exit(3);
        dropMemoryReserve();
        if (SanitizerBuild) return;  // the sanitizer's own memory keeps to no limit
        // A limit on data with less room than the reserve refuses it.
        const rlim_t room = (dataInUseKb() + ReserveKb / 2) << 10;
        const rlimit limit{room, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_DATA, &limit) != 0) std::_Exit(4);
        if (takeMemoryReserve()) std::_Exit(5);
    });
    EXPECT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.exitCode, 0) << "1 fails, 2 not taken, 3 not counted as data, 5 taken under the limit";
}

// Going on past a want of memory takes the reserve and the throw's heap
// again each where there is room for it: a heap with no room for the one
// must not keep the game from the other.
TEST(MemoryReserve, IsTakenAgainWhateverCameOfTheThrowsHeap) {
    const ChildOutcome outcome = runInChild([] {
        dropMemoryReserve();
        resetTerminationForTests();
        if (!takeMemoryReserve()) std::_Exit(2);
        // A need draws on the reserve; the next one, with none left, throws.
        onAllocationFailure();
        if (!memoryShortageRequest()) std::_Exit(3);
        try {
            onAllocationFailure();
            std::_Exit(4);
        } catch (const std::bad_alloc&) {
        }
        // The game goes on; the heap kept for the throw finds no room.
        injectThrowRoomFault();
        goOnAfterMemoryShortage();
        if (memoryShortageRequest() || terminateRequested) std::_Exit(5);
        // The reserve is held again: the next need draws on it instead of
        // throwing.
        try {
            onAllocationFailure();
        } catch (const std::bad_alloc&) {
            std::_Exit(6);
        }
        if (!memoryShortageRequest()) std::_Exit(7);
        // And the throw's heap is taken at the next chance.
        goOnAfterMemoryShortage();
        if (!takeMemoryReserve()) std::_Exit(8);
        dropMemoryReserve();
    });
    EXPECT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
}

}  // namespace

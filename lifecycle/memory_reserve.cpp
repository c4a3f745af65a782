#include "lifecycle/memory_reserve.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

#include "lifecycle/termination.h"

namespace {

// Room enough for the largest need of one command (a whole action packs the
// game into an image of about 1 MB that may double as it grows) and then a
// save, which packs a stretch at a time. The pages are never touched, so the
// reserve costs no memory, only room under the player's limits.
constexpr std::size_t ReserveSize = std::size_t{8} << 20;

void* reserve = nullptr;
bool shortageRequest = false;

// Heap kept for the throw of std::bad_alloc once the reserve is gone, and
// for the few small needs of the catches it reaches. The exception takes
// memory of its own; without any it has only the runtime's emergency pool,
// which is missing where the limit left the heap no room before main, and
// the throw aborts. A game whose heap has no room for this is not started.
constexpr std::size_t ThrowRoomSize = std::size_t{64} << 10;
void* throwRoom = nullptr;
// Whether the next take of the throw's heap fails (injectThrowRoomFault).
bool throwRoomFault = false;

// Private and writable, as the heap is, so that it counts under every limit
// the heap's growth meets: the address space (ulimit -v), the data (ulimit
// -d, which leaves out a mapping that cannot be written) and the kernel's
// strict overcommit accounting (which charges a writable private mapping
// whatever MAP_NORESERVE asks). Given back, it is room for the heap again.
bool mapReserve() {
    void* block = ::mmap(nullptr, ReserveSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
    if (block == MAP_FAILED) return false;
    reserve = block;
    return true;
}

}  // namespace

bool takeMemoryReserve() {
    std::set_new_handler(onAllocationFailure);
    // Each is taken where there is room for it, whatever came of the other.
    if (throwRoom == nullptr && !std::exchange(throwRoomFault, false)) throwRoom = std::malloc(ThrowRoomSize);
    const bool mapped = reserve != nullptr || mapReserve();
    return mapped && throwRoom != nullptr;
}

bool memoryShortageRequest() { return shortageRequest; }

void goOnAfterMemoryShortage() {
    // The need may have come after the reserve was spent, with no request.
    if (std::exchange(shortageRequest, false)) dropShortageTerminateRequest();
    takeMemoryReserve();
}

void dropMemoryReserve() {
    std::set_new_handler(nullptr);
    if (reserve != nullptr) ::munmap(reserve, ReserveSize);
    reserve = nullptr;
    std::free(std::exchange(throwRoom, nullptr));
    shortageRequest = false;
    throwRoomFault = false;
}

void injectThrowRoomFault() { throwRoomFault = true; }

void onAllocationFailure() {
    if (reserve == nullptr) {
        // Nothing left to give: the failure reaches the game's catches,
        // with room for the exception and their answers.
        std::free(std::exchange(throwRoom, nullptr));
        throw std::bad_alloc();
    }
    ::munmap(reserve, ReserveSize);
    reserve = nullptr;
    shortageRequest = true;
    requestTerminateForMemory();
}

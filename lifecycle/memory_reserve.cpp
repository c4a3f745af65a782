#include "lifecycle/memory_reserve.h"

#include <sys/mman.h>

#include <cstddef>
#include <new>

#include "lifecycle/termination.h"

namespace {

// Room enough for the largest need of one command (a whole action packs the
// game into an image of about 1 MB that may double as it grows) and then a
// save, which packs a stretch at a time. Only address space: the pages are
// never touched, so the reserve costs no memory.
constexpr std::size_t ReserveSize = std::size_t{8} << 20;

void* reserve = nullptr;
bool shortageRequest = false;

bool mapReserve() {
    void* block = ::mmap(nullptr, ReserveSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return false;
    reserve = block;
    return true;
}

}  // namespace

bool takeMemoryReserve() { return retakeMemoryReserve(); }

bool retakeMemoryReserve() {
    if (reserve != nullptr) return true;
    if (!mapReserve()) return false;
    std::set_new_handler(onAllocationFailure);
    return true;
}

bool memoryShortageRequest() { return shortageRequest; }

void goOnAfterMemoryShortage() {
    if (!shortageRequest) return;
    shortageRequest = false;
    dropShortageTerminateRequest();
    retakeMemoryReserve();
}

void dropMemoryReserve() {
    std::set_new_handler(nullptr);
    if (reserve != nullptr) ::munmap(reserve, ReserveSize);
    reserve = nullptr;
    shortageRequest = false;
}

void onAllocationFailure() {
    if (reserve == nullptr) {
        // Nothing left to give: the failure reaches the game's catches.
        std::set_new_handler(nullptr);
        throw std::bad_alloc();
    }
    ::munmap(reserve, ReserveSize);
    reserve = nullptr;
    shortageRequest = true;
    requestTerminateForMemory();
}

#include "lifecycle/cpu_time.h"

#include <algorithm>

void leaveTimeToSaveBeforeTheCpuLimit() {
    rlimit cpu{};
    if (::getrlimit(RLIMIT_CPU, &cpu) != 0 || cpu.rlim_max == RLIM_INFINITY) return;
    const rlim_t kept = std::min(SecondsForTheSave, cpu.rlim_max / 2);
    // The kernel takes a soft limit of 0 for 1 second anyway.
    const rlim_t warnAt = std::max<rlim_t>(1, cpu.rlim_max - kept);
    if (cpu.rlim_cur != RLIM_INFINITY && cpu.rlim_cur <= warnAt) return;
    cpu.rlim_cur = warnAt;
    ::setrlimit(RLIMIT_CPU, &cpu);
}

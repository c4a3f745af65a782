#include "lifecycle/cpu_time.h"

#include <csignal>
#include <ctime>

#include <algorithm>

#include "lifecycle/termination.h"

namespace {

double processorSecondsUsed() {
    timespec used{};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Looks at the limit and lowers the soft one where the step says so (only
// where the warning comes in time, if `always` is false); answers the room.
CpuLimitRoom stepTheCpuLimit(bool always) {
    rlimit cpu{};
    if (::getrlimit(RLIMIT_CPU, &cpu) != 0) return CpuLimitRoom::Enough;
    const CpuLimitStep step = cpuLimitStep(cpu.rlim_cur, cpu.rlim_max, processorSecondsUsed());
    if (step.soft != cpu.rlim_cur && (always || step.room == CpuLimitRoom::Enough)) {
        cpu.rlim_cur = step.soft;
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
    return step.room;
}

}  // namespace

CpuLimitStep cpuLimitStep(rlim_t soft, rlim_t hard, double usedSeconds) {
    const auto reached = [usedSeconds](rlim_t limit) {
        return limit != RLIM_INFINITY && usedSeconds >= static_cast<double>(limit);
    };
    if (hard == RLIM_INFINITY) return {soft, reached(soft) ? CpuLimitRoom::WarningDue : CpuLimitRoom::Enough};
    const rlim_t kept = std::min(SecondsForTheSave, hard / 2);
    // The kernel takes a soft limit of 0 for 1 second anyway.
    const rlim_t warnAt = std::max<rlim_t>(1, hard - kept);
    const rlim_t lowered = soft != RLIM_INFINITY && soft <= warnAt ? soft : warnAt;
    // The warning comes at the soft limit, or at once where the time used
    // is past it.
    const double warning = std::max(static_cast<double>(lowered), usedSeconds);
    if (static_cast<double>(hard) - warning < LeastSecondsForTheSave) return {lowered, CpuLimitRoom::None};
    return {lowered, reached(lowered) ? CpuLimitRoom::WarningDue : CpuLimitRoom::Enough};
}

CpuLimitRoom leaveTimeToSaveBeforeTheCpuLimit() { return stepTheCpuLimit(false); }

const char* cpuLimitRefusal() {
    static_assert(CpuLimitAdvisedSeconds == 10, "the refusal's figure");
    return "The game needs time to save before its limit on processor time: raise ulimit -t to 10 or more "
           "(bash's ulimit -t sets the hard limit too, so do it in a new terminal).";
}

void lookAgainAtTheCpuLimit() {
    if (stepTheCpuLimit(true) != CpuLimitRoom::Enough) onTerminateSignal(SIGXCPU);
}

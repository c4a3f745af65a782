#pragma once
// A player's own limit on the game's processor time (ulimit -t). The kernel
// sends SIGXCPU at the soft limit, which the game answers as a terminate
// request (it saves and ends), and kills it outright at the hard limit.
// Where the two are one (bash's "ulimit -t N" sets both), the kill comes
// first and the game since its last save is lost; so the start, and each
// turn after it (a limit may be lowered on the running game), lowers the
// soft limit a few seconds below the hard one, time enough for the save.

#include <sys/resource.h>

// The seconds of processor time kept between the two limits, where the hard
// limit leaves that much (half of it otherwise).
inline constexpr rlim_t SecondsForTheSave = 5;
// The least time between the warning and the kill that the save is given.
inline constexpr double LeastSecondsForTheSave = 1;
// The hard limit advised where the start refuses: a new process uses none
// of it yet, and it leaves the whole SecondsForTheSave before the kill.
inline constexpr rlim_t CpuLimitAdvisedSeconds = 2 * SecondsForTheSave;

enum class CpuLimitRoom {
    Enough,      // the warning comes in time, or there is no limit
    WarningDue,  // the time used has reached the soft limit already
    None,        // no warning can come LeastSecondsForTheSave before the kill
};

struct CpuLimitStep {
    rlim_t soft;  // the soft limit to set: the one found where it does
    CpuLimitRoom room;
};

// What the game makes of the limits found (as getrlimit answers) and the
// processor time it has used so far.
CpuLimitStep cpuLimitStep(rlim_t soft, rlim_t hard, double usedSeconds);

// At the start: lowers the soft limit to leave time to save before the hard
// one, where the warning comes in time; answers the room found.
CpuLimitRoom leaveTimeToSaveBeforeTheCpuLimit();

// The start's refusal where the room is not Enough, within 80 columns once
// broken between words.
const char* cpuLimitRefusal();

// At each turn: lowers the soft limit as the start does; where the warning
// is due or can no longer come in time, the game saves and ends at once,
// as on SIGXCPU.
void lookAgainAtTheCpuLimit();

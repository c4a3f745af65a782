#pragma once
// A player's own limit on the game's processor time (ulimit -t). The kernel
// sends SIGXCPU at the soft limit, which the game answers as a terminate
// request (it saves and ends), and kills it outright at the hard limit.
// Where the two are one (bash's "ulimit -t N" sets both), the kill comes
// first and the game since its last save is lost; so the start lowers the
// soft limit a few seconds below the hard one, time enough for the save.

#include <sys/resource.h>

// The seconds of processor time kept between the two limits, where the hard
// limit leaves that much (half of it otherwise).
inline constexpr rlim_t SecondsForTheSave = 5;

// Lowers the soft limit on processor time to leave time for the save before
// the hard limit; changes nothing where the soft limit already does, or
// where there is no hard limit.
void leaveTimeToSaveBeforeTheCpuLimit();

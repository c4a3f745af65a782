#pragma once
// How long an animation may hold the game. A bolt, a ray or a flash pauses
// tens of milliseconds a frame, and that is what makes it visible; but some
// effects draw a frame for every cell they touch (a pool of blood bursting
// over each cell around it, for every pool in view), and at full length they
// would keep the player waiting for a minute or more.
//
// While an AnimationPauses scope is alive, every pause of sleepMs belongs to
// that animation, and all of them together last at most AnimationLimitMs:
// - when the animation knows beforehand how long its pauses add up to, and
//   that is more than the limit, each pause is shortened in proportion, so
//   the animation keeps its rhythm and only runs faster;
// - whatever comes beyond the plan (or in an animation with no plan) takes
//   what is left of the limit, and nothing once it is spent.
// Only the pauses change: every frame is drawn and refreshed as before.
//
// A scope with a plan opened inside another animation is an animation of its
// own with its own limit; a scope without one joins the animation around it,
// so that effects set off by an effect (a corpse exploding in a fire that
// burnt it) share the first one's time.

#include <cstdint>

inline constexpr int AnimationLimitMs = 3000;

class AnimationPauses {
public:
    // plannedMs: the animation's pauses at full length added up; 0 when it
    // cannot be known beforehand.
    explicit AnimationPauses(std::int64_t plannedMs = 0);
    ~AnimationPauses();
    AnimationPauses(const AnimationPauses&) = delete;
    AnimationPauses& operator=(const AnimationPauses&) = delete;

    // What an open animation holds: its plan and what is left of its limit.
    struct Budget {
        bool open = false;
        std::int64_t plannedMicros = 0;
        std::int64_t leftMicros = 0;
    };

private:
    bool own_;
    Budget outer_;
};

// Whether an animation's scope is open.
bool animationUnderWay();
// The length in microseconds that a pause of the milliseconds takes within
// the animation under way, counted against its limit (0: no pause at all).
std::uint32_t animationPauseMicros(int milliseconds);

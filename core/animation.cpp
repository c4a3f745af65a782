/*
 * Keeps one shared time budget: a scope sets it up and puts the outer one back when it ends, and
 * the pauses asked for in between are scaled to the plan and deducted from it.
 */
#include "core/animation.h"

#include <algorithm>

namespace {

constexpr std::int64_t LimitMicros = static_cast<std::int64_t>(AnimationLimitMs) * 1000;

AnimationPauses::Budget current;

}  // namespace

AnimationPauses::AnimationPauses(std::int64_t plannedMs) : own_(!current.open || plannedMs > 0) {
    if (!own_) return;
    outer_ = current;
    current = Budget{true, std::max<std::int64_t>(plannedMs, 0) * 1000, LimitMicros};
}

AnimationPauses::~AnimationPauses() {
    if (own_) current = outer_;
}

bool animationUnderWay() { return current.open; }

std::uint32_t animationPauseMicros(int milliseconds) {
    if (milliseconds <= 0 || !current.open) return 0;
    std::int64_t micros = static_cast<std::int64_t>(milliseconds) * 1000;
    // With a plan of 4500 ms against the limit of 3000, a pause of 30 ms becomes 20.
    if (current.plannedMicros > LimitMicros) micros = micros * LimitMicros / current.plannedMicros;
    micros = std::min(micros, current.leftMicros);
    current.leftMicros -= micros;
    return static_cast<std::uint32_t>(micros);
}

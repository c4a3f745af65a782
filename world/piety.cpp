#include "world/piety.h"

#include "monsters/named_demons.h"

namespace {

constexpr int StepsAfterLastDemon = 6;

}  // namespace

int pietyStep(const Player& p) {
    if (p.demonSlain[Uramesiel]) return StepsAfterLastDemon;
    if (p.deepestFloorIndex - p.floorIndex >= 8) return (p.deepestFloorIndex + 1) / 7;
    return (p.floorIndex + 1) / 7 + 1;
}

int prayerCost(const Player& p) {
    int step = pietyStep(p);
    // Only a damaged save gives a floor index that makes the step 0 or less.
    if (step < 1) step = 1;
    return PietyPerStep * step;
}

std::int64_t pietyPercent(const Player& p) { return std::int64_t{p.piety} * 100 / prayerCost(p); }

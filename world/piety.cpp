#include "world/piety.h"

#include "monsters/named_demons.h"

namespace {

constexpr int PietyPerStep = 220;
constexpr int StepsAfterLastDemon = 6;

}  // namespace

int prayerCost(const Player& p) {
    int step;
    if (p.demonSlain[Uramesiel]) {
        step = StepsAfterLastDemon;
    } else if (p.deepestFloorIndex - p.floorIndex >= 8) {
        step = (p.deepestFloorIndex + 1) / 7;
    } else {
        step = (p.floorIndex + 1) / 7 + 1;
    }
    // Only a damaged save gives a floor index that makes the step 0 or less.
    if (step < 1) step = 1;
    return PietyPerStep * step;
}

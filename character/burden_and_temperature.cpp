// The burden as a percentage and the trend of the body temperature.
#include "character/burden_and_temperature.h"

#include "core/derived_stats.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "dungeon/floor_kinds.h"
#include "items/equipment.h"
#include "monsters/named_demons.h"

namespace {

// The highest burden shown; it also keeps every float converted in range.
constexpr float MostBurdenPercent = 99999.0f;

}  // namespace

// The cast drops the fraction: a weight of 45 against a capacity of 200 is 22.5 and returns 22.
int Player::computeBurdenPercent() const {
    const float weight = static_cast<float>(carriedWeightOf(*this));
    int capacity = carryCapacityOf(*this);
    // Without strength nothing can be carried: a capacity below 1 counts as 1
    // rather than dividing by nothing.
    if (capacity < 1) capacity = 1;
    float percent = weight / static_cast<float>(capacity) * 100.0f;
    if (percent > MostBurdenPercent) percent = MostBurdenPercent;
    return static_cast<int>(percent);
}

// Sums amulet, depth, floor kind and the player's cell into t, whose sign gives the direction;
// clothing only affects the wording. The caller may pass null when it does not need the number.
const char* Player::describeTemperatureTrend(int* trend) const {
    const double depth = floorIndex * 1.43;
    const int d = static_cast<int>(depth);
    const bool onFloor = floorIndex >= 0 && floorIndex < FloorCount;
    const int kind = floorKindOf(floorIndex);

    const int amulet = wornAccessoryKind(AccessorySlot::Amulet);
    const int m = amulet == AccessoryWarmth ? 3 : amulet == AccessoryChill ? -3 : 0;

    int t;
    if (!demonSlain[Uramesiel]) {
        // At floorIndex 10, depth is 14.3 and d is 14: without an amulet t is 0 - 8 - 1 = -9. A
        // tropical floor adds 15 and makes it 6; cold walls take 7 and make it -16.
        t = m - (d + 2) / 2 - static_cast<int>((depth + 1) / 10);
        if (kind == KindTropical) t += d + 1;
        if (kind == KindColdWalls) t -= (d + 1) / 2;
    } else {
        t = static_cast<int>((depth + 1) / 10) + d / 2 + m;
        if (startMode == Shortcut && floorIndex < 14) t += 1;
        // Zero is lifted before the floor kind counts, so cold walls can still pull the sum down
        // again.
        if (t == 0) t = 1;
        if (kind == KindTropical) t += (d + 1) / 2;
        if (kind == KindColdWalls) t -= d + 1;
    }
    if (onFloor && onMap(x, y)) {
        const Cell& cell = dungeon[floorIndex].at(x, y);
        if (cell.glyph == '~' && cell.featureState > 0) t += (d + 1) / 2 + 10;
    }
    if (trend) *trend = t;

    const int clothing = computeClothingWarmth();
    if (t == 0) return "@cDecreasing slowly";
    if (t < 0) {
        // Clothing offsets the loss: with t at -9, clothing of 9 reads as slow, 5 as plain
        // decreasing and 4 as quick.
        if (clothing + t >= 0) return "@cDecreasing slowly";
        if (clothing + t >= -4) return "@CDecreasing";
        return "@BDecreasing quickly";
    }
    // Any clothing counts as one step of heat: t of 4 is "Increasing" without it and "Increasing
    // quickly" with it.
    return t + (clothing > 0 ? 1 : 0) < 5 ? "@RIncreasing" : "@rIncreasing quickly";
}

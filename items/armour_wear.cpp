// The armour of the worn pieces; their wear is still a stand-in: nothing
// wears out, and each wear call is recorded so that tests can see that a hit
// reaches it.
#include "items/armour_wear.h"

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/stand_in_trace.h"

namespace {

// What a piece's bless state and prefix add to the armour sum.
float pieceBonus(const ItemData& item, bool ranged) {
    float bonus = 0.0f;
    if (item.blessState == BlessBlessed) bonus += 1.0f;
    if (item.blessState == BlessCursed) bonus -= 1.0f;
    if (item.prefixOrWetness < 0) return bonus;
    switch (prefixKindOf(item)) {
        case PrefixDeflecting: return bonus + (ranged ? 2.0f : 0.0f);
        case PrefixTargetPainted: return bonus - (ranged ? 2.0f : 0.0f);
        case PrefixHighQuality: return bonus + 1.0f;
        case PrefixPoorQuality: return bonus - 1.0f;
        default: return bonus;
    }
}

}  // namespace

// The sum keeps its halves and thirds until the one truncation; the fighting
// style then adds or takes a share of the untruncated sum.
int Player::computeArmour(int ranged) const {
    float sum = 0.0f;
    for (int slotValue : {chestArmour, leggings, gauntlets, helmet, boots}) {
        const ItemData* item = slotItem(*this, slotValue);
        if (item == nullptr) continue;
        sum += static_cast<float>(itemTypes[item->type].primaryValue);
        sum += pieceBonus(*item, ranged != 0);
    }
    if (const ItemData* item = slotItem(*this, shield)) {
        const float proficiency = static_cast<float>(shieldProficiency) / 3.0f;
        sum = proficiency + (static_cast<float>(itemTypes[item->type].primaryValue) * 0.5f + sum);
        sum += pieceBonus(*item, ranged != 0);
    }
    const int base = static_cast<int>(sum);
    const double exact = sum;
    if (fightingStyle == StyleDefensive) {
        int armour = base + static_cast<int>(exact * 0.2);
        if (ringHas(AccessoryFightingStyle)) armour += static_cast<int>(exact * 0.1);
        return armour;
    }
    if (fightingStyle == StyleAggressive) return base - static_cast<int>(exact * 0.3);
    return base;
}

void Player::wearDownClothes() { standInCalls().push_back("wearDownClothes"); }

void Player::wearDownArmour() { standInCalls().push_back("wearDownArmour"); }

#include "items/equipment.h"

#include "core/globals.h"

namespace {

// The carried item a slot field points at; null for an empty slot or an index
// that does not name a carried item.
const ItemData* itemInSlot(const Player& p, int slotValue) {
    if (slotValue < 0 || slotValue >= static_cast<int>(p.carriedItems.size())) return nullptr;
    return &p.carriedItems[slotValue];
}

bool validItemType(int type) { return type >= 0 && type < ItemTypeCount; }

}  // namespace

int wornAccessoryKind(int slot) {
    int slotValue;
    switch (slot) {
        case 1: slotValue = player.amulet; break;
        case 2: slotValue = player.rightRing; break;
        case 3: slotValue = player.leftRing; break;
        default: return 0;
    }
    const ItemData* item = itemInSlot(player, slotValue);
    if (item == nullptr || !validItemType(item->type)) return 0;
    return itemTypes[item->type].primaryValue;
}

bool Player::hasArmourPrefix(int prefixKind) const {
    const int armourSlots[] = {chestArmour, leggings, gauntlets, boots, helmet, shield};
    for (int slotValue : armourSlots) {
        const ItemData* item = itemInSlot(*this, slotValue);
        if (item == nullptr) continue;
        const int row = item->prefixOrWetness;
        // A value outside the table counts as no prefix.
        if (row < 0 || row >= ItemPrefixCount) continue;
        if (itemPrefixes[row].id == prefixKind) return true;
    }
    return false;
}

int Player::computeClothingWarmth() const {
    const int clothSlots[] = {clothShirt, clothTrousers, clothGloves, clothCap, clothSocks};
    float sum = 0.0f;
    for (int slotValue : clothSlots) {
        const ItemData* item = itemInSlot(*this, slotValue);
        if (item == nullptr || !validItemType(item->type)) continue;
        sum += static_cast<float>(itemTypes[item->type].primaryValue);
        if (item->blessState == 1) sum += 1.0f;
        if (item->blessState == -1) sum -= 1.0f;
        if (item->prefixOrWetness >= 0) sum -= 0.5f;
    }
    const int warmth = static_cast<int>(sum);
    return warmth < 0 ? 0 : warmth;
}

/*
 * Answers questions about the player's gear by following indexes: a slot field leads to a carried
 * item, its type to a row of itemTypes, its prefix to a row of itemPrefixes. Each step checks its
 * index first, so a bad one ends as null, -1 or false.
 */
#include "core/gear_queries.h"

#include "core/globals.h"
#include "core/item_type.h"
#include "items/equipment.h"

bool ringHas(int accessoryKind) {
    return wornAccessoryKind(AccessorySlot::RightRing) == accessoryKind ||
           wornAccessoryKind(AccessorySlot::LeftRing) == accessoryKind;
}

bool knowsPassiveSkill(int skillEffect) {
    for (const Skill& skill : skills) {
        if (skill.available && skill.known && skill.effect == skillEffect) return true;
    }
    return false;
}

const ItemData* slotItem(const Player& p, int slotValue) {
    if (slotValue < 0 || slotValue >= static_cast<int>(p.carriedItems.size())) return nullptr;
    const ItemData& item = p.carriedItems[slotValue];
    if (item.type < 0 || item.type >= ItemTypeCount) return nullptr;
    return &item;
}

const ItemType* slotItemType(const Player& p, int slotValue) {
    const ItemData* item = slotItem(p, slotValue);
    return item ? &itemTypes[item->type] : nullptr;
}

int prefixKindOf(const ItemData& item) {
    // Rows 32 to 34 pass the range check but keep the default id -1 after initItemPrefixes, so
    // they too read as no prefix.
    const int row = item.prefixOrWetness;
    if (row < 0 || row >= ItemPrefixCount) return -1;
    return itemPrefixes[row].id;
}

int slotPrefixKind(const Player& p, int slotValue) {
    const ItemData* item = slotItem(p, slotValue);
    return item ? prefixKindOf(*item) : -1;
}

bool isEquipped(const Player& p, int index) {
    for (std::int32_t slot : p.equipment) {
        if (slot == index) return true;
    }
    return false;
}

bool wieldsBow(const Player& p) {
    // An empty slot gives a null type and so no bow.
    const ItemType* type = slotItemType(p, p.mainWeapon);
    return type != nullptr && type->subKind == GripBow;
}

#pragma once
// The equipment slots as the player meets them: their order on the
// equipment screen, which is also the order of the menu's letters a..s, and
// the armour slot worn over each cloth slot.

#include "core/item_type.h"
#include "core/player.h"

inline constexpr int MenuSlotCount = EquipmentSlotCount;

// The slot under each menu letter, 'a' first.
inline constexpr EquipmentSlot menuSlots[MenuSlotCount] = {
    SlotMainWeapon, SlotSecondWeapon, SlotThrownWeapon, SlotShield,        SlotChest,
    SlotLeggings,   SlotGauntlets,    SlotBoots,        SlotHelmet,        SlotAmulet,
    SlotRightRing,  SlotLeftRing,     SlotClothShirt,   SlotClothTrousers, SlotClothGloves,
    SlotClothSocks, SlotClothCap,     SlotMainHandSwap, SlotSecondHandSwap,
};

// The slot under a menu letter a..s; -1 for any other key.
constexpr int slotOfMenuLetter(int letter) {
    return letter >= 'a' && letter < 'a' + MenuSlotCount ? menuSlots[letter - 'a'] : -1;
}

constexpr bool isClothSlot(int slot) { return slot >= SlotClothShirt && slot <= SlotClothGloves; }

// The armour slot that covers a cloth slot; -1 for a slot that is no cloth
// slot.
constexpr int armourOverCloth(int clothSlot) {
    switch (clothSlot) {
        case SlotClothShirt: return SlotChest;
        case SlotClothTrousers: return SlotLeggings;
        case SlotClothCap: return SlotHelmet;
        case SlotClothGloves: return SlotGauntlets;
        case SlotClothSocks: return SlotBoots;
        default: return -1;
    }
}

// The wear location of the items a slot takes: a WearLocation for the
// armour, cloth, ring and amulet slots; -1 for the weapon, thrown and swap
// slots.
constexpr int wearLocationOfSlot(int slot) {
    switch (slot) {
        case SlotShield: return WearShield;
        case SlotChest:
        case SlotClothShirt: return WearChest;
        case SlotLeggings:
        case SlotClothTrousers: return WearLegs;
        case SlotGauntlets:
        case SlotClothGloves: return WearHands;
        case SlotBoots:
        case SlotClothSocks: return WearFeet;
        case SlotHelmet:
        case SlotClothCap: return WearHead;
        case SlotRightRing:
        case SlotLeftRing: return WearRing;
        case SlotAmulet: return WearAmulet;
        default: return -1;
    }
}

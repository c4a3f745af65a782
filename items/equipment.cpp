/*
 * Decides which pack items may be worn, wielded or readied together, and records the choice in the
 * player's slots. A slot holds an index into carriedItems, or -1 when empty, so equipping never
 * moves the item itself. The equip methods settle conflicts of class, grip and shield first and
 * then leave the curse check and the identifying to toggleSlot. Readying works on the two swap
 * slots alone and bypasses that step. The remaining functions read the same slots to answer what
 * accessories, prefixes and clothing warmth the player has.
 */
#include "items/equipment.h"

#include "core/gear_queries.h"
#include "core/globals.h"

namespace {

bool isCursed(const Player& p, int slotValue) {
    const ItemData* item = slotItem(p, slotValue);
    return item != nullptr && item->blessState == BlessCursed;
}

// The grip of the weapon in a slot; -1 for an empty slot.
int gripIn(const Player& p, int slotValue) {
    const ItemType* type = slotItemType(p, slotValue);
    return type ? type->subKind : -1;
}

// The item is worn from now on: identified, and its bless state told when
// it was not known before.
int putOn(ItemData& item) {
    if (item.identified) return 0;
    item.identified = 1;
    return item.blessState;
}

// Empties the slot when it holds the item, else puts the item in it; a
// cursed item in the slot stays.
int toggleSlot(Player& p, std::int32_t& slot, int index) {
    // Both curse tests come before any write, so a refusal leaves the slot as it was and the new
    // item unidentified. Only the item already in the slot is tested: a cursed newcomer goes on,
    // and its state is learnt from the answer.
    if (slot == index) {
        if (isCursed(p, index)) return -2;
        slot = -1;
        return 0;
    }
    if (isCursed(p, slot)) return -2;
    slot = index;
    return putOn(p.carriedItems[index]);
}

// The slot of a piece of armour or cloth worn at the location; null for a
// location with no such slot.
std::int32_t* pieceSlot(Player& p, int itemClass, int location) {
    // Armour and cloth share the same location values, so the class picks the field. That is what
    // lets a shirt and chest armour be worn at the same time.
    const bool cloth = itemClass == ClassCloth;
    switch (location) {
        case WearHead: return cloth ? &p.clothCap : &p.helmet;
        case WearHands: return cloth ? &p.clothGloves : &p.gauntlets;
        case WearLegs: return cloth ? &p.clothTrousers : &p.leggings;
        case WearFeet: return cloth ? &p.clothSocks : &p.boots;
        case WearChest: return cloth ? &p.clothShirt : &p.chestArmour;
        default: return nullptr;
    }
}

}  // namespace

// Reads the global player, unlike the helpers above, which take the player as an argument.
int wornAccessoryKind(int slot) {
    int slotValue;
    switch (slot) {
        case 1: slotValue = player.amulet; break;
        case 2: slotValue = player.rightRing; break;
        case 3: slotValue = player.leftRing; break;
        default: return 0;
    }
    const ItemType* type = slotItemType(player, slotValue);
    return type ? type->primaryValue : 0;
}

bool Player::hasArmourPrefix(int prefixKind) const {
    // Cloth slots are left out because for cloth the prefixOrWetness field holds wetness, which
    // would be misread as a prefix.
    const int armourSlots[] = {chestArmour, leggings, gauntlets, boots, helmet, shield};
    for (int slotValue : armourSlots) {
        const ItemData* item = slotItem(*this, slotValue);
        // The test for -1 must come first, since it marks a piece with no prefix to look up.
        if (item != nullptr && item->prefixOrWetness != -1 && prefixKindOf(*item) == prefixKind) return true;
    }
    return false;
}

// Adds up the worn pieces in halves and drops the fraction at the end. A blessed dry piece worth 3
// and a wet one worth 2 give 3 + 1 + 2 - 0.5 = 5.5, so 5. Cursed or wet pieces can pull the sum
// below zero, which is answered as 0.
int Player::computeClothingWarmth() const {
    const int clothSlots[] = {clothShirt, clothTrousers, clothGloves, clothCap, clothSocks};
    float sum = 0.0f;
    for (int slotValue : clothSlots) {
        const ItemData* item = slotItem(*this, slotValue);
        if (item == nullptr) continue;
        sum += static_cast<float>(itemTypes[item->type].primaryValue);
        if (item->blessState == BlessBlessed) sum += 1.0f;
        if (item->blessState == BlessCursed) sum -= 1.0f;
        // Dry is -1, so a wetness of 0 still counts as wet.
        if (item->prefixOrWetness >= 0) sum -= 0.5f;
    }
    const int warmth = static_cast<int>(sum);
    return warmth < 0 ? 0 : warmth;
}

int Player::toggleEquipItem(int index) {
    const ItemData* item = slotItem(*this, index);
    if (item == nullptr) return -2;
    const ItemType& kind = itemTypes[item->type];
    switch (kind.itemClass) {
        case ClassArmour:
            if (kind.subKind == WearShield) {
                if (secondWeapon != -1) return -2;
                // An empty main hand is let through before the grip is compared, because gripIn
                // answers -1 for it and would not match a one-handed grip.
                if (mainWeapon != -1 && gripIn(*this, mainWeapon) != GripOneHanded) return -2;
                return toggleSlot(*this, shield, index);
            }
            [[fallthrough]];
        case ClassCloth: {
            std::int32_t* slot = pieceSlot(*this, kind.itemClass, kind.subKind);
            return slot ? toggleSlot(*this, *slot, index) : -2;
        }
        case ClassWeapon:
            if (kind.subKind == GripTwoHanded || kind.subKind == GripBow) {
                // These weapons need both hands, so the shield and second weapon slots must be
                // empty.
                if (shield != -1 || secondWeapon != -1) return -2;
                return toggleSlot(*this, mainWeapon, index);
            }
            if (kind.subKind != GripOneHanded) return -2;
            // Taking off the main weapon of a pair leaves the other one in
            // the main hand.
            if (mainWeapon == index && secondWeapon != -1) {
                // With weapon 3 in the main hand and 7 in the second, toggling 3 leaves 7 in the
                // main hand and the second empty. Only the weapon coming off is tested for a
                // curse, as the other merely changes hands.
                if (isCursed(*this, index)) return -2;
                mainWeapon = secondWeapon;
                secondWeapon = -1;
                return 0;
            }
            return toggleSlot(*this, mainWeapon, index);
        case ClassAccessory:
            // This path serves the right hand only; the left ring goes through equipSecondary.
            if (kind.subKind == WearRing) return toggleSlot(*this, rightRing, index);
            if (kind.subKind == WearAmulet) return toggleSlot(*this, amulet, index);
            return -2;
        case ClassAmmunition:
            return toggleSlot(*this, thrownWeapon, index);
        default:
            return -2;
    }
}

int Player::equipSecondary(int index) {
    const ItemData* item = slotItem(*this, index);
    if (item == nullptr) return -2;
    const ItemType& kind = itemTypes[item->type];
    if (kind.itemClass != ClassWeapon) {
        // Only a ring has a second place.
        if (kind.itemClass != ClassAccessory || kind.subKind != WearRing) return -2;
        return toggleSlot(*this, leftRing, index);
    }
    const int mainGrip = gripIn(*this, mainWeapon);
    // An empty main hand has grip -1 and so passes the grip tests here.
    if (index == mainWeapon || shield != -1 || mainGrip == GripTwoHanded || mainGrip == GripBow ||
        kind.subKind != GripOneHanded)
        return -2;
    // With both hands empty the weapon becomes the main one, so a lone weapon does not start out
    // in the second hand.
    if (secondWeapon == -1 && mainWeapon == -1) return toggleEquipItem(index);
    return toggleSlot(*this, secondWeapon, index);
}

// Readying neither identifies nor asks about curses.
int Player::toggleReadiedItem(int index, bool secondHand) {
    const ItemData* item = slotItem(*this, index);
    if (item == nullptr) return -2;
    const ItemType& kind = itemTypes[item->type];
    const bool isShield = kind.itemClass == ClassArmour && kind.subKind == WearShield;
    if (kind.itemClass != ClassWeapon && !isShield) return -2;
    if (isShield) {
        // A shield belongs to the second hand, so secondHand is ignored for it.
        secondHandSwap = secondHandSwap == index ? -1 : index;
        return 0;
    }
    const bool oneHanded = kind.subKind == GripOneHanded;
    if (!secondHand) {
        // While the second swap slot is empty a weapon of any grip may be readied; once it is
        // filled, only a one-handed weapon can join it.
        if (secondHandSwap == -1) {
            mainHandSwap = mainHandSwap == index ? -1 : index;
            return 0;
        }
        if (!oneHanded) return -2;
        // Removing the main swap weapon moves a readied second weapon into its place: main 2 and
        // second 5 become main 5 and second -1. A shield cannot take that place, so it is
        // unreadied along with the weapon and both slots end at -1.
        if (mainHandSwap == index) {
            const ItemType* second = slotItemType(*this, secondHandSwap);
            if (second != nullptr && second->itemClass == ClassArmour && second->subKind == WearShield) {
                mainHandSwap = -1;
            } else {
                mainHandSwap = secondHandSwap;
            }
            secondHandSwap = -1;
        } else {
            mainHandSwap = index;
        }
        return 0;
    }
    if (!oneHanded) return -2;
    // A weapon meant for the second hand fills the main swap slot first when that is empty.
    if (mainHandSwap == -1) {
        mainHandSwap = index;
        return 0;
    }
    // A readied two-handed weapon or bow leaves no hand for a second one.
    if (gripIn(*this, mainHandSwap) != GripOneHanded) return -2;
    secondHandSwap = secondHandSwap == index ? -1 : index;
    return 0;
}

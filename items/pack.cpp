/*
 * Keeps the pack in order and the equipment slots pointing at the right items. Slots hold pack
 * indexes, with -1 for empty, so whatever erases or reorders items must correct the slots in the
 * same operation. Removal empties the slots on the item, shifts those behind it, erases, and then
 * sorts, which maps the slots once more. A pack index held by a caller is therefore stale after a
 * removal or a sort.
 */
#include "items/pack.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"

namespace {

// The place of each class in the pack; items of a class outside 0..9 go last.
int classRank(int itemClass) {
    // The position in this array is the rank, so reordering the entries reorders the pack.
    static const int order[] = {ClassWand,      ClassPotion, ClassFood,       ClassCloth,    ClassArmour,
                                ClassWeapon,    ClassAccessory, ClassAmmunition, ClassMaterial, ClassValuable};
    for (int rank = 0; rank < 10; ++rank) {
        if (order[rank] == itemClass) return rank;
    }
    return 10;
}

bool cursed(const ItemData* item) { return item != nullptr && item->blessState == BlessCursed; }

}  // namespace

int Player::checkOverburdened() {
    // A weight exactly at capacity still passes.
    if (carriedWeight <= carryCapacity) return 0;
    appendWords("You are overburdened! (Press space) ");
    messageLog.flush(true);
    waitForSpaceKey();
    blankMessageRows();
    return 1;
}

// With index 3 erased, a slot on 5 becomes 4 and one on 2 stays. A slot on 3 itself is not
// touched, so removeCarriedItem empties such slots beforehand.
void Player::shiftSlotsAfterErase(int erasedIndex) {
    for (std::int32_t& slot : equipment) {
        if (slot > erasedIndex) slot -= 1;
    }
}

// False means either a bad index or a stack that still has units left; true means the stack is
// gone and the pack has been sorted anew.
bool useUpOneCarriedItem(Player& p, int packIndex) {
    if (packIndex < 0 || packIndex >= static_cast<int>(p.carriedItems.size())) return false;
    ItemData& item = p.carriedItems[packIndex];
    if (item.quantity > 1) {
        item.quantity -= 1;
        return false;
    }
    removeCarriedItem(p, packIndex);
    return true;
}

void removeCarriedItem(Player& p, int packIndex) {
    if (packIndex < 0 || packIndex >= static_cast<int>(p.carriedItems.size())) return;
    // No slot may keep pointing at the item that left.
    for (std::int32_t& slot : p.equipment) {
        // This has to run before the shift: afterwards a slot that was on the next item would hold
        // packIndex too and be emptied by mistake.
        if (slot == packIndex) slot = -1;
    }
    p.shiftSlotsAfterErase(packIndex);
    p.carriedItems.erase(p.carriedItems.begin() + packIndex);
    p.sortInventory();
    p.updateDerivedStats();
}

// By class; within a class identified kinds first; then potions, rings,
// amulets and wands in the order they had, every other class by kind and
// within a kind in the order they had. Each slot follows its item.
void Player::sortInventory() {
    const int count = static_cast<int>(carriedItems.size());
    struct Key {
        int rank;
        int unknown;
        int kind;
    };
    std::vector<Key> keys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int type = carriedItems[i].type;
        const bool known = type >= 0 && type < ItemTypeCount;
        const int itemClass = known ? itemTypes[type].itemClass : -1;
        const bool keepsOrder = hasHiddenKinds(itemClass);
        // Classes with hidden kinds all get kind 0, which makes their items tie, and the stable
        // sort then leaves them in their old order. A type outside the table counts as
        // unidentified and ranks last.
        keys[i] = {classRank(itemClass), known && identifiedTypes[type] ? 0 : 1, keepsOrder ? 0 : type};
    }
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Key& x = keys[a];
        const Key& y = keys[b];
        if (x.rank != y.rank) return x.rank < y.rank;
        if (x.unknown != y.unknown) return x.unknown < y.unknown;
        return x.kind < y.kind;
    });

    std::vector<ItemData> sorted;
    sorted.reserve(carriedItems.size());
    std::vector<int> newIndex(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        // The inverse of order, from old index to new. If order is {2, 0, 1}, the item at 2 moves
        // to 0, so a slot holding 2 becomes 0.
        newIndex[order[j]] = j;
        sorted.push_back(carriedItems[order[j]]);
    }
    carriedItems = std::move(sorted);
    for (std::int32_t& slot : equipment) {
        // Empty slots (-1) fail the range test and stay empty.
        if (slot >= 0 && slot < count) slot = newIndex[slot];
    }
}

void Player::addArrows(int count) {
    for (ItemData& item : carriedItems) {
        if (item.type == arrowItemType) {
            // Joining a stack moves no item, so neither a sort nor a slot change is needed.
            item.quantity += count;
            return;
        }
    }
    ItemData arrows;
    arrows.type = arrowItemType;
    arrows.durability = -1;
    arrows.blessState = BlessNormal;
    arrows.quantity = count;
    arrows.identified = 1;
    arrows.knownEmpty = 0;
    arrows.prefixOrWetness = -1;
    // Appending leaves existing indexes valid; the sort then moves the new stack into place and
    // the slots with it.
    carriedItems.push_back(arrows);
    sortInventory();
}

// The thrown stack and the two readied swap slots are not worn.
int Player::uncurseWornItems(bool apply) {
    const int worn[] = {mainWeapon, secondWeapon, shield,    chestArmour, boots,      helmet,
                        leggings,   gauntlets,    rightRing, leftRing,    amulet,     clothShirt,
                        clothSocks, clothCap,     clothTrousers, clothGloves};
    for (int slot : worn) {
        const ItemData* item = slotItem(*this, slot);
        if (!cursed(item)) continue;
        if (!apply) return 1;
        carriedItems[slot].blessState = BlessNormal;
    }
    return 0;
}

// Answers the pack index of the cursed item, or -1 if the slot is empty, its item is not cursed or
// the location is unknown. The second flag selects the second weapon, the cloth layer or the left
// ring; shield and amulet ignore it.
int Player::cursedItemInSlot(int wearLocation, bool second) const {
    int slot;
    switch (wearLocation) {
        case WearWeapon: slot = second ? secondWeapon : mainWeapon; break;
        case WearShield: slot = shield; break;
        case WearHead: slot = second ? clothCap : helmet; break;
        case WearHands: slot = second ? clothGloves : gauntlets; break;
        case WearLegs: slot = second ? clothTrousers : leggings; break;
        case WearFeet: slot = second ? clothSocks : boots; break;
        case WearChest: slot = second ? clothShirt : chestArmour; break;
        case WearRing: slot = second ? leftRing : rightRing; break;
        case WearAmulet: slot = amulet; break;
        default: return -1;
    }
    return cursed(slotItem(*this, slot)) ? slot : -1;
}


/*
 * Two uses of the shared picker: one blesses a carried item, the other repairs one or only reports
 * which was chosen. Each supplies its title rows, its key and a test of which items qualify, and
 * changes the pack only after the picker has returned an index.
 */
#include "items/item_pickers.h"

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "items/item_picker.h"

namespace {

const char* const SecondTitleLine = "    2 = down   page up = previous page   z = exit";

int classOf(const ItemData& item) { return itemTypes[item.type].itemClass; }

bool blessable(const ItemData& item) {
    const int itemClass = classOf(item);
    const bool equipment = itemClass == ClassArmour || itemClass == ClassWeapon || itemClass == ClassCloth ||
                           itemClass == ClassAccessory;
    // A blessed piece that is not yet identified still qualifies, since choosing it also
    // identifies it.
    return equipment && !(item.blessState == BlessBlessed && item.identified);
}

bool repairable(const ItemData& item) {
    const int itemClass = classOf(item);
    const bool wearable = itemClass == ClassArmour || itemClass == ClassWeapon || itemClass == ClassCloth;
    return wearable && item.durability < itemTypes[item.type].maxDurability;
}

}  // namespace

// Answers 1 when an item was blessed and -1 otherwise. The empty pack is handled here first, so
// that its own message appears instead of the picker's.
int Player::chooseItemToBless() {
    if (carriedItems.empty()) {
        appendWords("Unfortunately you have nothing to bless. ");
        moveCursorToPlayer();
        return -1;
    }
    const ItemPicker picker{"    8 = up     page down = next page     b = bless a piece of equipment",
                            SecondTitleLine, 'b', blessable,
                            "Exiting will waste the potion. Do you really want to do this? (y/n)"};
    const int index = pickCarriedItem(*this, picker);
    if (index < 0) return -1;
    carriedItems[index].blessState = BlessBlessed;
    carriedItems[index].identified = 1;
    returnToMap();
    return 1;
}

// With apply set, the item is restored to its maximum and the answer is 1. Without it, nothing is
// changed and the answer is the pack index, where 0 is a valid choice, so a caller must test for a
// negative value. An empty pack then gives -1 without a message.
int Player::chooseItemToRepair(bool apply) {
    if (carriedItems.empty()) {
        if (!apply) return -1;
        appendWords("Your inventory is empty! ");
        moveCursorToPlayer();
        return -1;
    }
    // The smith's service only wants to know which item; it asks nothing
    // when the player walks away.
    const ItemPicker picker{"    8 = up     page down = next page     r = repair a weapon/armor/cloth item",
                            SecondTitleLine, 'r', repairable, apply ? WastedChargeQuestion : nullptr};
    const int index = pickCarriedItem(*this, picker);
    if (index < 0) return -1;
    if (apply) carriedItems[index].durability = itemTypes[carriedItems[index].type].maxDurability;
    returnToMap();
    return apply ? 1 : index;
}

/*
 * Builds the list's filter and its leave question from one flag, so that a service and an item's
 * effect can share the pack list.
 */
#include "world/identify_picker.h"

#include "core/globals.h"
#include "items/item_picker.h"

int Player::chooseItemToIdentify(std::uint8_t fromItemEffect) {
    const bool effect = fromItemEffect != 0;
    const ItemPicker picker{
        "    8 = up     page down = next page     i = identify a potion/wand/ring/amulet",
        "    2 = down   page up = previous page   z = exit",
        'i',
        [this, effect](const ItemData& item) {
            const int itemClass = itemTypes[item.type].itemClass;
            if (itemClass != ClassPotion && itemClass != ClassWand && itemClass != ClassAccessory) return false;
            // Worn out or not, a known kind passes only for an effect.
            return effect || identifiedTypes[item.type] == 0;
        },
        effect ? WastedChargeQuestion : nullptr,
    };
    return pickCarriedItem(*this, picker);
}

/*
 * Spends a stand's single charge on giving one carried weapon or piece of armour a newly rolled
 * prefix. The cell's colour is the charge: LightRed while it lasts, Red once used.
 * Player::useBloodStand leaves the choice to Player::chooseItemForBloodStand, whose negative
 * answer means that nothing was chosen.
 */
#include "world/blood_stand.h"

#include "core/fov.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "items/item_factory.h"
#include "items/item_picker.h"

void Player::useBloodStand() {
    Cell& cell = dungeon[floorIndex].at(x, y);
    if (cell.colour != LightRed) {
        appendWords("This stand has used up its charge already. ");
        return;
    }
    appendWords("Select a weapon or a piece of armor to place on the stand. ");
    waitForSpace();
    const int index = chooseItemForBloodStand();
    // Leaving the list or having an empty pack ends here, with the charge kept.
    if (index < 0) return;
    appendWords(
        "Blood starts gushing from the cracks of the stand immediately after placing the item. The gushing stops "
        "soon after the item is completely covered in blood, after which the blood on the stand becomes dry. You "
        "take the newly branded item back from the stand. ");
    ItemData& item = carriedItems[index];
    const ItemType& kind = itemTypes[item.type];
    // The roll goes by the item's class and name, and overwrites whatever the field held.
    item.prefixOrWetness = rollItemPrefix(kind.itemClass, kind.name, true);
    cell.colour = Red;
}

int Player::chooseItemForBloodStand() {
    if (carriedItems.empty()) {
        appendWords("Unfortunately you have nothing to select. ");
        moveCursorToPlayer();
        return -1;
    }
    const ItemPicker picker{
        "    8 = up     page down = next page     s = select a weapon/piece of armor",
        "    2 = down   page up = previous page   z = exit",
        's',
        [](const ItemData& item) {
            const int itemClass = itemTypes[item.type].itemClass;
            return itemClass == ClassArmour || itemClass == ClassWeapon;
        },
    };
    const int index = pickCarriedItem(*this, picker);
    if (index >= 0) {
        // What is in sight is worked out anew before the map is drawn again in place of the list.
        fieldOfView.compute(dungeon[floorIndex], x, y, sightRadius);
        redrawScreen();
    }
    return index;
}

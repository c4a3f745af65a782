/*
 * Runs the lists and questions for selling an item and for choosing a cursed or material one.
 * Choosing and acting are split: a chooser answers a pack index or -1, and another method acts on
 * it, as sellItem does with the answer of chooseItemToSell. The quick sale is the exception,
 * trading inside the open list until the player leaves or the pack is empty. Both ways of selling
 * take their price from itemSellValue, so one unit fetches the same in either.
 */
#include "world/item_pickers.h"

#include <algorithm>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "core/fov.h"
#include "core/message_rows.h"
#include "items/item_names.h"
#include "items/item_picker.h"
#include "items/item_words.h"
#include "items/list_cursor.h"
#include "items/pack.h"

namespace {


// The quick sale names an item by its kind alone, or by its looks while the
// kind is unknown.
std::string quickSaleName(const Player& p, const ItemData& item) {
    const ItemType& type = itemTypes[item.type];
    if (hasHiddenKinds(type.itemClass) && p.identifiedTypes[item.type] == 0) return shownItemName(item);
    return type.name;
}

constexpr const char* EquippedSaleNotice = "You can't sell equipped items! (Press space)";

// Sells one unit of the item under the cursor while the list stays open;
// answers -1 when the pack ran empty and the list must close.
int quickSell(Player& p, ListCursor& cursor) {
    const int index = cursor.index();
    const ItemData& item = p.carriedItems[index];
    const int value = itemSellValue(p, index);
    // The sentence is put together before the unit is used up, because item refers into the pack
    // and may no longer be there afterwards.
    const std::string text = "You sell the " + quickSaleName(p, item) + " for " + std::to_string(value) + " gold. ";
    p.gold += value;
    if (!useUpOneFromOpenList(p, cursor)) {
        // The list is about to close, so the sentence goes to the message log instead of row 24 of
        // the list screen.
        appendWords(text);
        return -1;
    }
    redrawItemList(p, cursor);
    printCentredAt(text, 24, LightCyan);
    return PickerKeepGoing;
}

}  // namespace

int itemSellValue(const Player& p, int index) {
    const ItemData& item = p.carriedItems[index];
    const ItemType& type = itemTypes[item.type];
    // Whole division: floor indexes 0 to 6 give 1 and 7 to 13 give 2, so an unknown potion fetches
    // 20 gold, then 40.
    const int factor = p.floorIndex / 7 + 1;
    if (hasHiddenKinds(type.itemClass)) {
        if (p.identifiedTypes[item.type] == 0) return 20 * factor;
        const int value = type.price * factor;
        // Only a wand marked knownEmpty is halved, and the odd coin is dropped: 75 becomes 37.
        return type.itemClass == ClassWand && item.knownEmpty ? value / 2 : value;
    }
    // The half is applied before cutting to whole coins: food priced 25 fetches 12 at factor 1 and
    // 25 at factor 2.
    if (type.itemClass == ClassFood) return static_cast<int>(static_cast<float>(type.price) * (factor * 0.5f));
    return type.price;
}

bool useUpOneFromOpenList(Player& p, ListCursor& cursor) {
    const int index = cursor.index();
    // Has to be read before the unit is used up, since the pack may shrink in the next step.
    const bool wasLast = index == static_cast<int>(p.carriedItems.size()) - 1;
    const bool removed = useUpOneCarriedItem(p, index);
    p.updateDerivedStats();
    if (p.carriedItems.empty()) return false;
    // When an item from the middle goes, the next one takes its index and the cursor can stay;
    // only a removed last item leaves it past the end.
    if (removed && wasLast) {
        if (cursor.row > 0) {
            cursor.row -= 1;
        } else if (cursor.page > 0) {
            cursor.page -= 1;
        }
    }
    return true;
}

void showMapBehindDialogue(const Player& p) {
    fieldOfView.compute(dungeon[p.floorIndex], p.x, p.y, p.sightRadius);
    refreshGameScreen();
}

void logSentence(const std::string& text) { appendWords(text + " "); }

void printCentredAt(const std::string& text, int row, std::uint16_t colour) {
    // The size is cast to int because an unsigned subtraction would wrap round for a text longer
    // than 79 characters. A text of 39 starts at column 20.
    const int column = std::max(0, (79 - static_cast<int>(text.size())) / 2);
    printTextAt(text.substr(0, ScreenColumns), column, row, colour);
}

int Player::chooseItemToSell() {
    // The filter refuses every item and there is no pick key, so each choice comes from the key
    // handler at the end.
    const ItemPicker picker{
        "     8 = up     page down = next page     s = sell   S = quick sell",
        "     2 = down   page up = previous page   z = exit",
        0,
        [](const ItemData&) { return false; },
        nullptr,
        [](Player& p, ListCursor& cursor, int key) {
            const bool sell = key == 's';
            // Enter sells at once, without the question sellItem asks.
            const bool quick = key == 'S' || isEnterKey(key);
            if (!sell && !quick) return PickerKeepGoing;
            // sellItem has no check of its own for worn items, so both kinds of sale are stopped
            // here.
            if (isEquipped(p, cursor.index())) {
                showListNotice(EquippedSaleNotice, 17);
                return PickerKeepGoing;
            }
            return sell ? cursor.index() : quickSell(p, cursor);
        },
    };
    return pickCarriedItem(*this, picker);
}

void Player::sellItem(int index) {
    // Takes the -1 of a list that was left, or that closed on an empty pack.
    if (index < 0 || index >= static_cast<int>(carriedItems.size())) return;
    showMapBehindDialogue(*this);
    blankScreenRows(19, 20);
    const ItemData& item = carriedItems[index];
    const int value = itemSellValue(*this, index);
    const std::string name = shownItemName(item);
    const char* verb = isPluralName(name) ? " are worth " : " is worth ";
    printTextAt("\"Your " + name + verb + std::to_string(value) + " coins.\"", 0, 19, LightCyan);
    const bool single = item.quantity == 1;
    printTextAt(single ? "\"Do you want to sell it?\" (y/n)"
                       : "\"Do you want to sell (O)ne, (A)ll or (N)one of them?\"",
                0, 20, LightCyan);
    terminalFlushInput();
    for (;;) {
        const int key = readKey();
        if (key == 'y' || key == 'Y' || key == 'o' || key == 'O') {
            logSentence("\"Here you go.\"");
            gold += value;
            useUpOneCarriedItem(*this, index);
            return;
        }
        if ((key == 'a' || key == 'A') && !single) {
            logSentence("\"Here you go.\"");
            // value is for one unit, so three worth 20 bring 60. The quantity is read before the
            // item leaves the pack.
            gold += value * item.quantity;
            removeCarriedItem(*this, index);
            return;
        }
        if (isNoKey(key)) {
            logSentence("\"Oh..\"");
            return;
        }
    }
}

int Player::chooseEquippedItem() {
    struct SlotKey {
        char key;
        int location;
        bool second;
    };
    // Locations with two places appear twice, told apart by second: the rings are 'j' and 'k'.
    static const SlotKey slots[] = {
        {'a', WearWeapon, false}, {'b', WearWeapon, true}, {'c', WearShield, false}, {'d', WearChest, false},
        {'e', WearLegs, false},   {'f', WearHands, false}, {'g', WearFeet, false},   {'h', WearHead, false},
        {'i', WearAmulet, false}, {'j', WearRing, false},  {'k', WearRing, true},    {'l', WearChest, true},
        {'m', WearLegs, true},    {'n', WearHands, true},  {'o', WearFeet, true},    {'p', WearHead, true},
    };
    clearScreen();
    drawEquipmentScreen(true);
    for (;;) {
        const int key = readKey();
        if (isLeaveKey(key)) {
            returnToMap();
            return -1;
        }
        for (const SlotKey& slot : slots) {
            if (slot.key != key) continue;
            const int index = cursedItemInSlot(slot.location, slot.second);
            // The equipment screen is still up here; buyUncursing puts the map back.
            if (index >= 0) return index;
        }
    }
}

int Player::chooseMaterialItem() {
    if (carriedItems.empty()) return -1;
    const ItemPicker picker{
        "    8 = up     page down = next page     s = select a material type item",
        "    2 = down   page up = previous page   z = exit",
        's',
        [](const ItemData& item) { return itemTypes[item.type].itemClass == ClassMaterial; },
    };
    const int index = pickCarriedItem(*this, picker);
    if (index >= 0) {
        showMapBehindDialogue(*this);
    }
    return index;
}

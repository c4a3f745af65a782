#include "items/pick_up.h"

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "items/item_factory.h"
#include "items/item_names.h"
#include "items/item_rows.h"
#include "world/coins.h"

namespace {

constexpr int FirstEntryRow = 3;

std::vector<ItemData>& itemsUnderPlayer(const Player& p) { return dungeon[p.floorIndex].at(p.x, p.y).items; }

// A stacking item joins the first carried stack of its kind; anything else
// gets a record of its own.
void takeIntoPack(Player& p, const ItemData& item) {
    if (item.type >= 0 && item.type < ItemTypeCount && stackingClass(itemTypes[item.type].itemClass)) {
        for (ItemData& carried : p.carriedItems) {
            if (carried.type == item.type) {
                carried.quantity += item.quantity;
                return;
            }
        }
    }
    p.carriedItems.push_back(item);
}

// "You pick the purple potion up. ", "You pick the arrows up. ".
void takeTheOnlyItem(Player& p, std::vector<ItemData>& items) {
    const ItemData item = items.front();
    const std::string name = shownItemName(item);
    takeIntoPack(p, item);
    appendWords("You pick the ");
    messageLog.appendWord((item.quantity >= 2 ? pluralizeItemName(name) : name + " ").c_str());
    messageLog.appendWord("up. ");
    items.erase(items.begin());
}

void drawPickUpScreen(const Player& p, const std::vector<bool>& picked) {
    clearScreen();
    printTextAt("|  8 = up   2 = down    e = Take everything   Space = Select item   z = ready  |", 0, 0, Cyan);
    printTextAt(std::string(80, '-'), 0, 1, Cyan);
    printTextAt("Quantity   Durability   Picking   Name", 0, 2, Cyan);
    for (int i = 0; i < static_cast<int>(picked.size()); ++i) drawPickUpRow(p, false, FirstEntryRow + i, i, false);
}

// Takes the picked entries in cell order; the others stay in theirs.
void takePicked(Player& p, std::vector<ItemData>& items, const std::vector<bool>& picked) {
    std::vector<ItemData> left;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (picked[i]) {
            takeIntoPack(p, items[i]);
        } else {
            left.push_back(items[i]);
        }
    }
    items = std::move(left);
}

// The screen for a cell of two or more items; true when something was taken.
bool pickUpScreen(Player& p, std::vector<ItemData>& items) {
    const int count = static_cast<int>(items.size());
    std::vector<bool> picked(items.size(), false);
    drawPickUpScreen(p, picked);
    int cursor = 0;  // the entry under the highlight, from 0
    drawPickUpRow(p, true, FirstEntryRow, 0, false);

    for (;;) {
        const int key = readKey();
        if (key == '8' || key == keys::Up) {
            if (cursor > 0) {
                drawPickUpRow(p, false, FirstEntryRow + cursor, cursor, picked[cursor]);
                cursor -= 1;
                drawPickUpRow(p, true, FirstEntryRow + cursor, cursor, picked[cursor]);
            }
        } else if (key == '2' || key == keys::Down) {
            if (cursor < MaxItemStacks - 1 && cursor < count - 1) {
                drawPickUpRow(p, false, FirstEntryRow + cursor, cursor, picked[cursor]);
                cursor += 1;
                drawPickUpRow(p, true, FirstEntryRow + cursor, cursor, picked[cursor]);
            }
        } else if (key == ' ') {
            picked[cursor] = !picked[cursor];
            drawPickUpRow(p, true, FirstEntryRow + cursor, cursor, picked[cursor]);
        } else if (key == 'e' || isEnterKey(key)) {
            appendWords("You pick up the items. ");
            takePicked(p, items, std::vector<bool>(items.size(), true));
            break;
        } else if (isLeaveKey(key)) {
            int pickedCount = 0;
            for (bool tick : picked) pickedCount += tick ? 1 : 0;
            if (pickedCount == 0) {
                returnToMap();
                return false;
            }
            appendWords(pickedCount == 1 ? "You pick up the item. " : "You pick up the items. ");
            takePicked(p, items, picked);
            break;
        }
    }
    clearScreen();
    dungeon[p.floorIndex].drawRemembered();
    return true;
}

// Whether the cell holds units of the kind, counted over all its stacks.
int unitsOfKind(const std::vector<ItemData>& items, int type) {
    int units = 0;
    for (const ItemData& item : items) {
        if (item.type == type) units += item.quantity;
    }
    return units;
}

// One unit onto the cell, keeping everything the player knows of it;
// answers whether it landed there.
bool dropOneUnit(std::vector<ItemData>& items, const ItemData& item) {
    const int before = unitsOfKind(items, item.type);
    addItemToList(items, item.type, item.durability, item.blessState, item.identified, 0, item.prefixOrWetness,
                  item.knownEmpty);
    return unitsOfKind(items, item.type) > before;
}

// The units of a stack after its first go where the first went: the first
// stack of the kind, or the entry it made.
void joinStackOnCell(std::vector<ItemData>& items, int type, int units) {
    if (!stackingClass(itemTypes[type].itemClass)) {
        items.back().quantity += units;
        return;
    }
    for (ItemData& lying : items) {
        if (lying.type == type) {
            lying.quantity += units;
            return;
        }
    }
}

void hintAtUseFeature() {
    appendWords("You do realize that this dungeon feature isn't used by dropping items on it? Press ");
    const std::string key = std::string("'") + static_cast<char>(keyBindings[UseFeature]) + "' ";
    messageLog.appendWord(key.c_str());
    appendWords("to use it. ");
}

}  // namespace

int Player::pickUp() {
    const bool coins = pickUpCoins(*this, messageLog);
    std::vector<ItemData>& items = itemsUnderPlayer(*this);
    if (items.empty()) return coins ? 1 : 0;
    if (items.size() == 1) {
        takeTheOnlyItem(*this, items);
        return 1;
    }
    const bool taken = pickUpScreen(*this, items);
    return taken || coins ? 1 : 0;
}

bool Player::dropItem(int index, bool wholeStack, bool showHint) {
    if (index < 0 || index >= static_cast<int>(carriedItems.size())) return false;
    std::vector<ItemData>& items = itemsUnderPlayer(*this);
    ItemData& item = carriedItems[static_cast<std::size_t>(index)];
    // A full cell takes nothing, and nothing leaves the pack.
    if (!dropOneUnit(items, item)) return false;

    bool lastOfSeveral = false;
    if (item.quantity >= 2 && !wholeStack) {
        item.quantity -= 1;
    } else {
        // The rest of a stack joins the stack its first unit went to, even
        // when that unit made the cell's last entry.
        const int rest = item.quantity - 1;
        if (rest > 0) joinStackOnCell(items, item.type, rest);
        const int count = static_cast<int>(carriedItems.size());
        lastOfSeveral = count >= 2 && index == count - 1;
        shiftSlotsAfterErase(index);
        carriedItems.erase(carriedItems.begin() + index);
    }
    sortInventory();
    updateDerivedStats();
    const char glyph = dungeon[floorIndex].at(x, y).glyph;
    if (showHint && (glyph == '_' || glyph == '-')) hintAtUseFeature();
    return lastOfSeveral;
}

#include "items/item_pickers.h"

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "items/list_cursor.h"

namespace {

using keys::Escape;
constexpr int PromptRow = 24;

const char* const SecondTitleLine = "    2 = down   page up = previous page   z = exit";

// One picker: its first title line, the letter that chooses besides Enter,
// which items it takes and, unless it leaves at once, the question it asks
// before it lets the player go.
struct PickerRules {
    const char* firstTitleLine;
    int chooseKey;
    bool (*eligible)(const ItemData& item);
    const char* leaveQuestion;
};

int classOf(const ItemData& item) { return itemTypes[item.type].itemClass; }

bool blessable(const ItemData& item) {
    const int itemClass = classOf(item);
    const bool equipment = itemClass == ClassArmour || itemClass == ClassWeapon || itemClass == ClassCloth ||
                           itemClass == ClassAccessory;
    return equipment && !(item.blessState == BlessBlessed && item.identified);
}

bool repairable(const ItemData& item) {
    const int itemClass = classOf(item);
    const bool wearable = itemClass == ClassArmour || itemClass == ClassWeapon || itemClass == ClassCloth;
    return wearable && item.durability < itemTypes[item.type].maxDurability;
}

void blankPromptRow() { printTextAt(messageLog.blankLine, 0, PromptRow, Black); }

// Asks the question on row 24 until 'y' or 'n' comes: true to leave.
bool confirmLeavingPicker(const char* question) {
    blankPromptRow();
    printTextAt(question, 6, PromptRow, LightCyan);
    for (;;) {
        const int key = readKey();
        if (key == 'y' || key == 'Y') return true;
        if (key == 'n' || key == 'N') {
            blankPromptRow();
            return false;
        }
    }
}

// Leaving puts back only the remembered floor; the rest of the map comes
// with the next refresh.
void leaveList(const Player& p) {
    clearScreen();
    dungeon[p.floorIndex].drawRemembered();
}

// The list itself: the pack index of the chosen item, or -1 once the player
// has left. The pack must not be empty.
int pickItem(const Player& p, const PickerRules& rules) {
    ListCursor cursor = openItemList(p);
    drawItemListTitles(rules.firstTitleLine, SecondTitleLine);
    for (;;) {
        const int key = readKey();
        if (moveListCursor(p, cursor, key)) continue;
        const bool choose = key == '\n' || key == '\r' || key == keys::Enter || key == rules.chooseKey;
        if (choose && rules.eligible(p.carriedItems[cursor.index()])) return cursor.index();
        const bool leave = key == 'z' || key == 'Z' || key == Escape || key == '`';
        if (leave && (rules.leaveQuestion == nullptr || confirmLeavingPicker(rules.leaveQuestion))) {
            leaveList(p);
            return -1;
        }
    }
}

}  // namespace

int Player::chooseItemToBless() {
    if (carriedItems.empty()) {
        appendWords("Unfortunately you have nothing to bless. ");
        moveCursorToPlayer();
        return -1;
    }
    const PickerRules rules{"    8 = up     page down = next page     b = bless a piece of equipment", 'b', blessable,
                            "Exiting will waste the potion. Do you really want to do this? (y/n)"};
    const int index = pickItem(*this, rules);
    if (index < 0) return -1;
    carriedItems[index].blessState = BlessBlessed;
    carriedItems[index].identified = 1;
    returnToMap();
    return 1;
}

int Player::chooseItemToRepair(bool apply) {
    if (carriedItems.empty()) {
        if (!apply) return -1;
        appendWords("Your inventory is empty! ");
        moveCursorToPlayer();
        return -1;
    }
    // The smith's service only wants to know which item; it asks nothing
    // when the player walks away.
    const PickerRules rules{"    8 = up     page down = next page     r = repair a weapon/armor/cloth item", 'r',
                            repairable,
                            apply ? "Exiting will waste the charge. Do you really want to do this? (y/n)" : nullptr};
    const int index = pickItem(*this, rules);
    if (index < 0) return -1;
    if (apply) carriedItems[index].durability = itemTypes[carriedItems[index].type].maxDurability;
    returnToMap();
    return apply ? 1 : index;
}

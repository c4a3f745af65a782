#include "items/inventory_screen.h"

#include <optional>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "items/item_names.h"
#include "items/item_rows.h"
#include "items/list_cursor.h"
#include "lifecycle/save_game.h"
#include "lifecycle/termination.h"
#include "world/item_pickers.h"

namespace {

using keys::Escape;
// More entries than this on a cell take no drop.
constexpr int MostEntriesForADrop = 21;

bool readOnly(const Player& p) { return p.hitPoints < 1 || p.floorIndex == -1; }

void drawTitleRows() {
    drawItemListTitles("  8 = up     page up = previous page   u = use    d = drop 1   D = drop stack   ",
                       "  2 = down   page down = next page     z = exit   e = examine item properties   ");
}

// The arrow and page keys become the list's digits and signs, Esc and '`'
// leave, Enter uses.
int translateKey(int key) {
    switch (key) {
        case keys::Down: return '2';
        case keys::Up: return '8';
        case keys::NextPage: return '+';
        case keys::PreviousPage: return '-';
        case Escape:
        case '`': return 'z';
        case '\n':
        case '\r':
        case keys::Enter: return 'u';
        default: return key;
    }
}

void closeScreen(const Player& p) {
    if (readOnly(p)) {
        clearScreen();
    } else {
        returnToMap();
    }
}

const ItemType& kindOf(const Player& p, int index) { return itemTypes[p.carriedItems[index].type]; }

// The kind's own name, or the look of a potion, wand, ring or amulet of an
// unknown kind; no prefix and no wetness.
std::string dropName(const Player& p, int index) {
    const ItemData& item = p.carriedItems[index];
    if (hasHiddenKinds(itemTypes[item.type].itemClass) && !p.identifiedTypes[item.type]) return shownItemName(item);
    return itemTypes[item.type].name;
}

std::string dropMessage(const Player& p, int index, bool wholeStack) {
    const std::string name = dropName(p, index);
    if (!wholeStack || p.carriedItems[index].quantity < 2) return "You drop the " + name + ". ";
    std::string plural = pluralizeItemName(name);
    if (!plural.empty() && plural.back() == ' ') plural.pop_back();
    return "You drop all the " + plural + ". ";
}

void appendExamination(Player& p, int index) {
    appendWords("You do some basic tests with the item to determine its properties. ");
    const ItemData& item = p.carriedItems[index];
    const int itemClass = itemTypes[item.type].itemClass;
    switch (itemClass) {
        case ClassWeapon:
        case ClassArmour:
            if (!item.identified) {
                appendWords("You haven't used this piece of equipment yet, so you can't come to a conclusion. ");
            } else if (item.prefixOrWetness == -1) {
                appendWords("It appears to be a perfectly ordinary piece of equipment. ");
            } else {
                appendWords("You come to the conclusion: ");
                p.describeItemEffect(index);
            }
            return;
        case ClassPotion:
        case ClassWand:
        case ClassAccessory:
            if (p.identifiedTypes[item.type]) {
                appendWords("You come to the conclusion: ");
                p.describeItemEffect(index);
            } else {
                appendWords(
                    "You can't understand the item's functions as you haven't identified it yet. Consulting a sage "
                    "is a common way to identify items. ");
            }
            return;
        case ClassFood:
            appendWords("This is a non-magical food item whose exact purpose is to increase your warmth. ");
            return;
        case ClassMaterial:
            appendWords(
                "This is a non-magical material item which can be crafted into a piece of equipment by a smith. ");
            return;
        case ClassValuable:
            appendWords("This is a non-magical valuable item which can be sold or sacrificed. ");
            return;
        case ClassAmmunition: appendWords("This is non-magical ammunition for ranged combat. "); return;
        case ClassCloth:
            appendWords(
                "It appears to be a perfectly ordinary piece of clothing, useful against the cold temperature. ");
            if (item.prefixOrWetness >= 0) appendWords("It's wet so it offers less protection against the cold. ");
            return;
        default: appendWords("It appears to be a perfectly ordinary item. "); return;
    }
}

struct InventoryVisit {
    ListCursor cursor;
    bool timePassed = false;
    bool hintPending = true;
    // A drop changes the game while the screen stays open for more of them:
    // from the first one on, the visit is one whole action, its time passed
    // only once the screen closes.
    std::optional<WholeActionScope> wholeVisit;
};

enum class After { Stay, Close };

// 'u': potions, food and wands are used once the screen has closed; worn
// things belong to the equipment screen; the rest cannot be used.
After useSelected(Player& p, InventoryVisit& visit) {
    const int index = visit.cursor.index();
    const ItemType& kind = kindOf(p, index);
    const int itemClass = kind.itemClass;
    if (itemClass == ClassPotion || itemClass == ClassFood || itemClass == ClassWand) {
        closeScreen(p);
        // A use that could not begin (no memory to keep the game from before
        // it, nor to save it) takes no time; its failure shows at the next
        // command.
        if (!p.useItem(index)) return After::Close;
        p.sortInventory();
        p.updateDerivedStats();
        visit.timePassed = true;
        return After::Close;
    }
    const bool worn = itemClass == ClassWeapon || itemClass == ClassArmour || itemClass == ClassCloth;
    const bool thrown = itemClass == ClassAmmunition && p.carriedItems[index].type != arrowItemType;
    if (worn || thrown) showListNotice("Use the equipment screen to equip items! (Press space)", 13);
    return After::Stay;
}

After dropSelected(Player& p, InventoryVisit& visit, bool wholeStack) {
    const int index = visit.cursor.index();
    if (isEquipped(p, index)) {
        showListNotice("You can't drop equipped items! (Press space)", 17);
        return After::Stay;
    }
    if (static_cast<int>(dungeon[p.floorIndex].at(p.x, p.y).items.size()) > MostEntriesForADrop) {
        closeScreen(p);
        appendWords("There are too many items here already! ");
        return After::Close;
    }
    const std::string message = dropMessage(p, index, wholeStack);
    if (!visit.wholeVisit) visit.wholeVisit.emplace();
    if (!visit.wholeVisit->begun()) {
        // No memory to keep the game from before the drop, nor to save it:
        // the drop is not made.
        visit.wholeVisit.reset();
        showSaveFailureGoingOn();
        redrawItemList(p, visit.cursor);
        return After::Stay;
    }
    const bool lastRecordLeft = p.dropItem(index, wholeStack, visit.hintPending);
    p.updateDerivedStats();
    visit.timePassed = true;
    visit.hintPending = false;
    if (p.carriedItems.empty()) {
        closeScreen(p);
        messageLog.appendWord(message.c_str());
        return After::Close;
    }

    ListCursor& cursor = visit.cursor;
    if (cursor.row > 0 && index == static_cast<int>(p.carriedItems.size())) {
        cursor.row -= 1;
    } else if (cursor.row == 0 && cursor.page > 0 && lastRecordLeft) {
        cursor.page -= 1;
    }
    redrawItemList(p, cursor);
    // Centred as the sell picker's line of a quick sale; a message wider than
    // the screen (a long kind name) starts at its left edge.
    printCentredAt(message, 24, LightCyan);
    return After::Stay;
}

}  // namespace

int Player::showInventory() {
    if (carriedItems.empty()) {
        appendWords("Your inventory is empty! ");
        messageLog.flush(false);
        moveCursorToPlayer();
        return 0;
    }
    InventoryVisit visit;
    visit.cursor = openItemList(*this);
    drawTitleRows();

    for (;;) {
        const int key = translateKey(readKey());
        if (moveListCursor(*this, visit.cursor, key)) continue;
        After after = After::Stay;
        switch (key) {
            case 'u':
                if (!readOnly(*this)) after = useSelected(*this, visit);
                break;
            case 'd':
            case 'D':
                if (!readOnly(*this)) after = dropSelected(*this, visit, key == 'D');
                break;
            case 'e':
                closeScreen(*this);
                appendExamination(*this, visit.cursor.index());
                return 1;
            case 'z':
            case 'Z': closeScreen(*this); return visit.timePassed ? 1 : 0;
            default: break;
        }
        if (after == After::Close) return visit.timePassed ? 1 : 0;
    }
}

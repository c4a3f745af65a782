/*
 * Composes and prints the rows of the pack list and of the pick-up list. The public drawing
 * functions check the index and the type, the row functions turn one item into a single string
 * with colour codes, and printRow pads and prints it. Columns line up only through counted blanks,
 * so a change of width in one kind of row must be matched in the others.
 */
#include "items/item_rows.h"

#include <cstdio>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/message_rows.h"
#include "core/output.h"
#include "items/item_names.h"

namespace {

// A row is composed this wide, so that the highlight reaches the right
// margin whatever the row holds.
constexpr std::size_t RowWidth = 120;

bool isWornClass(int itemClass) {
    return itemClass == ClassWeapon || itemClass == ClassArmour || itemClass == ClassCloth;
}

// A negative count gives an empty string; cast without the test, it would become an enormous size.
std::string blanks(int count) { return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' '); }

// Two blanks for a one-digit value, one for two digits, none from 100.
std::string numberPad(int value) {
    if (value <= 9) return blanks(2);
    if (value <= 99) return blanks(1);
    return "";
}

// The weight of one unit as the lists show it: a Heavy prefix weighs six
// times as much, an AntiWeight one nothing. The field of cloth is its
// wetness, no prefix.
int shownWeight(const ItemData& item, const ItemType& kind) {
    // A negative field means no prefix, so prefixKindOf is asked only for items that have one. A
    // kind of weight 5 shows 30 with the Heavy prefix.
    if (item.prefixOrWetness < 0 || kind.itemClass == ClassCloth) return kind.weight;
    const int prefix = prefixKindOf(item);
    if (prefix == PrefixHeavy) return kind.weight * 6;
    if (prefix == PrefixAntiWeight) return 0;
    return kind.weight;
}

// The mean damage of weapons and ammunition, the armour of a piece (half of
// it for a shield, which only blocks sometimes); 0 for other classes.
float baseValue(const ItemType& kind) {
    if (kind.itemClass == ClassWeapon || kind.itemClass == ClassAmmunition) {
        // Damage of 2 to 5 gives 3.5.
        return static_cast<float>(kind.primaryValue + kind.secondaryValue) * 0.5f;
    }
    if (kind.itemClass == ClassArmour || kind.itemClass == ClassCloth) {
        if (kind.subKind == WearShield) return static_cast<float>(kind.primaryValue) * 0.5f;
        return static_cast<float>(kind.primaryValue);
    }
    return 0.0f;
}

// baseValue yields whole or half numbers, so one decimal loses nothing.
std::string oneDecimal(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// Worn pieces and accessories show their bless state once identified, in
// dark grey before; every other class is light blue.
const char* nameColour(const ItemData& item, const ItemType& kind) {
    const bool blessShown = isWornClass(kind.itemClass) || kind.itemClass == ClassAccessory;
    if (!blessShown) return "@B";
    if (!item.identified) return "@i";
    if (item.blessState == BlessBlessed) return "@Y";
    if (item.blessState == BlessCursed) return "@R";
    return "@B";
}

std::string cut(std::string name, int width) {
    if (name.size() > static_cast<std::size_t>(width)) name.resize(static_cast<std::size_t>(width));
    return name;
}

bool knownEmptyWand(const ItemData& item, const ItemType& kind) {
    return kind.itemClass == ClassWand && item.knownEmpty;
}

void printRow(std::string text, int screenRow, bool highlight) {
    // Only shorter rows are resized; without the test a longer one would be cut. The colour codes
    // count towards the width although they take no screen columns.
    if (text.size() < RowWidth) text.resize(RowWidth, ' ');
    printMarkupAt(text.c_str(), 0, screenRow, highlight ? OnGreen : OnBlack);
}

// The index and the item's type must be valid already; drawItemRow checks both before calling.
std::string carriedRowText(const Player& p, int index) {
    const ItemData& item = p.carriedItems[static_cast<std::size_t>(index)];
    const ItemType& kind = itemTypes[item.type];
    const int weight = shownWeight(item, kind);
    const float value = baseValue(kind);

    char mark = ' ';
    // The equipment slots hold pack indices, so the star marks this very entry and not other items
    // of the same kind.
    for (std::int32_t slot : p.equipment) {
        if (slot == index) mark = '*';
    }
    const std::string name = shownItemName(item);

    std::string quantityPad = numberPad(item.quantity);
    // The extra blank goes in front of a one-digit durability and maximumPad goes behind a
    // one-digit maximum, which keeps the slash in one column: 7/20 starts one place to the right
    // of 17/20.
    if (isWornClass(kind.itemClass) && item.durability <= 9) quantityPad += ' ';
    const std::string maximumPad = isWornClass(kind.itemClass) && kind.maxDurability <= 9 ? " " : "";
    const std::string basePad = value < 10.0f ? " " : "";
    const std::string weightPad = numberPad(weight);
    std::string grip;
    // The grip is left out for names over 40 characters. The length is tested on the full name,
    // before it is cut to the column width.
    if (kind.itemClass == ClassWeapon && name.size() <= 40) grip = kind.subKind == GripOneHanded ? "1H " : "2H ";

    const std::string lead = std::string("@C") + mark + "    " + std::to_string(item.quantity);
    const std::string weightField = std::to_string(weight) + weightPad + "     ";
    const std::string colour = nameColour(item, kind);
    const std::string shown = cut(name, CarriedNameWidth);

    // For numbers of up to two digits, durability, slash, maximum and the gaps around them fill
    // nine columns, and the value with its gap fills seven. The rows below replace unused fields
    // with as many blanks, nine for ammunition and sixteen for the rest, so that the weight starts
    // in the same column.
    if (isWornClass(kind.itemClass)) {
        return lead + "  " + quantityPad + " " + std::to_string(item.durability) + "/" +
               std::to_string(kind.maxDurability) + maximumPad + "   " + oneDecimal(value) + basePad + "   " +
               weightField + colour + grip + shown;
    }
    if (kind.itemClass == ClassAmmunition && item.type != arrowItemType) {
        return lead + "  " + quantityPad + "         " + oneDecimal(value) + basePad + "   " + weightField + colour +
               shown;
    }
    if (knownEmptyWand(item, kind)) {
        // One blank fewer before the pad and one more character after it keep this row as wide as
        // the plain one.
        return lead + " " + quantityPad + "  Empty          " + weightField + colour + shown;
    }
    return lead + "  " + quantityPad + "                " + weightField + colour + shown;
}

// The item's type must be a valid row, which drawPickUpRow has checked. Quantity and pad together
// fill three columns up to 999, so the fields behind them stay at fixed places.
std::string pickUpRowText(const ItemData& item, bool picked) {
    const ItemType& kind = itemTypes[item.type];
    const char mark = picked ? '*' : ' ';
    const std::string quantityPad = numberPad(item.quantity);
    const std::string shown = std::string(nameColour(item, kind)) + cut(shownItemName(item), PickUpNameWidth);
    const std::string lead = "@C" + std::to_string(item.quantity);

    std::string text;
    if (isWornClass(kind.itemClass)) {
        const std::string durabilityPad = item.durability <= 9 ? " " : "";
        text = lead + "  " + quantityPad + "      " + std::to_string(item.durability) + "   " + durabilityPad +
               "        " + mark + "         " + shown;
    } else {
        // The blanks cover the missing durability field, so the mark falls in the same column as
        // on worn pieces.
        text = lead + "        " + quantityPad + "             " + mark + "         " + shown;
    }
    // Screen columns 11 to 15, behind the two characters of the colour code.
    if (knownEmptyWand(item, kind)) text.replace(13, 5, "Empty");
    return text;
}

}  // namespace

// An empty list still has one page. Subtracting 1 first keeps an exactly full page from opening
// another: ItemListPageRows items give 1 page, one item more gives 2.
int itemListPages(int count) { return count <= 0 ? 1 : (count - 1) / ItemListPageRows + 1; }

// An index or type out of range draws nothing and leaves the screen row as it was.
void Player::drawItemRow(bool highlight, int screenRow, int index) const {
    if (index < 0 || index >= static_cast<int>(carriedItems.size())) return;
    const int type = carriedItems[static_cast<std::size_t>(index)].type;
    if (type < 0 || type >= ItemTypeCount) return;
    printRow(carriedRowText(*this, index), screenRow, highlight);
}

void drawPickUpRow(const Player& p, bool highlight, int screenRow, int index, bool picked) {
    // The checks run from floor to cell to list to type because each lookup depends on the one
    // before it.
    if (p.floorIndex < 0 || p.floorIndex >= FloorCount || !onMap(p.x, p.y)) return;
    const std::vector<ItemData>& items = dungeon[p.floorIndex].at(p.x, p.y).items;
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    const int type = items[static_cast<std::size_t>(index)].type;
    if (type < 0 || type >= ItemTypeCount) return;
    printRow(pickUpRowText(items[static_cast<std::size_t>(index)], picked), screenRow, highlight);
}

// Pages count from 0 inside and from 1 in the label. A mode other than 0 refreshes only the label
// and blanks row 24, leaving the item rows alone.
void Player::drawItemListPage(int page, int mode) const {
    const int count = static_cast<int>(carriedItems.size());
    const std::string label = "Page: " + std::to_string(page + 1) + "/" + std::to_string(itemListPages(count));
    // The start is worked out from the length so that the label keeps its right edge: "Page: 1/2"
    // has nine characters and starts at column 69.
    printTextAt(label, 78 - static_cast<int>(label.size()), 3, Cyan);
    blankScreenRow(24);
    if (mode != 0) return;
    // All rows are blanked first, since a short last page would otherwise leave rows of the
    // previous page below its own.
    for (int row = 0; row < ItemListPageRows; ++row) {
        blankScreenRow(ItemListFirstRow + row);
    }
    // The second condition stops at the end of the pack. No row is highlighted here.
    for (int row = 0; row < ItemListPageRows && page * ItemListPageRows + row < count; ++row) {
        drawItemRow(false, ItemListFirstRow + row, page * ItemListPageRows + row);
    }
}

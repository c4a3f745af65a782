#include "items/appearance.h"

#include "core/globals.h"
#include "items/item_words.h"

namespace {

// The colour of the first row bound to the item kind. A kind that no row is
// bound to (the appearances are shuffled only for a new game) is shown in its
// own colour rather than in black, which would hide it on the map.
template <typename Row, int N>
std::uint16_t boundColour(const Row (&table)[N], int itemType) {
    if (itemType < 0 || itemType >= ItemTypeCount) return 0;
    for (const Row& row : table)
        if (row.itemType == itemType) return row.colour;
    return itemTypes[itemType].colour;
}

template <typename Row, int N>
std::string boundName(const Row (&table)[N], int itemType, const char* error) {
    for (const Row& row : table)
        if (row.itemType == itemType) return row.name;
    return error;
}

template <typename Row, int N>
void resetTable(Row (&table)[N]) {
    for (Row& row : table) row = Row{};
}

// Whether a row of the table may still take the kind: free, and for the
// ring and amulet table of the kind's shape.
bool fits(const Appearance& row, const ItemType&) { return !row.taken; }
bool fits(const AccessoryAppearance& row, const ItemType& kind) {
    if (row.taken) return false;
    return row.isRing ? kind.subKind == WearRing : kind.subKind == WearAmulet;
}

// Binds every kind of the class to a random fitting row. A kind for which no
// row fits any more stays unbound; the item loader refuses files with more
// kinds than rows, so with the game's data every kind gets its row.
template <typename Row, int N>
void bindKinds(Row (&table)[N], int itemClass) {
    for (int t = 0; t < ItemTypeCount; ++t) {
        const ItemType& kind = itemTypes[t];
        if (kind.itemClass != itemClass) continue;
        bool anyFits = false;
        for (const Row& row : table) anyFits = anyFits || fits(row, kind);
        if (!anyFits) continue;
        int k = rng.below(N);
        while (!fits(table[k], kind)) k = rng.below(N);
        table[k].taken = 1;
        table[k].itemType = t;
    }
}

}  // namespace

std::uint16_t potionAppearanceColour(int itemType) { return boundColour(potionAppearances, itemType); }
std::uint16_t wandAppearanceColour(int itemType) { return boundColour(wandAppearances, itemType); }
std::uint16_t accessoryAppearanceColour(int itemType) { return boundColour(accessoryAppearances, itemType); }

std::string potionAppearanceName(int itemType) { return boundName(potionAppearances, itemType, "Error potion"); }
std::string wandAppearanceName(int itemType) { return boundName(wandAppearances, itemType, "Error wand"); }
std::string accessoryAppearanceName(int itemType) {
    return boundName(accessoryAppearances, itemType, "Error accessory");
}

void shufflePotionAppearances() {
    resetTable(potionAppearances);
    for (int row = 0; row < PotionAppearanceCount; ++row) {
        potionAppearances[row].name = potionAppearanceWords[row].name;
        potionAppearances[row].colour = potionAppearanceWords[row].colour;
    }
    bindKinds(potionAppearances, ClassPotion);
}

void shuffleWandAppearances() {
    resetTable(wandAppearances);
    for (int row = 0; row < WandAppearanceCount; ++row) {
        wandAppearances[row].name = wandAppearanceWords[row].name;
        wandAppearances[row].colour = wandAppearanceWords[row].colour;
    }
    bindKinds(wandAppearances, ClassWand);
}

void shuffleAccessoryAppearances() {
    resetTable(accessoryAppearances);
    for (int row = 0; row < AccessoryAppearanceCount; ++row) {
        accessoryAppearances[row].name = accessoryAppearanceWords[row].name;
        accessoryAppearances[row].colour = accessoryAppearanceWords[row].colour;
        accessoryAppearances[row].isRing = accessoryAppearanceWords[row].isRing;
    }
    bindKinds(accessoryAppearances, ClassAccessory);
}

void resetAppearanceTables() {
    resetTable(potionAppearances);
    resetTable(wandAppearances);
    resetTable(accessoryAppearances);
}

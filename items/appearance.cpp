#include "items/appearance.h"

#include "core/globals.h"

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

}  // namespace

std::uint16_t potionAppearanceColour(int itemType) { return boundColour(potionAppearances, itemType); }
std::uint16_t wandAppearanceColour(int itemType) { return boundColour(wandAppearances, itemType); }
std::uint16_t accessoryAppearanceColour(int itemType) { return boundColour(accessoryAppearances, itemType); }

// The appearances are dealt out once the item subsystem exists; until then
// every kind keeps its own colour-less look.
void shufflePotionAppearances() {}
void shuffleWandAppearances() {}
void shuffleAccessoryAppearances() {}

#include "items/appearance.h"

#include "core/globals.h"

namespace {
template <typename Row, int N>
std::uint16_t boundColour(const Row (&table)[N], int itemType) {
    for (const Row& row : table)
        if (row.itemType == itemType) return row.colour;
    return 0;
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

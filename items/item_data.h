#pragma once
#include <cstdint>

// One item instance (a stack for the classes that stack), held by value in
// the pack or in the item list of a map cell.
struct ItemData {
    std::int32_t type = 0;             // row of itemTypes
    std::int32_t durability = 0;       // charges for wands
    std::int32_t blessState = 0;       // 1 blessed, 0 normal, -1 cursed
    std::int32_t quantity = 1;
    std::uint8_t identified = 0;       // the item's own bless state and prefix are known
    std::uint8_t knownEmpty = 0;       // the player knows the wand is empty
    std::int32_t prefixOrWetness = -1; // prefix row of armour and weapons, wetness of cloth, -1 none
};

#include "items/item_factory.h"

#include <cstdlib>

#include "core/globals.h"

// A simple factory until the item subsystem brings the real one: a random
// kind in use of the class within five levels, and plain unidentified
// single items.

namespace {
constexpr int MaxStacksOnCell = 22;
}

int chooseRandomItemType(int /*floor*/, float level, int itemClass) {
    int wanted = static_cast<int>(level);
    std::vector<int> fitting;
    for (int t = 0; t < ItemTypeCount; ++t) {
        const ItemType& type = itemTypes[t];
        if (!type.inUse) continue;
        if (itemClass != -2 && type.itemClass != itemClass) continue;
        if (std::abs(type.level - wanted) > 5) continue;
        fitting.push_back(t);
    }
    if (fitting.empty()) return -1;
    int pick = rng.below(static_cast<int>(fitting.size()));
    return fitting[pick];
}

void addItemToList(std::vector<ItemData>& items, int itemType, int durability, int blessState, int known,
                   int /*autoKnown*/, int prefix, int /*flag*/) {
    if (items.size() >= MaxStacksOnCell) return;
    if (itemType < 0 || itemType >= ItemTypeCount) return;
    ItemData item;
    item.type = itemType;
    item.durability = durability == -1 ? itemTypes[itemType].maxDurability : durability;
    item.blessState = blessState == -2 ? 0 : blessState;
    item.quantity = 1;
    item.identified = known ? 1 : 0;
    item.prefixOrWetness = prefix == -2 ? -1 : prefix;
    items.push_back(item);
}

#pragma once
// Making items: the random kind for a depth and the instance added to a list.

#include <vector>

#include "items/item_data.h"

// A kind of the class (any class for -2) whose level lies near the given
// level, or -1 when none fits. The floor is not read.
int chooseRandomItemType(int floor, float level, int itemClass);

// Appends an instance of the kind to the list. Durability -1, bless state -2
// and prefix -2 ask for random values. A list that already holds 22 stacks
// gets nothing.
void addItemToList(std::vector<ItemData>& items, int itemType, int durability, int blessState, int known,
                   int autoKnown, int prefix, int flag);

#pragma once
// Making items: the random kind for an item level, the instance added to a
// list, and the random prefix and bless state of new items.

#include <string>
#include <vector>

#include "items/item_data.h"

// A list accepts an item from the factory only while it holds fewer stacks.
constexpr int MaxItemStacks = 22;

// The outcomes of the random draws that shape the level window of
// chooseRandomItemType.
struct ItemLevelDraws {
    bool raiseLevel = false;  // the fraction of the level counts one up
    bool wideHigh = false;    // the upper end reaches 18 levels up, not 7
    bool wideLow = false;     // the lower end reaches 18 levels down, not 7
    int highRaise = 0;        // the upper end rises by 0..3 more
    int lowFall = 0;          // the lower end falls by 0..3 more
    bool highDrop = false;    // the upper end comes down by 1
    bool lowToZero = false;   // a weapon or ammunition at a shallow level may come from level 0
};

// The item levels a random kind may come from.
struct ItemLevelWindow {
    int level = 0;          // the whole item level the window is built on
    int broadLow = 0;       // the window any kind must exist in
    int broadHigh = 0;
    int low = 0;            // the window of the class, low <= high
    int high = 0;
    bool lowToZeroDrawn = false;  // the class window draws whether to start at level 0
};

// The window for an item level and a class (its class part is meaningless
// for a class outside 0..9). Pure: every chance comes in through draws.
ItemLevelWindow itemLevelWindow(float level, int itemClass, const ItemLevelDraws& draws);

// A random kind in use for the item level, of the class or of a random class
// (-2); -1 for no item this time.
int chooseRandomItemType(int floor, float level, int itemClass);

// Appends an instance of the kind to the list, or raises the first stack of
// that kind for the classes that stack. Durability -1, bless state -2 and
// prefix or wetness -2 ask for random values; generated marks a freshly made
// random item (the class decides its identified flag, ammunition comes in a
// random quantity). Kind -1 and a list of MaxItemStacks stacks get nothing.
void addItemToList(std::vector<ItemData>& items, int itemType, int durability, int blessState, int identified,
                   int generated, int prefixOrWetness, int knownEmpty);

// The prefix row of a new weapon or armour piece, -1 for none; force skips
// the chance test (its draw is still made). Other classes get -1, no draw.
int rollItemPrefix(int itemClass, const std::string& typeName, bool force);

// The bless state a new ring or amulet of the kind gets by its effect.
int accessoryBlessState(int itemType);

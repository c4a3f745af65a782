#pragma once
// The words of an item in rows and messages: its composed name, the name
// with its indefinite article, and the plural of a name.

#include <string>

#include "items/item_data.h"

// Names are cut to this many characters.
constexpr std::size_t MaxItemNameLength = 71;

// The name of an item of the kind: an identified armour piece or weapon with a
// prefix row shows the prefix first ("Undefined" alone for a row past the
// table), wet clothes read "wet " first, everything else is the kind's name.
std::string formatItemName(int itemType, int prefixOrWetness, int identified);

// The name as the player knows the item: the appearance of a potion, wand,
// ring or amulet whose kind he has not identified, else formatItemName.
std::string shownItemName(const ItemData& item);

// "a ", "an ", "a pair of ", "a bottle of "... then the name and one blank.
std::string addIndefiniteArticle(std::string name);

// The plural of a name and one blank ("arrows ", "bottles of firemead ").
std::string pluralizeItemName(std::string name);

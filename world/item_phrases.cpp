/*
 * Fits an item name to its quantity; 0 counts as one.
 */
#include "world/item_phrases.h"

#include "items/item_names.h"

std::string nameForQuantity(const std::string& name, int quantity) {
    return quantity < 2 ? addIndefiniteArticle(name) : pluralizeItemName(name);
}

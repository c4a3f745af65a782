#pragma once
// An item's name as a sentence uses it: with its article for one, as a
// plural for more.

#include <string>

// "a sword ", "a bottle of firemead " for a quantity below 2; "swords ",
// "bottles of firemead " above. The text ends in one blank.
std::string nameForQuantity(const std::string& name, int quantity);

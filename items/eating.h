#pragma once
// The use command and eating: Player::useItem (declared in core/player.h)
// drinks a potion, zaps a wand or eats a food item. Food is warmth: its value
// is added to the body warmth, and three foods, known by their names, do more.
// A meal is refused while the player is boiling, and a meal that would take
// him past boiling is cut off there.

#include "core/player.h"

// Warmth above this is boiling.
constexpr int BoilingWarmth = 10000;

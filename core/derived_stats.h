#pragma once
// Derived statistics and burden: Player::updateDerivedStats and
// Player::updateGlyphColour (declared in core/player.h) recompute, from
// scratch, what follows from the player's attributes, boosts, level, gear,
// rings, passive skills, fighting style, warmth and floor.

#include "core/player.h"

// The weight of the pack: an armour piece or weapon with the Heavy prefix
// weighs six times its kind (its quantity not counted), one with the
// AntiWeight prefix nothing, every other item its kind's weight times its
// quantity.
int carriedWeightOf(const Player& p);
// What the player can carry before the burden rules: strength with its boost
// times 25 (33 with a Carrying ring), 25 more for worn AntiWeight gear and
// for each level of the carrying trait, a fifth less in fever.
int carryCapacityOf(const Player& p);

#pragma once
// Derived statistics and burden: Player::updateDerivedStats and
// Player::updateGlyphColour (declared in core/player.h) recompute, from
// scratch, what follows from the player's attributes, boosts, level, gear,
// rings, passive skills, fighting style, warmth and floor.

#include "core/player.h"

#pragma once
// The spirit veil (Player::lookBehindSpiritVeil, declared in core/player.h):
// one look behind it gives one random blessing or curse (health, energy,
// warmth, wand charges, an item's durability or its blessing); afterwards
// there is only the wall behind it.

#include "core/player.h"

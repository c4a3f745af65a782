#pragma once
// The examine sentence of a carried item: Player::describeItemEffect
// (declared in core/player.h) appends "It " and the one sentence that tells
// what the item's prefix, or its potion, wand, ring or amulet kind, does. The
// real effect is told whether or not the player knows it; the callers decide
// when he may learn it. Nothing follows "It " for items without such an
// effect.

#include "core/player.h"

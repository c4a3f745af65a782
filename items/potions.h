#pragma once
// Drinking potions: Player::drinkPotion (declared in core/player.h).
//
// A drink is reported by the kind's name, or by its look while the kind is
// unknown; the kind is known from then on, and one potion leaves the stack
// before its effect runs, so a death or a cancelled picker still uses it up.
// The effect follows the kind's PotionKind; a kind outside the set does
// nothing more. The random potion redraws the screen and runs another kind
// drawn at random (never itself, nor the bitter potion), whose own kind
// stays unknown.
//
// Most effects end by drawing the map again, leaving their text for the
// next refresh; those that wait for space show the text at once.

#include "core/player.h"

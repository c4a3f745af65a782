#pragma once
// Zapping a wand: Player::zapWand (declared in core/player.h). A confused
// player fails 2 times in 3; a charged wand loses a charge and names itself;
// an empty one gives a last charge 1 time in 30 and turns to dust, and else
// does nothing but become known as empty. Then the effect of the wand's
// kind runs (items/bolt_wands.h, items/floor_wands.h, items/item_wands.h);
// the Random wand runs another kind's.

#include "core/player.h"

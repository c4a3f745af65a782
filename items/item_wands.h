#pragma once
// The wands that deal with items and prices: Wishing, Identify, Bargain and
// DetectCurse, and the curse-detection picker Player::chooseItemToDetectCurse
// (declared in core/player.h).

#include "core/item_type.h"
#include "items/wand_flights.h"

// Runs the effect of one of the kinds above; any other kind does nothing.
void runItemWand(WandZap& zap, WandKind kind);

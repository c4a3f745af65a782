#pragma once
// The wands that act on the floor around the player: SummonVariant, Summon,
// Teleport, Detection, Digging, Iceblock and Campfire.

#include "core/item_type.h"
#include "items/wand_flights.h"

// Runs the effect of one of the kinds above; any other kind does nothing.
void runFloorWand(WandZap& zap, WandKind kind);

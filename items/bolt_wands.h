#pragma once
// The wands that fight, warm, speed up and slow down by touch, bolt, ray or
// ring, and the two blood wands: Lightning, Frost, Fire, Fireball,
// Snowstorm, AcidRain, Drain, Haste, Quartering, LifeDrain, BloodRain, Rays,
// Slowing and BloodIgnition.

#include "core/item_type.h"
#include "items/wand_flights.h"

// Runs the effect of one of the kinds above; any other kind does nothing.
void runBoltWand(WandZap& zap, WandKind kind);

#pragma once
// The identification picker: Player::chooseItemToIdentify (player,
// fromItemEffect) lists the pack and answers the index of the potion, wand,
// ring or amulet chosen, or -1. For a service (fromItemEffect 0) only an
// item of a kind not yet known is taken and leaving is free; for an item's
// effect (1) any of them is taken, and leaving asks first, since the charge
// is already spent.

#include <cstdint>

#include "core/player.h"

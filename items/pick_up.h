#pragma once
// Items between the pack and the cell under the player: Player::pickUp, the
// pick-up command with its screen for a cell of several items, and
// Player::dropItem (both declared in core/player.h).
//
// The pick-up command first takes the coins lying there; time passes when
// coins or an item were taken. Weight never stops a pick-up.

#include "core/player.h"

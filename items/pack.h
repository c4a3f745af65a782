#pragma once
// The pack's order and its slot bookkeeping: Player::sortInventory and
// Player::shiftSlotsAfterErase (declared in core/player.h).

#include "core/player.h"

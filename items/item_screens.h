#pragma once
// The inventory and equipment screens: Player::showInventory and
// Player::showEquipment (declared in core/player.h).

#include "core/player.h"

#pragma once
// The equipment screen: Player::showEquipment (declared in core/player.h).
// The inventory is in items/inventory_screen.h.

#include "core/player.h"

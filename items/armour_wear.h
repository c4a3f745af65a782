#pragma once
// The armour value of the worn pieces and their wear under monsters' hits:
// Player::computeArmour, Player::wearDownClothes and Player::wearDownArmour
// (declared in core/player.h).

#include "core/player.h"

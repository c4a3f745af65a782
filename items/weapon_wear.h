#pragma once
// Wear of the wielded weapons: Player::wearDownWeapon (declared in
// core/player.h).

#include "core/player.h"

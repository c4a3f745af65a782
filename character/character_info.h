#pragma once
// The character pages and the damage range they show:
// Player::showCharacterInfo and Player::formatWeaponDamageRange (declared in
// core/player.h).

#include "core/player.h"

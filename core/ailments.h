#pragma once
// Ailment timers: the eleven Player::tick... operations, the rage of the
// rotating mask (Player::tickBerserk) and the possessed weapon
// (Player::checkPossessedWeapon), all declared in core/player.h. Each tick
// counts its ailment down once per turn, applies its periodic effect and
// reports its end.

#include "core/player.h"

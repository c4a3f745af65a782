#pragma once
// Death and resurrection: Player::checkDeath (declared in core/player.h),
// called after every damage to the player with the death text and the
// killer's glyph ('#' for every cause that is not a monster's attack).

#include "core/player.h"

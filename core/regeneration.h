#pragma once
// Regeneration of hit and special points after every action:
// Player::regenerate (declared in core/player.h).

#include "core/player.h"

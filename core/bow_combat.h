#pragma once
// Bow combat. Player::countArrows is declared in core/player.h.

#include "core/player.h"

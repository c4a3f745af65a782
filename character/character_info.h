#pragma once
// The character pages: Player::showCharacterInfo (declared in core/player.h).

#include "core/player.h"

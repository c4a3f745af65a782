#pragma once
// The chat command (Player::chatWithAdjacentNpc, declared in core/player.h):
// a deep smith or a sage next to the player opens his menu. The cells are
// looked at column by column from the north-west, the smith before the sage
// on each; nobody there is a silent no-op that takes no time.

#include "core/player.h"

#pragma once
// The three character pages: Player::showCharacterInfo and
// Player::showCharacterInfoPage2 (declared in core/player.h) and the floor
// memory.

#include "core/player.h"

// The third page: the floors where sages and deep smiths were met and altars
// found; waits for a key. The caller clears the screen before and after.
void showFloorMemory();

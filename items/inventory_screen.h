#pragma once
// The inventory: Player::showInventory (declared in core/player.h), the paged
// list of the pack from which the player uses, drops and examines items.
// Several drops in one visit take one turn; a use or an examination closes
// the screen and takes a turn. While the player is dead, or has left the
// dungeon, the list is only shown: nothing can be used or dropped and the
// map is not drawn again behind it.

#include "core/player.h"

#pragma once
// The holy-water and repair pickers: Player::chooseItemToBless and
// Player::chooseItemToRepair (declared in core/player.h), paged lists of the
// whole pack in which one item is chosen.
//
// Every carried item is listed, but only some can be chosen; choosing any
// other does nothing and the list stays open. The bless picker takes armour,
// weapons, cloth and rings or amulets that are not already blessed and
// identified; the repair picker takes armour, weapons and cloth below full
// durability. The potion is gone before its picker opens, so leaving the
// list wastes it, and the picker asks first.

#include "core/player.h"

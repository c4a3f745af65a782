#pragma once
// The deep smith's forge (declared in core/player.h): Player::openSmithMenu
// and the repairing, destroying of cursed gear, exchanging and crafting of
// materials he offers; and the menu that lets the player name a tenth of his
// gold to pay.

#include "core/player.h"

// Shows the ten amounts, a tenth of the gold to all of it, on rows 20 and
// 21 and answers the one picked with A..J (either case), or -1 when the
// player leaves with a leave key (isLeaveKey) or space.
int chooseGoldFraction(const Player& p);

// The gold that restores 30 points of durability (20 of cloth) to an item of
// the kind; never below 1.
int repairBase(int itemType);

#pragma once
// The pack's order and its slot bookkeeping (declared in core/player.h):
// Player::sortInventory puts the pack in its one order and keeps every slot
// on its item; Player::shiftSlotsAfterErase re-points the slots behind an
// erased item; Player::addArrows joins arrows to the pack;
// Player::uncurseWornItems and Player::cursedItemInSlot answer or lift the
// curses of worn items; Player::checkOverburdened refuses a step under too
// much weight. Two functions take items out of the pack.

#include "core/player.h"

// Takes one item from the carried stack at the pack index; the last one
// leaves the pack, and every equipment slot that held it is emptied.
// Answers whether the stack left the pack.
bool useUpOneCarriedItem(Player& p, int packIndex);
// Takes the whole stack at the pack index out of the pack, emptying every
// slot that held it first.
void removeCarriedItem(Player& p, int packIndex);

#pragma once
// The pack's order and its slot bookkeeping (declared in core/player.h):
// Player::sortInventory puts the pack in its one order and keeps every slot
// on its item; Player::shiftSlotsAfterErase re-points the slots behind an
// erased item; Player::addArrows joins arrows to the pack;
// Player::uncurseWornItems and Player::cursedItemInSlot answer or lift the
// curses of worn items; Player::checkOverburdened refuses a step under too
// much weight.

#include "core/player.h"

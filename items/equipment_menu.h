#pragma once
// The equipment menu (declared in core/player.h): Player::showEquipment
// shows the equipment screen and lets the player choose a slot a..s;
// Player::checkSlotLocked refuses a slot a curse holds; Player::pickItemForSlot
// lists the pack items that fit the slot, 19 a page, and equips or takes off
// the one chosen. Once the list has gone by, '-' and '+' turn its pages, so
// every fitting item can be chosen however many there are. Player::triggerNoxiousArmour is the cloud of fumes a newly worn
// putrid piece gives off once the menu is left.
//
// showEquipment answers 1 when the equipment may have changed (an item list
// was opened), 0 when the player left at once; with no hit points left it only
// shows the screen and answers 1 when left.

#include "core/player.h"

#pragma once
// The picture of the player's equipment: Player::drawEquipmentScreen
// (declared in core/player.h) paints one labelled row per slot on a cleared
// screen, the worn item's name and durability in the colour of its bless
// state, a '*' after a worn item the pack holds something better than, and a
// '*' beside an empty slot the pack holds something for. The full layout
// shows all 19 slots lettered a..s (the equipment menu); the short layout
// 16 slots lettered a..p, without the thrown weapon and the readied swap
// weapons (the pickers of the sage and the smith).

#include "core/player.h"

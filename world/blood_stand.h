#pragma once
// The bloody stand (declared in core/player.h): Player::useBloodStand brands
// one weapon or armour piece with a new prefix, chosen from the pack by
// Player::chooseItemForBloodStand. The stand's colour tells whether its
// charge is left: light red fresh, red used.

#include "core/player.h"

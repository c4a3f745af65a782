#pragma once
// Queries of what the player wears.

// The accessory kind (the kind's primary value) of the item worn in the
// amulet slot (1), the right-ring slot (2) or the left-ring slot (3) of the
// player; 0 when the slot is empty or the slot number is any other value.
int wornAccessoryKind(int slot);

// Player::computeClothingWarmth (declared in core/player.h) is defined here:
// the warmth value of the shirt, trousers, gloves, cap and socks worn.

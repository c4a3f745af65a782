#pragma once
// What the player wears and the rules for putting it on and taking it off.
//
// Player::toggleEquipItem puts a pack item into the slot its class and
// sub-kind name, or takes it out; Player::equipSecondary does the same for
// the second weapon and the left ring; Player::toggleReadiedItem readies a
// weapon or shield in the swap slots. Each answers -2 when refused (nothing
// changed), 0 when taken off, readied or put on already identified, else the
// bless state of the item it has just identified by putting it on. A cursed
// worn item can be neither taken off nor replaced.
// Player::hasArmourPrefix and Player::computeClothingWarmth are defined here
// too (all declared in core/player.h).

// The accessory kind (the kind's primary value) of the item worn in the
// amulet slot (1), the right-ring slot (2) or the left-ring slot (3) of the
// player; 0 when the slot is empty or the slot number is any other value.
int wornAccessoryKind(int slot);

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

// The slots that wornAccessoryKind asks about.
namespace AccessorySlot {
enum Code : int {
    Amulet = 1,
    RightRing = 2,
    LeftRing = 3,
};
}

// The accessory kind (the kind's primary value) of the item worn in the
// amulet slot, the right-ring slot or the left-ring slot of the player; 0
// when the slot is empty or the slot number is any other value.
int wornAccessoryKind(int slot);

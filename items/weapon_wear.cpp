#include "items/weapon_wear.h"

#include "items/durability.h"

// Only the hand that struck wears; the thrown stack and the readied swap
// weapons never do.
void Player::wearDownWeapon(bool secondHand) {
    wearDownPiece(*this, secondHand ? SlotSecondWeapon : SlotMainWeapon, WornPiece::Weapon);
}

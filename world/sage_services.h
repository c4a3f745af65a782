#pragma once
// The sage's menu and his services (declared in core/player.h):
// Player::openSageMenu and the healing, uncursing, identifying, heating or
// firemead (cooling once the last demon is dead), arrows and prepaid
// resurrection he sells. Most prices are fractions of the sage's own price,
// which grows with every purchase.

#include "core/player.h"

// The price of the prepaid resurrection: it grows every seven floors
// reached, and is fixed once the last demon is dead.
int resurrectionPrice(const Player& p);

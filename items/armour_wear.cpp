// Stand-ins until armour values and wear exist: worn armour counts nothing
// (natural armour and stone skin still do) and nothing wears out. Each wear
// call is recorded so that tests can see that a hit reaches it.
#include "items/armour_wear.h"

#include "core/stand_in_trace.h"

int Player::computeArmour(int) const { return 0; }

void Player::wearDownClothes() { standInCalls().push_back("wearDownClothes"); }

void Player::wearDownArmour() { standInCalls().push_back("wearDownArmour"); }

// Stand-in until weapon durability exists: weapons do not wear yet.
#include "items/weapon_wear.h"

void Player::wearDownWeapon(bool) {}

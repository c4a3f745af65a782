// Stand-in until potions work: the use command hands them over, and nothing
// happens.
#include "core/player.h"
#include "core/stand_in_trace.h"

void Player::drinkPotion(int) { standInCalls().push_back("drinkPotion"); }

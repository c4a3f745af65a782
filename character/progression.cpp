// Stand-ins until character progression exists: no level-ups, no training.
#include "character/progression.h"

void Player::levelUp(int, int) {}

void Player::trainProficiency(int) {}

#pragma once
// The skills that attack at once (cases of Player::useSkill): a blow at
// every neighbour, a shot at every visible monster, and blows or shots along
// a line of four cells. Each answers 1 when the turn was used, 0 when the
// skill was refused.

#include "core/player.h"

int multistrike(Player& p);
int multishot(Player& p);
int penetratingStrike(Player& p);
int penetratingShot(Player& p);

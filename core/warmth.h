#pragma once
// Body warmth: Player::updateWarmth and Player::tickFrostbite (declared in
// core/player.h). Warmth drifts once per turn with the depth; below 0 the
// player freezes, above 10000 he boils.

#include "core/player.h"

// The depth step of warmth gains and losses on the floor.
int warmthDepthStep(int floorIndex);


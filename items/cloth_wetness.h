#pragma once
// Wetness of the worn clothes: Player::wetWornClothes (declared in
// core/player.h) adds amount + below(2 x amount) to the wetness of up to
// count worn cloth pieces, taken in a random order, and answers whether any
// got wet; Player::dryClothes dries one worn piece in a burst of heat, or
// every wet piece of the pack a little each turn.

#include "core/player.h"

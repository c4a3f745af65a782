#pragma once
// Wetness of the worn clothes: Player::wetWornClothes (declared in
// core/player.h) adds amount + below(2 x amount) to the wetness of up to
// count worn cloth pieces and answers whether any got wet;
// Player::dryClothes dries them again.

#include "core/player.h"

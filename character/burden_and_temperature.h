#pragma once
// Two figures of the character pages: Player::computeBurdenPercent and
// Player::describeTemperatureTrend (declared in core/player.h).

#include "core/player.h"

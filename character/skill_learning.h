#pragma once
// The skill-learning screen: Player::learnSkills (declared in core/player.h).

#include "core/player.h"

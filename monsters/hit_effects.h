#pragma once
// The special effect of a monster's ability when its blow or shot lands:
// Monster::applyHitEffect (declared in monsters/monster.h).

#include "monsters/monster.h"

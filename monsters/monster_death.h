#pragma once
// A monster's death, its health remarks and its blood: Monster::handleDeath,
// Monster::reportHealth and Monster::splatterBlood (declared in
// monsters/monster.h).

#include "monsters/monster.h"

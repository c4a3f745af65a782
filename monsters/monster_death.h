#pragma once
// A monster's death, its health remarks and its blood: Monster::handleDeath,
// Monster::reportHealth and Monster::splatterBlood (declared in
// monsters/monster.h).

#include "monsters/monster.h"

// The chance in percent that a kill pays its experience twice, by the block
// of seven floors the player is on.
int bonusExperienceChance(int floorIndex);

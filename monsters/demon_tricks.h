#pragma once
// The tricks of the named demons: Monster::performDemonTrick (declared in
// monsters/monster.h).

#include "monsters/monster.h"

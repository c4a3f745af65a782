#include "monsters/monster_turn.h"

#include "monsters/monster.h"

// Monsters do not act yet.
void Monster::takeTurn() {}
void Monster::regenerate() {}
void Monster::followPlayer(int) {}
void removeMonstersOnStairs(int, int, int) {}

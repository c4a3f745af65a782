#pragma once
// The utility skills (cases of Player::useSkill): Dash, Yell, Knockback,
// Create iceballs, Listen, Destroy walls, Disarm traps and Taunt. Each works
// on the player's floor and answers 1 when the turn was used, 0 when the
// skill was refused.

#include "core/player.h"

int dash(Player& p);
int yell(Player& p);
int knockback(Player& p);
int createIceballs(Player& p);
int listenForMonsters(Player& p);
int destroyWall(Player& p);
int disarmTraps(Player& p);
int taunt(Player& p);

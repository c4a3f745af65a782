#pragma once
// A monster's turn: its counters, its actions and its regeneration
// (Monster::takeTurn, Monster::act, Monster::regenerate and
// Monster::leaveTerrainTrail, declared in monsters/monster.h), and the
// stairs rule.

// Removes, without a message, experience or loot, the monsters standing on
// (x, y) of the floor when that cell is a stairs cell: the player has just
// arrived there.
void removeMonstersOnStairs(int x, int y, int floor);

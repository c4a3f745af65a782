#pragma once
// A monster's turn, its following of the player and the stairs rule.

// Removes the monsters standing where the player arrives by stairs.
void removeMonstersOnStairs(int x, int y, int floor);

#pragma once
// Steps and stairs. The operations are Player members (core/player.h).

struct Player;

// Rebuilds the screen on the player's floor after he changed floors: the
// remembered map, his field of view and the whole screen.
void showNewFloor(Player& p);

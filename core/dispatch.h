#pragma once
// Carrying out the command that readCommand left in commandCode.

struct Player;

// 1 when game time passed, 0 otherwise.
int executeCommand(Player& player);
// The move road of the eight move commands (2..9).
int executeMove(Player& player, int direction);

// Quick move and quick rest.
#include "core/player.h"

// Runs come later; until then the command does nothing and a blocked step
// finds no corridor to turn into.
int Player::quickMove() { return 0; }
int Player::followCorridor(int) { return 0; }

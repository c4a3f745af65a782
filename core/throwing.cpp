// Throwing weapons.
#include "core/player.h"

// Throwing comes later; until then the command does nothing.
int Player::throwCommand() { return 0; }

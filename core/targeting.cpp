// Choosing a ranged target.
#include "core/player.h"

// Targeting comes with bow combat; until then the command does nothing.
void Player::changeTargetCommand() {}

// Regeneration of hit and special points.
#include "core/globals.h"

// Hit and special points come back only once regeneration exists.
void Player::regenerate() {}

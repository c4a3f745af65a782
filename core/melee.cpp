// Melee combat.
#include "core/globals.h"

// Until melee combat exists, a monster in the way only costs the turn.
int Player::attackInDirection(int direction) {
    int tx = x + directionDx(direction);
    int ty = y + directionDy(direction);
    return isMonsterAt(tx, ty, floorIndex) ? 1 : 0;
}

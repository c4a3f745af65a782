#pragma once
// Melee combat and the to-hit and damage arithmetic that bows and throws
// share: Player::rollToHit, Player::rollDamage, Player::meleeStrike and
// Player::attackInDirection (declared in core/player.h).

#include "core/player.h"

// Values of Player::preparedAttack that a melee strike uses.
namespace PreparedStrike {
enum Code : int {
    Critical = 3,
    Double = 5,
    Brutal = 7,
    Stunning = 9,
    Accurate = 11,
    Desperate = 13,
    Mad = 15,
    Vampiric = 19,
    Piercing = 21,
    WarriorsRending = 42,
};
}

// Shows a '*' on a map cell for 50 ms: the mark of a special strike or shot.
void flashStar(int x, int y, int colour);

struct Monster;
// A frosty or fiery weapon against a monster of cold or heat: the damage
// halved or raised by half, with its message; any other prefix or monster
// leaves it unchanged.
int applyElementalPrefix(int prefix, const Monster& monster, int damage);

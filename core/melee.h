#pragma once
// Melee combat and the to-hit and damage arithmetic that bows and throws
// share: Player::rollToHit, Player::rollDamage, Player::meleeStrike and
// Player::attackInDirection (declared in core/player.h).

#include "character/skill.h"
#include "core/player.h"

// Values of Player::preparedAttack that a melee strike uses.
namespace PreparedStrike {
enum Code : int {
    Critical = SkillEffect::CriticalStrike,
    Double = SkillEffect::DoubleStrike,
    Brutal = SkillEffect::BrutalStrike,
    Stunning = SkillEffect::StunningStrike,
    Accurate = SkillEffect::AccurateStrike,
    Desperate = SkillEffect::DesperateStrike,
    Mad = SkillEffect::MadStrike,
    Vampiric = SkillEffect::VampiricStrike,
    Piercing = SkillEffect::PiercingStrike,
    WarriorsRending = SkillEffect::WarriorsRendingStrike,
};
}

// Shows a '*' on a map cell for 50 ms: the mark of a special strike or shot.
void flashStar(int x, int y, int colour);

struct Monster;
// A frosty or fiery weapon against a monster of cold or heat: the damage
// halved or raised by half, with its message; any other prefix or monster
// leaves it unchanged.
int applyElementalPrefix(int prefix, const Monster& monster, int damage);

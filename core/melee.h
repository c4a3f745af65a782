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

// A value times a factor, the fraction dropped: the step of every damage and
// armour factor.
inline int truncTimes(int value, double factor) { return static_cast<int>(value * factor); }

// The steps of damage that a roll and the shown damage ranges share.
// The damage bonus of an attribute (strength, dexterity or their mean): above
// 20 each point counts 1/2.5, then 0.85 of it, and 0.9 of that in fever.
int attributeDamageBonus(const Player& p, int attribute);
// Adds the range of the weapon in a slot to lo and hi: its kind's two values,
// a third of each for its bless state and, with quality, for its HighQuality
// or PoorQuality prefix. An empty slot adds nothing.
void addWeaponRange(const Player& p, int slotValue, bool quality, int& lo, int& hi);
// One end of a range after the Damage ring, the stronger rage and the
// Clumsiness ring.
int applyDamageGearFactors(const Player& p, int value);
// A damage value after the fighting style (a shot or throw gains less from
// Aggressive) and the bloodlust or calm floor.
int applyStyleAndFloor(const Player& p, int damage, bool ranged);

// Shows a '*' on a map cell for 50 ms: the mark of a special strike or shot.
void flashStar(int x, int y, int colour);

struct Monster;
// A frosty or fiery weapon against a monster of cold or heat: the damage
// halved or raised by half, with its message; any other prefix or monster
// leaves it unchanged.
int applyElementalPrefix(int prefix, const Monster& monster, int damage);

// A rending strike, shot or throw has landed: a light red '*' marks it and
// the prepared attack is spent. A living monster bleeds for 6 turns, each
// taking a tenth (at least 1) of the greatest damage of the weapon, or of the
// thrown one for a throw; any other is immune.
void rendMonster(Player& p, Monster& m, bool thrown);

// A piercing strike or shot weakens the monster's melee and ranged armour by
// a tenth each; a demon loses one point of each and the text says it resists.
void pierceArmour(Monster& m, bool demon, const char* demonResists);

// After a mad strike or shot: half the time 2 to 4 more turns of confusion.
void confuseAfterMadAttack(Player& p);

// A monster whose death could not begin (no memory for it) is dead and still
// listed: no blow or missile falls on it. True for such a monster, once its
// death has been tried again; the record may be gone afterwards.
bool triedDeathAgain(Monster& m);

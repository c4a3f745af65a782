#pragma once
// Monsters attacking the player: Monster::rollToHit, Monster::rollDamage,
// Monster::rangedAttack and Monster::meleeAttack (declared in
// monsters/monster.h).

#include <string>

#include "monsters/monster.h"

// What the player's death is put down to after a monster's hit: "He was
// killed by a rat.", "He was killed by an imp.", "He was killed by Ikuazz.".
std::string monsterDeathText(const Monster& m);
// The killer glyph of the hall of fame: the monster's glyph in lower case.
int monsterKillerGlyph(const Monster& m);
// The player's armour against a shot (ranged) or a blow: worn and natural
// armour, of which a third counts above a cap that grows with the level, and
// the stone skin on top.
int cappedPlayerArmour(bool ranged);
// The damage left of a hit after the player's armour (the ranged or melee
// armour), at least 1; the player's hit points are lowered by it.
int applyPlayerArmour(int damage, bool ranged);

#pragma once
// What a skill does when used: Player::useSkill (declared in core/player.h)
// with the prepared techniques, the buffs and the attribute boosts. The
// attacks live in character/skill_attacks.*, the utility skills in
// character/skill_utilities.*.

#include "core/player.h"

// The attribute boost of Warrior's strength, Archer's dexterity and Ranger's
// agility at a character level: the full boost, and the special points it
// takes beyond the 1 paid when the skill is used.
struct AttributeBoostPrice {
    int fullBoost;
    int extraCost;
};
AttributeBoostPrice attributeBoostPrice(int level);

// Asks for the direction of a line attack or a utility skill; a '5' asks
// again, since the skill is already paid for. Answers the keypad digit and
// its step.
char askSkillDirection(int& dx, int& dy);

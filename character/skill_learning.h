#pragma once
// The skill-learning screen: Player::learnSkills, Player::drawSkillLearnPage,
// Player::drawSkillLearnLine (declared in core/player.h) and
// Skill::drawRequirements (declared in character/skill.h).

#include "core/player.h"

// The orders the learning screen can put the skill table in.
enum SkillSortMode {
    SortByDefaultOrder = 1,
    SortByAttainability = 2,  // the requirement shortfall, smallest first
    SortByLevel = 3,          // the level required
};

// Reorders the 45 rows of the skill table, whole rows moving together: the
// available rows by the mode's key (equal keys keep their order), then the
// empty rows in their current order. Any other mode changes nothing.
void sortSkillTable(int mode);

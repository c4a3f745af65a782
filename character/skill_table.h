#pragma once
// The table of the 45 skills: its rows, the learnability test and the
// requirement shortfall (Skill::checkLearnable and
// Skill::computeRequirementShortfall, declared in character/skill.h), and
// the adaptation to the character's training (Player::applyTrainingToSkills,
// declared in core/player.h).

#include "character/skill.h"
#include "core/player.h"

// Rewrites every row of the global skills from the fixed table (name, cost,
// effect, description, requirements, default order, available); the learned
// flags stay as they are. Run at every new character and every load.
void initSkillTable();

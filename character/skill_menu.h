#pragma once
// Using skills by command: the skill-use menu, the quick skill and its
// choice (Player::chooseSkillToUse, Player::useQuickSkill,
// Player::cycleQuickSkill, Player::drawSkillUsePage and
// Player::drawSkillUseLine, declared in core/player.h).

#include "core/player.h"

// The quick skill's row when it names a known, available skill that can be
// used; -1 otherwise, also for a value only a damaged save could hold.
int usableQuickSkill(const Player& p);

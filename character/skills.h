#pragma once
// Using skills and the quick skill: Player::chooseSkillToUse,
// Player::useQuickSkill and Player::cycleQuickSkill (declared in
// core/player.h).

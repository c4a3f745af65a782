#include "character/skills.h"

#include "core/player.h"

// Skills, styles and the character pages come later; until then the
// commands do nothing and take no time.
void Player::applyTrainingToSkills(int) {}
int Player::chooseSkillToUse() { return 0; }
int Player::useQuickSkill() { return 0; }
void Player::cycleQuickSkill() {}
void Player::chooseFightingStyle() {}

#include "character/skills.h"

#include "core/player.h"

// Using skills comes later; until then the commands do nothing and take no
// time.
int Player::chooseSkillToUse() { return 0; }
int Player::useQuickSkill() { return 0; }
void Player::cycleQuickSkill() {}

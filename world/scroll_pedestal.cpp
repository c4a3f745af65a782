#include "world/scroll_pedestal.h"

#include "core/player.h"

// The spells come later; reading the scroll only spends the turn the
// use-feature command already reports.
void Player::readPedestalScroll() {}

#include "world/features.h"

#include "core/player.h"

// The features and the Goddess come later; until then
// nothing answers and no time passes.
int Player::useDungeonFeature() { return 0; }
int Player::prayToGoddess() { return 0; }

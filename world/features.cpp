#include "world/features.h"

#include "core/player.h"

// The features, the Goddess and the dungeon's folk come later; until then
// nothing answers and no time passes.
int Player::useDungeonFeature() { return 0; }
int Player::prayToGoddess() { return 0; }
int Player::chatWithAdjacentNpc() { return 0; }
void Player::lookAround() {}

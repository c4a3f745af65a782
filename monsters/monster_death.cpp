#include "monsters/monster_death.h"

#include "core/globals.h"

// Until deaths bring experience and loot: the kill is counted and the
// record removed.
void Monster::handleDeath() {
    ++player.monstersSlain;
    if (player.target == this) player.target = nullptr;
    alive = 0;
    dungeon[floor].at(x, y).occupied = 0;
    purgeDeadMonsters();
}

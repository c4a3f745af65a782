// Stand-in until the monsters' death handling exists: a kill is counted and
// the record is removed; no remarks, blood, experience or loot yet.
#include "monsters/monster_death.h"

#include "core/globals.h"

void Monster::reportHealth() const {}

void Monster::splatterBlood(int) {}

int Monster::handleDeath() {
    if (hitPoints > 0) return 0;
    player.monstersSlain += 1;
    if (player.target == this) player.target = nullptr;
    alive = 0;
    dungeon[floor].at(x, y).occupied = 0;
    purgeDeadMonsters();
    return 1;
}

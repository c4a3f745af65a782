#include "world/environment.h"

#include "core/globals.h"
#include "world/timed_buffs.h"

// The player's part of the pass: the wild rage, body warmth and the drying
// of clothes, the ailment timers and the timed boosts, the rage of the mask
// last. Wandering monsters, weather and campfires join it later.
void applyEndOfTurnEnvironment(MessageLog& log) {
    endRage(log);
    player.updateWarmth();
    player.dryClothes(0);
    player.tickPoison();
    player.tickBleeding();
    player.tickFever();
    player.tickSickness();
    player.tickConfusion();
    player.tickSleep();
    player.tickParalysis();
    player.tickClumsiness();
    player.tickFrostbite();
    player.tickSlowness();
    player.tickImmobilisation();
    player.tickHorror();
    expireTimedBuffs(log);
    player.tickBerserk();
}

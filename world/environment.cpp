#include "world/environment.h"

#include "core/globals.h"

// The player's part of the pass: body warmth and the drying of clothes, then
// the ailment timers, the rage of the mask last. Wandering monsters, weather, campfires and timed
// boosts join it later.
void applyEndOfTurnEnvironment(MessageLog&) {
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
    player.tickBerserk();
}

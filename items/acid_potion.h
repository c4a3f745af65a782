#pragma once
// The acid potion, the one potion that is also a weapon. Drunk while its
// kind is unknown (or when the random potion turns into it) it explodes in
// the drinker's face: half his hit points, then a splash over the 3 x 3
// cells around him. Once its kind is known, drinking it means throwing it:
// the player picks a monster and the splash lands around that monster.
//
// The splash burns the player for 3 x his level when he stands in it, a
// named demon for 4 x the player's level and any other monster for half its
// maximum hit points, whether the player sees it or not.

#include "core/player.h"

// The potion has already left the pack. wasKnown: the kind was known before
// this drink; chosenAtRandom: the random potion drew it.
void applyAcidPotion(Player& p, bool wasKnown, bool chosenAtRandom);

#pragma once
// Ailment timers: the eleven Player::tick... operations, the rage of the
// rotating mask (Player::tickBerserk) and the possessed weapon
// (Player::checkPossessedWeapon), all declared in core/player.h. Each tick
// counts its ailment down once per turn, applies its periodic effect and
// reports its end. The cures below say which of them a cure takes away.

#include "core/player.h"

// How far a cure reaches. A full cure (a potion of it, the prayer's heal, a
// comeback: Player::cureAilments) takes away poison, bleeding, confusion,
// sickness, fever, clumsiness, horror, slowness and an immobilisation; the
// sage's potion leaves confusion and the immobilisation as they are. Both
// end a frostbite. Neither ends sleep or paralysis (a comeback clears those
// itself).
enum class Cure { Full, Sage };

// Whether the player has an ailment the cure would take away.
bool hasCurableAilment(const Player& p, Cure cure);
// Takes away the ailments the cure reaches, the frostbite last, so that the
// hit points it took come back on top of the points as they stand.
void takeAilmentsAway(Player& p, Cure cure);

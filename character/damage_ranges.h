#pragma once
// The damage ranges the character pages show and the rending attacks read:
// Player::formatWeaponDamageRange and Player::formatThrownDamageRange
// (declared in core/player.h), with the text buffers they fill.

#include "core/player.h"

// "%d-%d" or "%d-%d/%d-%d" of the wielded weapons; overwritten by each call.
extern char weaponDamageText[50];
// "%d-%d" of the thrown stack, or "-"; overwritten by each call.
extern char thrownDamageText[64];

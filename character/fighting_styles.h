#pragma once
// The fighting-style prompt: Player::chooseFightingStyle (declared in
// core/player.h). What each style does is applied where the statistic is
// computed (derived statistics, armour, damage), from Player::fightingStyle.

#include "core/player.h"

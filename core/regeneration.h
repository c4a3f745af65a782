#pragma once
// Regeneration of hit and special points after every action:
// Player::regenerate (declared in core/player.h).

#include "core/player.h"

// What one completed regeneration period adds to the amount, without the
// chance bonus of the attribute's remainder: the lively floor doubles it, a
// Regenerating or Degenerating weapon and a Regeneration ring or Degeneration
// amulet add or take half of it. The character pages show this figure.
int steadyRegenerationGain(const Player& p, int amount);

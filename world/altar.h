#pragma once
// The altar of the Goddess (declared in core/player.h): praying anywhere
// spends one prayer's cost of piety on a full heal or on lifting the curses
// of the worn gear; sacrificing gold or items at an altar gathers piety.

#include <string>

#include "core/player.h"

// The sentence a gift earns at the piety reached, by the bands of the
// prayer's cost; empty below one cost.
std::string pietyFeeling(int piety, int cost);

#pragma once
// The piety a prayer to the Goddess costs.

#include <cstdint>

#include "core/player.h"

// The piety of one step of the Goddess's favour.
constexpr int PietyPerStep = 220;
// Piety that no game comes near (a prayer costs some thousands at most): a
// pedestal's raise, which adds half of a high piety, stops here, so that
// the sum stays within an int and within what a save may hold.
constexpr int PietyCeiling = 1'000'000'000;

// The player's step: one for each group of seven floors down to his floor,
// counted from the deepest floor when he has climbed eight or more floors
// above it, and 6 once the last demon is slain. A damaged floor index can
// make it 0 or less.
int pietyStep(const Player& p);

// The piety one prayer needs: 220 for each group of seven floors down to the
// player's floor, counted from the deepest floor when he has climbed eight or
// more floors above it, and 1320 once the last demon is slain. Never below
// 220, so a shown percentage never divides by zero.
int prayerCost(const Player& p);

// The player's piety as a share of one prayer (prayerCost), in whole
// percent rounded towards zero: "113%" on the altar, the character page and
// the post-mortem. In 64 bits, as a hundred times a piety a save may hold
// leaves an int.
std::int64_t pietyPercent(const Player& p);

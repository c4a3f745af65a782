#pragma once
// The coins of the cell under the player go into his purse: the step-on
// pass takes them whenever he steps onto a cell, the pick-up command when he
// asks for what lies there.

struct MessageLog;
struct Player;

// Adds the coins of the player's cell to his gold and tells the amount ("You
// pick up 1 coin. ", "You pick up 15 coins. "); answers whether any lay
// there. Silent when none do.
bool pickUpCoins(Player& p, MessageLog& log);

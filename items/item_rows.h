#pragma once
// The one-line rows of the item lists and the pager of carried-item lists:
// Player::drawItemRow and Player::drawItemListPage (declared in
// core/player.h) and drawPickUpRow.
//
// A carried row lines up under "Eq.  Qty.  Durab.  Base+  Weight  Name", a
// pick-up row under "Quantity   Durability   Picking   Name". A value wider
// than its field pushes the rest of the row to the right; nothing is cut but
// the name, which shows at most CarriedNameWidth or PickUpNameWidth
// characters.

#include "core/player.h"

// Rows per page of a carried-item list, shown on screen rows 4 to 23.
constexpr int ItemListPageRows = 20;
constexpr int ItemListFirstRow = 4;

constexpr int CarriedNameWidth = 49;
constexpr int PickUpNameWidth = 69;

// The item at index of the cell under the player, for the pick-up screen,
// with its picked mark.
void drawPickUpRow(const Player& p, bool highlight, int screenRow, int index, bool picked);

// The number of pages a pack of count items fills (at least 1).
int itemListPages(int count);

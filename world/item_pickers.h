#pragma once
// The pickers of the sage's, the smith's and the altar's services, and
// selling: Player::chooseItemToSell (with its quick sell) and
// Player::sellItem, Player::chooseEquippedItem (a cursed worn item by its
// slot letter), Player::chooseMaterialItem, and the value one carried item
// fetches.

#include <string>

#include "core/player.h"

struct ListCursor;

// The gold one unit of the carried item fetches on the player's floor:
// magic items of a known kind their price times the floor factory, unknown
// ones 20 times it, an empty wand half; food half its price per factor;
// everything else its price.
int itemSellValue(const Player& p, int index);

// Uses up one unit of the carried item under the cursor of an open item
// list and updates the player's stats. False when the pack ran empty and the
// list must close; otherwise, when the list's last item went away, the cursor
// steps back one row, or from the top row of a later page to the top row of
// the page before.
bool useUpOneFromOpenList(Player& p, ListCursor& cursor);

// Prints the text centred on the row (never left of column 0, at most one
// screen line of it).
void printCentredAt(const std::string& text, int row, std::uint16_t colour);

// Puts the map back behind a service's question: the field of view from the
// player and the game screen.
void showMapBehindDialogue(const Player& p);

// Appends a sentence of a sage or a smith to the message log, with the blank
// that parts it from the next one.
void logSentence(const std::string& text);

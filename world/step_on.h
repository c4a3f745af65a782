#pragma once
// The checks of the cell the player has just entered: the stairs, the items
// and money, the features, a greeting, the chance events, the trap and the
// automatic pick-up, in that order.

struct MessageLog;

// The whole pass over the player's cell, once after every step that took
// time, a kicked iceblock, a climb and a refused descent.
void onPlayerEnteredCell(MessageLog& log);

// "You see stairs leading upwards here." (or downwards), with the palette of
// the floor they lead to.
void describeStairsUp(MessageLog& log);
void describeStairsDown(MessageLog& log);
// The items and money lying on the player's cell.
void describeItemsHere(MessageLog& log);
// An adjacent deep smith or sage greets the player once while he stays
// within reach.
void greetAdjacentNpc(MessageLog& log);
// Coins always, arrows and other ammunition when the player wants them.
void autoPickUpMoneyAndArrows(MessageLog& log);

#pragma once
// The main loop: one pass is one tick of game time.

struct Player;

// The player's part of a tick: as many actions as his energy allows.
bool runPlayerTurns();
// The monsters of the player's floor take their turns; the dead are removed.
void runMonsterTurns();
// The deaths of the monsters of the player's floor left with no hit points.
void handleDeathsOfPlayerFloor();
// The screen update that closes a tick.
void endOfTurn();
// One whole tick.
void runTick();
// Offers the monsters of the player's floor to follow him by the stairs.
void letMonstersFollow(int floorDelta);
// A loaded game hands the player his move first. Energy is paid for an
// action before its command is read, and a save made at the command prompt
// holds the energy as it stood after that payment: this gives the payment
// back, so that the first pass of the loop pays it again and reads his
// command with the energy the save holds, before any monster moves.
void giveBackPaidAction(Player& p);
// Whether the loop waits for the player's command: the one wait at which the
// game is always whole. For tests that tell it from the other waits.
bool awaitingPlayerCommand();

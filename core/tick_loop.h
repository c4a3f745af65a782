#pragma once
// The main loop: one pass is one tick of game time.

// The player's part of a tick: as many actions as his energy allows.
bool runPlayerTurns();
// The monsters of the player's floor take their turns; the dead are removed.
void runMonsterTurns();
// The screen update that closes a tick.
void endOfTurn();
// One whole tick.
void runTick();
// Offers the monsters of the player's floor to follow him by the stairs.
void letMonstersFollow(int floorDelta);

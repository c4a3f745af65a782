#pragma once
// The trail of a quick move: the cells the run has stood on since it began.
// A run never steps back onto its trail, so a run round a ring of cells (a
// corridor that closes on itself, the border of a narrow room) ends within
// one lap instead of going round for ever. The command and its stop rules are
// Player::quickMove, Player::checkRunStop and Player::followCorridor.

// Forgets the old trail and starts a new one on (x, y).
void startRunTrail(int x, int y);
// Adds the cell to the trail.
void markRunTrail(int x, int y);
// Whether the run has stood on the cell; false off the map.
bool onRunTrail(int x, int y);

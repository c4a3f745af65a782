#pragma once
// Traps: the one chance a trap has to catch the player on each arrival, the
// eighteen effects, and the ring of trap sight.

struct MessageLog;

// Gives the trap under the player its chance, once per arrival: avoided or
// not it shows as '^' in its colour; when it catches him, its effect runs.
void triggerTrap(MessageLog& log);
// A ring of trap sight on either hand uncovers the hidden traps of the
// player's cell and the eight around it.
void revealAdjacentTraps(MessageLog& log);

#pragma once
// The benchmarks that generate a dungeon work as the game does: with the
// kind tables of the built game folder beside the benchmark program loaded,
// in a fresh folder holding the packed floors file (removed at exit), and
// from a game emptied of what another benchmark left.

// False when the built game folder is missing; prepares it only once.
bool prepareGameFolder();

// Empties the dungeon, the monster list, the sages, the player and the
// in-memory terminal that another benchmark may have left behind.
void resetGame();
// What a new game does once its character is made: deals the appearances of
// potions, wands and accessories, applies the player's training and
// generates the dungeon, all from the present draws.
void generateNewDungeon();

#pragma once
// The benchmarks that generate a dungeon work as the game does: with the
// kind tables of the built game folder beside the benchmark program loaded,
// in a fresh folder holding the packed floors file (removed at exit).

// False when the built game folder is missing; prepares it only once.
bool prepareGameFolder();

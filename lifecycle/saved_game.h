#pragma once
// The saved game of a character.

// Deletes the saved game of the named character (that of a dead character in
// the named-player mode).
void deleteSavedGame(const char* name);

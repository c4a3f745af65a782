#pragma once
// Saving and loading a game, and the quit command.

struct Player;

// Whether the game runs for a player named on the command line ("-name").
bool namedPlayerMode();
// Whether a file can be opened for reading.
bool fileExists(const char* path);
// Removes "<name>.shd".
void removeSaveFile(const char* name);
// Restores a saved game; false when there is none to load.
bool loadGame(const char* name);
// Saves the whole game and ends the program.
[[noreturn]] void saveGameAndQuit();
// The save command: 0 when the player declines.
int saveAndQuitCommand(Player& player);
// The quit command: ends the program on 'Y', returns on 'n' or 'N'.
void quitWithoutSavingCommand(Player& player);

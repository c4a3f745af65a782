#pragma once
// Start-up and the way out of the process.

// The program's entry point: takes the arguments, starts the game and runs
// it; returns only to refuse "-name" without a name.
int runGame(int argc, char** argv);
// Copies the arguments after the program name into programArgs ("Noargs"
// when there are none).
void takeProgramArgs(int argc, char** argv);
// Whether the game runs for a player named on the command line ("-name"
// and the name); his files then live in a folder of their own.
bool isNamedPlayerGame();
// Everything from the terminal start-up to the first screen.
void initGame();
// Stores the clock in seconds in gameStartTime and returns it.
int recordGameStartTime();
// The one way out of a running game: frees the monsters, restores the
// terminal and exits with status 1.
[[noreturn]] void fatalQuit();

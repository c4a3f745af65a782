#pragma once
// Start-up and the way out of the process.

#include <cstddef>
#include <string>

// The program's entry point: takes the arguments, starts the game and runs
// it; returns only to refuse "-name" without a name. A want of memory that
// reaches it ends the program (quitSaying) instead of aborting it.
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
// fatalQuit, with the line (why) written to standard error once the
// terminal is restored: "Cannot allocate memory"; broken between words
// into lines of 80 columns.
[[noreturn]] void quitSaying(const char* line);
// What the start needs, in KB, under a player's own limits on the address
// space (ulimit -v) and on data (ulimit -d): round figures safely above the
// least under which this game shows its title menu.
inline constexpr std::size_t AddressSpaceNeededKb = 32768;
inline constexpr std::size_t DataNeededKb = 16384;
// "Cannot allocate memory", and where the player set a limit lower than
// the game needs, which to raise and to how much: "Cannot allocate memory.
// The game needs about 32 MB of address space: raise ulimit -v to 32768 or
// more." Takes no memory (a buffer of its own, overwritten by each call).
const char* wantOfMemoryText();
// The advice alone, without the error's words: "The game needs about 32 MB
// of address space: raise ulimit -v to 32768 or more."; empty where no limit
// is set below the need. Takes no memory either (a buffer of its own).
const char* memoryLimitAdvice();
// Descriptors the game may hold open at once, counting those of the
// terminal, the save being written, the lock files, the hall of fame and
// the game folder of a game-group install: a round figure well above the
// most it was seen to hold (docs/signals.md says how it was measured), with
// room for descriptors inherited from whoever started it.
inline constexpr std::size_t OpenFilesNeeded = 64;
// Where the player's own limit on open files is lower than the game needs,
// which to raise and to how much: "The game needs about 64 open files:
// raise ulimit -n to 64 or more."; empty otherwise, when no figure would be
// sound advice.
const char* openFilesLimitAdvice();
// Ends a game that cannot go on (a data file it cannot use, a terminal too
// small, a dungeon that could not be built): the text in red at the column
// and row, "Press a key to exit." on row 5, and out once a key is pressed.
[[noreturn]] void quitWithMessage(const std::string& text, int x, int y);
// quitWithMessage for one of the game folder's files that is there but
// cannot be read (a link, a FIFO, a file it may not read, a failed read),
// named as in the game folder: "Can't read <name>: <reason>" centred on the
// row, and the program ends once a key is pressed.
[[noreturn]] void refuseUnreadableFile(const std::string& name, int reason, int row);

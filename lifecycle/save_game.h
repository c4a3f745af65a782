#pragma once
// Saving and loading a game, and the quit command. A save is the save image
// (lifecycle/save_image.h) packed with the run-length code, in "<name>.shd"
// in the working folder.

#include <cstddef>
#include <string>

struct Player;

// Unpacked images stop here: an image is about 2 MB, so anything near this
// is a damaged or foreign file.
constexpr std::size_t MaxUnpackedSaveSize = std::size_t{64} << 20;
// Packed, a save is never bigger than its image and half of it again (a
// string of byte pairs): the most a save the game loads may take. A bigger
// file is not read to its end.
constexpr std::size_t MaxPackedSaveSize = MaxUnpackedSaveSize / 2 * 3;

// Whether something is at the path: a plain file that opens for reading, or
// anything that is refused for another reason than its absence (a link,
// dangling or not, a FIFO, a folder, no right to read it, a failing device),
// for what this game cannot read may still be a player's save, and a new
// one must not be written over it. The open neither follows a link nor
// waits.
bool somethingAtPath(const char* path);
// "<name>.shd".
std::string saveFilePath(const std::string& name);
// Removes "<name>.shd".
void removeSaveFile(const std::string& name);
// A game that ended for good (a death, a quit without saving) leaves no
// save to load: a named player's save goes, and so does the copy a load
// from the title menu kept (lifecycle/loaded_game_copy.h).
void forgetSavedGame();
// Writes the running game to the save of saveName, replacing the old one
// only once the new one is whole. Player::timesSaved counts this save; on
// failure (a full disk, no memory to pack it in) it is put back, the old
// save is as it was, no temporary file is left, and false comes back.
// A save whose name, once renamed, holds something else than the file
// written (put there by another player) failed too.
bool writeSave();
// Why the last writeSave failed, within 80 columns ("Can't write
// K.shd.tmp: No space left on device"); empty when it did not, or when it
// had no file to write.
std::string saveFailureText();
// A save the game had to make and could not (for want of memory), while the
// game goes on: its failure line is shown at the next command.
void noteSaveFailureGoingOn(const std::string& failure);
// Whether such a failure is noted and not yet shown.
bool saveFailureOwed();
// Shows the noted failure, if one is owed, as a requested save that failed
// shows it: "Saving failed, so the game goes on. Press space." and why, on
// the message rows, until space is pressed.
void showSaveFailureGoingOn();
// Saves the whole game and ends the program; answers false, with the game
// going on, when the save could not be written. A save that drew on the
// reserve of memory ends saying where the game is saved, with the limit to
// raise ("Cannot allocate memory. The game is saved in K.shd. The game
// needs...").
bool saveGameAndQuit();
// The save command: 0 when the player declines or the save failed.
int saveAndQuitCommand(Player& player);
// The load screen of the title menu: asks for the name and loads that save;
// false when there is none to load or the player gave up the prompt with
// Esc.
bool promptLoadGame();
// Restores the saved game of the name; false when there is none (or the
// name is not one a character can have, or another game plays that name,
// or it belongs to another player: the name is claimed once its save is
// found, before it is read), and when the save is there but cannot be
// opened or read, is no plain file (a link, dangling or not, a FIFO, a
// folder, a device), or its game finds no memory: then a message names the
// file and the reason ("Can't read K.shd: Is a symbolic link", "...: Cannot
// allocate memory"), the file stays as it is and the name is given back. A
// damaged save or one of another version is refused with a message too:
// another version ends the program, a damaged save goes back to the title
// menu or ends a named player's game. A refused save changes nothing of the
// running program but its dungeon, which is left blank, as it is before a
// game starts, the only time a game loads (lifecycle/save_image.h). A want
// of memory names the limit to raise where the player set one too low.
// From the title menu, whose load takes the save away, the game is loaded
// only where its next save can be written whole: where it cannot (a file
// size limit below the save's size, a full disk, a quota) the load is
// refused the same way, with the failed write's line ("Can't write
// K.shd.tmp: File too large") and what the save needs. The save taken
// goes aside as the game's copy as loaded (lifecycle/loaded_game_copy.h);
// while a copy of an earlier load is there, the title menu loads nothing
// of the name.
bool loadGame(const char* name);
// Makes the next load find no memory once it has read the save's floors
// into the dungeon, as under a limit on the process's memory: with the
// reserve already spent (std::bad_alloc), or drawing on it.
void injectLoadMemoryFault(bool drawsOnTheReserve = false);
// Makes the next trial of a title-menu load's save meet no memory, drawing
// on the reserve where it is held; false takes it back.
void injectTrialMemoryFault(bool on = true);
// Puts this file's state back as before a game (the tests' reset).
void resetSaveGameForTests();
// The quit command: ends the program on 'Y', returns on 'n' or 'N'.
void quitWithoutSavingCommand(Player& player);

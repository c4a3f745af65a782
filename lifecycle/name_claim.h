#pragma once
// One game per name: a game holds the lock of its character's name for the
// rest of its life, so that no second game can load or write that name's
// save at the same time, whether it runs in the named-player mode or not.

#include <string>

// "<name>.shd.lock", beside the save: no name a character can have makes it
// the hall of fame's lock file.
std::string nameLockPath(const std::string& name);
// Takes the lock of the name (cut to the length a name has) without waiting,
// and keeps it until the program ends: true when the name is free or already
// this game's, false when another game holds it (or the name cannot be
// used, or something is at its lock file's name that this game may not open
// as the lock file: a file it has no right to read may be another player's,
// who may be playing the name, and a link, a FIFO or a folder there may have
// been put there to take the name away or to share it; or the lock file is
// missing and cannot be made for another reason than the folder's, such as
// a full disk). Where no lock can be had at all the name counts as free,
// without a lock: the folder lets nothing be made (read-only, or not this
// player's to write in; no save can be written there either), or its file
// system takes no lock. Taking the lock gives up the name taken before (a
// name that counts as free without a lock gives up nothing) and removes
// whatever stands at the name's temporary save file's name
// ("<name>.shd.tmp"), never following it: a file a game killed during its
// save left, or a link, a FIFO or an empty folder another player put there
// (a folder with something in it stays).
bool claimPlayerName(const std::string& name);
// Gives the name's lock back when this game holds it: a name it claimed
// and then refused for another reason (a save of that name) is left free.
void givePlayerNameBack(const std::string& name);
// The text that refuses the name claimPlayerName refused last: "<name> is
// already playing here.", or, where its lock file could not be opened or
// made, the file and the reason ("Can't open <name>.shd.lock: Permission
// denied", "...: Is a symbolic link").
std::string nameRefusalText(const std::string& name);

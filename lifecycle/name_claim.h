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
// been put there to take the name away or to share it). Where its lock file
// cannot be made because the folder lets nothing be made (read-only, or
// nobody's to write in) the name counts as free: no save can be written
// either. A name taken before is given up once another one is claimed.
// Taking the lock removes the name's temporary save file ("<name>.shd.tmp"),
// which only a game killed during its save leaves.
bool claimPlayerName(const std::string& name);
// Gives the name's lock back when this game holds it: a name it claimed
// and then refused for another reason (a save of that name) is left free.
void givePlayerNameBack(const std::string& name);
// The text that refuses the name claimPlayerName refused last: "<name> is
// already playing here.", or, where its lock file could not be opened or
// made, the file and the reason ("Can't open <name>.shd.lock: Permission
// denied", "...: Is a symbolic link").
std::string nameRefusalText(const std::string& name);

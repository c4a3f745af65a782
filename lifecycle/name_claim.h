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
// used, or its lock file is there but this game may not open it: it may be
// another player's, who may be playing the name). Where its lock file cannot
// be made (a folder nobody may write in) the name counts as free. A name
// taken before is given up once another one is claimed. Taking the lock
// removes the name's temporary save file ("<name>.shd.tmp"), which only a
// game killed during its save leaves.
bool claimPlayerName(const std::string& name);
// Gives the name's lock back when this game holds it: a name it claimed
// and then refused for another reason (a save of that name) is left free.
void givePlayerNameBack(const std::string& name);
// The text that refuses the name claimPlayerName refused last: "<name> is
// already playing here.", or, where its lock file could not be opened, the
// file and the reason ("Can't open <name>.shd.lock: Permission denied").
std::string nameRefusalText(const std::string& name);

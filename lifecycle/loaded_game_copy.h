#pragma once
// The game as a load from the title menu found it. That load takes the save
// away (a save is resumed once), so until a save of the game replaces it the
// old save stays on disk as "<name>.shd.loaded", where neither the title
// menu nor -name loads it. Where the game ends without a save of its own
// (a save that failed, a crash), the copy is put back as the save; a save
// that worked, a death, a victory or a quit without saving drops it. An end
// the game never sees (SIGKILL, a power cut) leaves it for an operator to
// rename (docs/hang_up.md).

#include <string>
#include <vector>

// "<name>.shd.loaded".
std::string loadedCopyPath(const std::string& name);
// The copy's path beside the save at savePath.
std::string loadedCopyBeside(const std::string& savePath);

// Moves the save of name aside to its copy, as the load takes it away; the
// copy is then this game's until it is dropped or put back. False where the
// rename failed (its errno value in reason, the save as it was).
bool setLoadedGameAside(const std::string& name, int& reason);

// Whether this game set a copy aside that is still its to settle.
bool loadedGameCopyPending();

// A save of the game replaced it, or the game ended for good: the copy goes.
void dropLoadedGameCopy();

// At an end with no save of the game written since its load: puts the copy
// back as the save, never over a file at the save's name, and answers the
// last words that say where the game is, broken at 80 columns ("The game as
// it was loaded is back in Al.shd."); empty where no copy is pending. Takes
// no memory, so that an end for want of it may call it.
const char* putLoadedGameBack();

// As putLoadedGameBack, from a crash signal's handler: only calls that are
// safe there, its words written to standard error.
void putLoadedGameBackFromHandler();

// Why a load from the title menu of name is refused while the copy of an
// earlier load is there: the lines to show, by whether a save of the name
// is there too.
std::vector<std::string> loadedCopyRefusal(const std::string& name, bool saveThereToo);

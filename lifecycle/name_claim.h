#pragma once
// One game per name: a game holds the lock of its character's name for the
// rest of its life, so that no second game can load or write that name's
// save at the same time, whether it runs in the named-player mode or not.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

// "<name>.shd.lock", beside the save: no name a character can have makes it
// the hall of fame's lock file.
std::string nameLockPath(const std::string& name);
// Takes the lock of the name (cut to the length a name has), waiting only the
// moment another look at the lock may hold it, and keeps it until the program
// ends: true when the name is free or already this game's, false when another
// game holds it (or the name cannot be used, or it belongs to another player
// (nameOfAnotherPlayer, looked at before anything is made, taken or removed,
// and again once the lock is held: a game stopped for any time between the two
// never takes a name that became another's meanwhile), or something is at its
// lock file's name that this game may not open as the lock file: a file it has
// no right to read may be another player's, who may be playing the name, and a
// link, a FIFO or a folder there may have been put there to take the name away
// or to share it; or the lock file is missing and cannot be made for another
// reason than the folder's, such as a full disk). Where no lock can be had at
// all the name counts as free, without a lock: the folder lets nothing be made
// (read-only, or not this player's to write in; no save can be written there
// either), or its file system takes no lock. Taking the lock gives up the name
// taken before (a name that counts as free without a lock gives up nothing) and
// removes whatever stands at the name's temporary save file's name
// ("<name>.shd.tmp"), never following it: a file a game killed during its save
// left, or a link, a FIFO or an empty folder another player put there (a folder
// with something in it stays).
bool claimPlayerName(const std::string& name);
// Gives the name's lock back when this game holds it: a name it claimed
// and then refused for another reason (a save of that name) is left free.
void givePlayerNameBack(const std::string& name);
// The text that refuses the name claimPlayerName refused last: "<name> is
// already playing here.", "The name <name> belongs to another player.", the
// save's owner where it is no player (nameOfNoPlayerText), or,
// where its lock file could not be opened or made, the file and the reason
// ("Can't open <name>.shd.lock: Permission denied", "...: Is a symbolic
// link").
std::string nameRefusalText(const std::string& name);

// Whether a name is the first player's who took it: in a game run for a game
// group, whose players are strangers to one another. A game a player runs
// himself leaves every name to whoever plays it, as it always did.
bool namesHaveOwners();
// Whether the name (cut to the length a name has) belongs to another player
// than the one playing (his real user): something stands at its save's name
// that is not his (looked at, never followed), or the game folder's Data/
// holds an entry of another player's whose name cut the same way is this
// one (the operator makes Data/NAME/ for a named player, and every spelling
// that reaches the same save is his). An entry of root's in Data/ reserves
// nothing, but a save of root's, or of a user the system does not know, is
// nobody's to play or take: see nameOfNoPlayerText. Always false where names
// have no owners.
bool nameOfAnotherPlayer(const std::string& name);
// Where the name's save belongs to root or to no known user (an operator
// copied it in without giving it to its player, or its player is gone): the
// line that says so and what the operator does, "Saves/<name>.shd belongs to
// root: the operator must give it to its player." or "... belongs to no
// user: ..."; empty for any other name.
std::string nameOfNoPlayerText(const std::string& name);
// Whether the claim refused last was refused because the name is not the
// playing player's to take: another player's (nameOfAnotherPlayer), or its
// save is root's or no known user's (nameOfNoPlayerText says which). False
// where it was refused for its lock (held, or its file not to be opened).
bool claimRefusedAsNotThePlayersName();
// For the tests, which run neither set-group-ID nor as a player: from now on
// names have owners as in a game run for a game group, the one playing
// being the user given; std::nullopt puts the game's own way back.
void checkNamesAsGameGroupPlayer(std::optional<uid_t> player);
// For the tests: the next claim runs the action once between its first look
// at the name's owner and the taking of its lock, as another player's game
// could act there.
void actBetweenNameLookAndLock(std::function<void()> action);

#pragma once
// The post-mortem text file written at the end of every game.

#include <ctime>
#include <functional>
#include <string>

struct Player;

// The armour value the post-mortem gives: above a soft cap that grows with
// the level, only a third of the rest counts.
int capArmourValue(int armour, int level);
// The speed as a percentage of the action cost; 0 for a cost below 1.
int speedPercent(int speed, int actionCost);

// The date stamp of a post-mortem's name: " (5.Mar.2011 0907)".
std::string formatDateStamp(const std::tm& moment);
// Fixes the moment the stamps are made of; null goes back to the clock.
void fixPostMortemTime(const std::tm* moment);

// Builds the post-mortem path: "Mortems/NAME's post-mortem STAMP.txt", or in
// the named-player mode "Data/ARGUMENT/NAME's post-mortem STAMP.txt" in the
// folder of the command-line name, which is not created. firstRun is 0 only
// when this call created the folder "Mortems", -1 otherwise.
void buildPostMortemPath(std::string& path, int& firstRun);

// The whole text of the post-mortem of the game ending with this cause
// (victory 1 for a won game). It clears the player's ailments, boosts,
// prepared skill and fighting style and marks every item kind known, so that
// the statistics it gives are the character's own; nothing of the game runs
// afterwards.
std::string composePostMortem(Player& p, const char* deathText, int victory);
// Composes the post-mortem of the global player and writes it to its path.
// Empty when it was written whole, and when a named player has no folder of
// his own for it yet (his games leave none until he makes one); otherwise
// why there is none, in one line of at most 80 columns: "Can't write
// Mortems/NAME's post-mortem STAMP.txt: No space left on device". A file
// that could not be written whole is removed, not left half written.
std::string writePostMortem(const char* deathText, int victory);
// After the ending's last screen: the failure of writePostMortem on a
// cleared screen, and a wait for a key. Nothing for an empty failure.
void showPostMortemFailure(const std::string& failure);

// Whose rules the rights of a post-mortem in "Mortems" follow: a game-group
// install's (exactly 0644, whatever the umask of the player who died) or a
// personal one's (his umask's rights, readable by every player).
enum class PostMortemInstall { AsRunning, GameGroup, Personal };
// Fixes the install the rights follow; AsRunning goes back to the game's own.
void fixPostMortemInstall(PostMortemInstall install);
// For the tests: runs the action once just before a post-mortem that could
// not be written whole is removed, as another player could act there.
void actBeforeCutPostMortemRemoval(std::function<void()> action);

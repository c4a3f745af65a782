#pragma once
// The post-mortem text file written at the end of every game.

#include <ctime>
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
// Composes the post-mortem of the global player and writes it to its path;
// a file that cannot be created is left out without a word.
void writePostMortem(const char* deathText, int victory);

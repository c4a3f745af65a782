#pragma once
// The built-in descriptions of the monster kinds and the named demons, shown
// on the examination screen.

#include <string>
#include <vector>

// One row of the table: a kind's (or demon's) exact name and its text.
struct MonsKuvaus {
    std::string name;
    std::string description;
};

// The table; empty until the first call of monsterDescription fills it.
std::vector<MonsKuvaus>& monsterDescriptions();

// The description of the monster called name, with a leading variant word
// taken off; a fixed sentence when no row has that name.
std::string monsterDescription(std::string name);

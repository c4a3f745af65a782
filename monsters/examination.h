#pragma once
// The monster examination sheet: Monster::showExamination (declared in
// monsters/monster.h), and the pieces of text it is made of.

#include <string>
#include <vector>

#include "monsters/monster.h"

// "uninjured", "barely injured", "injured", "badly injured", and below a
// third of the maximum "almost dead" or "almost destroyed".
std::string monsterHealthWord(const Monster& monster);
// "Stunned", "Taunted" and "Bleeding" joined by ", "; "None" without any.
std::string monsterAilments(const Monster& monster);
// "Demonic tricks" for a named demon, else the text of the ability code,
// "Error" for a code without one.
std::string monsterSpecialNote(const Monster& monster);
// The lines of a description block, at most 60 characters each: broken at
// the last blank within the first 61 characters (the blank starts the next
// line), or hard at 60 characters when there is none.
std::vector<std::string> wrapDescription(std::string text);

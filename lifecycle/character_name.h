#pragma once
// The rules of a character's name. Save files and a named player's folder
// are built from the name, so it must not lead out of the game's folder.

#include <string>

// The longest name a character has.
constexpr int MaxNameLength = 9;

// Whether the name can be used in a path: not empty, no leading '.', and no
// '/', '\\' or control character.
bool usableName(const char* name);
// The name as a character carries it: its first MaxNameLength characters.
std::string cutName(const char* name);

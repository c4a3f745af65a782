#pragma once
// The rules of a character's name. Save files and a named player's folder
// are built from the name, so it must not lead out of the game's folder.

#include <string>

// The longest name a character has.
constexpr int MaxNameLength = 9;

// The name no character may have: "<name>.shd" is the hall of fame's file.
constexpr const char* HallOfFameName = "scores";

// Whether the name can be used in a path: not empty, no leading '.', no
// '/', '\\' or control character, and not the hall of fame's name.
bool usableName(const char* name);
// The name as a character carries it: its first MaxNameLength characters.
std::string cutName(const char* name);

#pragma once
// Premade floors: hand-made layouts read from the decoded floors file.
// Floor::loadPremadeLayout is declared with the floor (core/floor.h).

#include <cstdio>
#include <string>
#include <vector>

// Where the game unpacks "floors.shd" while it builds the premade floors.
constexpr const char* DecodedFloorsPath = "Mortems/tmpdata";

// Fills ids with five different layout numbers 0..49, block 0 first.
void pickPremadeLayoutIds(std::vector<int>& ids);

// Reads the 19 rows of the layout from the decoded floors file; false when
// the file ends first. Characters past column 80 are dropped.
bool readPremadeLayoutRows(std::FILE* file, int layoutId, std::vector<std::string>& rows);

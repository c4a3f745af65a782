#pragma once
// Premade floors: hand-made layouts read from the unpacked floors file.
// Floor::loadPremadeLayout is declared with the floor (core/floor.h).

#include <string>
#include <vector>

// Unpacks the packed floors file of that name in the game folder (the
// game's is "floors.shd"; readGameFolderFile, core/binary_file.h) into
// memory. Each game holds its own copy, so that games sharing a folder
// cannot spoil one another's and nothing is left behind. A missing file ends
// the program with its message, and so does something else at its name (a
// link, a FIFO, a folder: only a plain file is read) or a file that cannot
// be read, named without a folder ("Can't read floors.shd: Is a symbolic
// link").
void unpackFloorsFile(const char* name, std::string& floors);

// Fills ids with five different layout numbers 0..49, block 0 first.
void pickPremadeLayoutIds(std::vector<int>& ids);

// Reads the 19 rows of the layout from the unpacked floors file; false when
// the text ends first. Characters past column 80 are dropped.
bool readPremadeLayoutRows(const std::string& floors, int layoutId, std::vector<std::string>& rows);

#pragma once
// The game's own byte run-length code, used for the saved game and the
// premade floors file. A byte equal to the byte before it (0 before the
// first) is followed by a count of further copies.

#include <string>

// Packs the file at sourcePath into targetPath. False when the source
// cannot be opened (the target is then left alone) or the target cannot be
// created.
bool rleEncodeFile(const char* sourcePath, const char* targetPath);
// Unpacks the file at sourcePath into targetPath, with the same answers.
// A packed file that ends where a count is due unpacks what came before.
bool rleDecodeFile(const char* sourcePath, const char* targetPath);
// Unpacks the file at sourcePath into text, for data that is read once and
// needs no file of its own. False when the source cannot be opened.
bool rleDecodeFileToText(const char* sourcePath, std::string& text);

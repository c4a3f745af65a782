#pragma once
// The game's run-length code from file to file, for the tests and the tools
// that make test inputs: the game itself packs and unpacks byte buffers
// (lifecycle/run_length.h) and reads its files through its own opens.

#include <string>

// Packs the file at sourcePath into targetPath. False when the source
// cannot be opened (the target is then left alone), the target cannot be
// created, or reading or writing fails on the way.
bool rleEncodeFile(const char* sourcePath, const char* targetPath);
// Unpacks the file at sourcePath into targetPath, with the same answers.
// A packed file that ends where a count is due unpacks what came before.
bool rleDecodeFile(const char* sourcePath, const char* targetPath);
// Unpacks the file at sourcePath into text, for data that is read once and
// needs no file of its own. False when the source cannot be opened or read.
bool rleDecodeFileToText(const char* sourcePath, std::string& text);

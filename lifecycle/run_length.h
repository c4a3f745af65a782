#pragma once
// The game's own byte run-length code, used for the saved game and the
// premade floors file. A byte equal to the byte before it (0 before the
// first) is followed by a count of further copies.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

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

// The same code between byte buffers. Packing appends to packed.
void rleEncode(const std::uint8_t* raw, std::size_t size, std::vector<std::uint8_t>& packed);
// Unpacking replaces raw. False, with raw cut short, when the unpacked bytes
// would pass limit: packed bytes grow up to 128-fold, so a damaged or hostile
// file could otherwise ask for gigabytes.
bool rleDecode(const std::uint8_t* packed, std::size_t size, std::vector<std::uint8_t>& raw,
               std::size_t limit = std::numeric_limits<std::size_t>::max());

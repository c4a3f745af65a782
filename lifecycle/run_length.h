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

// Unpacks packed bytes a piece at a time, for a reader that wants only a
// window of them at once. The packed bytes must outlive it.
class RunLengthReader {
public:
    // Unpacks at most limit bytes in all; see passedLimit.
    RunLengthReader(const std::uint8_t* packed, std::size_t size,
                    std::size_t limit = std::numeric_limits<std::size_t>::max());
    // Writes the next unpacked bytes at out, at most room of them; answers
    // how many. Fewer than room only at the end of the packed bytes or at
    // the limit. Packed bytes that end where a count is due end there.
    std::size_t read(std::uint8_t* out, std::size_t room);
    // Whether reading stopped because the next data byte or run would have
    // passed the limit (a run is refused whole, as rleDecode does).
    bool passedLimit() const { return passedLimit_; }
    // The number of bytes still to read: all the rest, or what fits in the
    // limit when the rest would pass it.
    std::size_t restSize() const;
    // Goes through the rest without writing it; false when the whole would
    // pass the limit. Nothing is left to read afterwards.
    bool restFits();

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
    std::size_t limitLeft_;
    std::uint8_t previous_ = 0;
    // Copies of a run that did not fit in the last read.
    std::uint8_t runByte_ = 0;
    std::size_t runLeft_ = 0;
    bool passedLimit_ = false;
};

// The same code between byte buffers. Packing appends to packed.
void rleEncode(const std::uint8_t* raw, std::size_t size, std::vector<std::uint8_t>& packed);
// Unpacking replaces raw. False, with raw cut short, when the unpacked bytes
// would pass limit: packed bytes grow up to 128-fold, so a damaged or hostile
// file could otherwise ask for gigabytes.
bool rleDecode(const std::uint8_t* packed, std::size_t size, std::vector<std::uint8_t>& raw,
               std::size_t limit = std::numeric_limits<std::size_t>::max());

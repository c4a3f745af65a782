#pragma once
// The game's own byte run-length code, used for the saved game and the
// premade floors file. A byte equal to the byte before it (0 before the
// first) is followed by a count of further copies.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Unpacks packed bytes a piece at a time, for a reader that wants only a
// window of them at once: from memory (which must outlive it) or from a
// file, read a stretch at a time from where it stands.
class RunLengthReader {
public:
    // Both unpack at most limit bytes in all; see passedLimit.
    RunLengthReader(const std::uint8_t* packed, std::size_t size,
                    std::size_t limit = std::numeric_limits<std::size_t>::max());
    // The file of the descriptor, read through readGameFileInto
    // (lifecycle/game_file_open.h) a stretch of FileStretchSize bytes at a
    // time, from where it stands. A file longer than mostPacked bytes
    // passes the limit when its reading gets there.
    RunLengthReader(int fd, std::size_t limit, std::size_t mostPacked = std::numeric_limits<std::size_t>::max());
    // Writes the next unpacked bytes at out, at most room of them; answers
    // how many. Fewer than room only at the end of the packed bytes or at
    // the limit, or when reading the file failed. Packed bytes that end
    // where a count is due end there.
    std::size_t read(std::uint8_t* out, std::size_t room);
    // Whether reading stopped because the next data byte or run would have
    // passed the limit (a run is refused whole, as rleDecode does), or the
    // file was longer than its most.
    bool passedLimit() const { return passedLimit_; }
    // Reads the rest without keeping it; false when the whole would pass
    // the limit.
    bool restFits();
    // Of a file: why reading it failed (an errno value), or 0.
    int readError() const { return readError_; }
    // Of a file: how many bytes were read.
    std::size_t packedBytesRead() const { return packedBytesRead_; }
    // Whether the bytes ended early: the file's reading failed.
    bool failed() const { return readError_ != 0; }

    static constexpr std::size_t FileStretchSize = std::size_t{1} << 16;

private:
    // The next stretch of the file; false at its end, when reading fails,
    // or past the most.
    bool refill();
    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::size_t limitLeft_;
    std::uint8_t previous_ = 0;
    // Copies of a run that did not fit in the last read.
    std::uint8_t runByte_ = 0;
    std::size_t runLeft_ = 0;
    bool passedLimit_ = false;
    int fd_ = -1;
    std::size_t mostPacked_ = 0;
    std::vector<std::uint8_t> stretch_;
    std::size_t packedBytesRead_ = 0;
    int readError_ = 0;
};

// Packs bytes handed over a piece at a time, appending to packed exactly
// what rleEncode of all the pieces at once appends: a writer that packs as
// it goes never holds the whole unpacked bytes.
class RunLengthPacker {
public:
    explicit RunLengthPacker(std::vector<std::uint8_t>& packed) : packed_(packed) {}
    // Packs the piece but for its last bytes, where a run may go on into
    // the next piece; answers how many bytes were taken. The rest must
    // stand at the front of the next piece (or of finish's).
    std::size_t pack(const std::uint8_t* raw, std::size_t size);
    // Packs the last piece whole.
    void finish(const std::uint8_t* raw, std::size_t size);

private:
    void packUntil(const std::uint8_t*& at, const std::uint8_t* stop, const std::uint8_t* end);
    std::vector<std::uint8_t>& packed_;
    std::uint8_t previous_ = 0;
};

// The code between byte buffers, whole. Packing appends to packed.
void rleEncode(const std::uint8_t* raw, std::size_t size, std::vector<std::uint8_t>& packed);
// Unpacking replaces raw. False, with raw cut short, when the unpacked bytes
// would pass limit: packed bytes grow up to 128-fold, so a damaged or hostile
// file could otherwise ask for gigabytes.
bool rleDecode(const std::uint8_t* packed, std::size_t size, std::vector<std::uint8_t>& raw,
               std::size_t limit = std::numeric_limits<std::size_t>::max());

#pragma once
// Reading the game's binary data files: the whole file at once, then its
// fields one by one as little-endian bytes, independent of the host's byte
// order and of how the compiler lays out structures.

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the whole of one of the game folder's files, named from that folder
// (gameFolderDescriptor, lifecycle/game_folder.h): the folder the game
// checked at its start, wherever it has been moved since. 0, or why not,
// with the buffer empty. Only a plain file is read, never through a link
// at its name and without waiting (openPlainFileToReadAt,
// lifecycle/game_file_open.h): no file at all answers ENOENT (nothingThere),
// something else at the name (a link, dangling or not, a FIFO, a folder, a
// device) its reason, and a file that cannot be opened or read to its end
// the errno value (ENOMEM where its bytes found no memory).
int readGameFolderFile(const char* name, std::vector<std::uint8_t>& bytes);
// Reads the open file from where it stands to its end into bytes: 0, or the
// errno value of a failed read (ENOMEM where its bytes found no memory),
// with the buffer empty. The file stays open.
int readOpenFile(int fd, std::vector<std::uint8_t>& bytes);

// Takes fields in order from a byte buffer the caller has checked to be long
// enough.
class LittleEndianReader {
public:
    explicit LittleEndianReader(const std::uint8_t* data) : at_(data) {}
    std::uint8_t u8();
    std::int32_t i32();
    std::int64_t i64();
    // Copies size bytes of text and forces the last one to NUL, so a field
    // that is full to its end still reads as terminated text.
    void text(char* target, std::size_t size);

private:
    const std::uint8_t* at_;
};

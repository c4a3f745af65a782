/*
 * Loads a file into a byte buffer and takes numbers and text out of it. readGameFolderFile opens
 * the file by name, leaves the reading to readOpenFile and closes it again. The reader then walks
 * the buffer, each call moving its position on, so fields must be asked for in the order they are
 * stored.
 */
#include "core/binary_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"

int readOpenFile(int fd, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    int reason = 0;
    std::uint8_t chunk[4096];
    try {
        for (;;) {
            const ssize_t got = readGameFileInto(fd, chunk, sizeof chunk);
            if (got < 0) {
                // Part of a file is not the file.
                reason = errno;
                bytes.clear();
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
            // A chunk that is not full marks the end. A file of exactly 4096 bytes takes a second
            // read, which brings 0.
            if (static_cast<std::size_t>(got) < sizeof chunk) break;
        }
    } catch (const std::bad_alloc&) {
        // A player's own limit on his memory: the file is as unreadable as
        // one the disk fails on, and says why.
        reason = ENOMEM;
        bytes.clear();
    }
    return reason;
}

int readGameFolderFile(const char* name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    int reason = 0;
    const int fd = openPlainFileToReadAt(gameFolderDescriptor(), name, reason);
    if (fd < 0) return reason;
    reason = readOpenFile(fd, bytes);
    ::close(fd);
    return reason;
}

std::uint8_t LittleEndianReader::u8() { return *at_++; }

std::int32_t LittleEndianReader::i32() {
    std::uint32_t value = 0;
    // Shifted as unsigned, so the top byte cannot overflow a signed value; the bytes 1, 2, 0, 0
    // give 1 + 512 = 513.
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(at_[i]) << (8 * i);
    at_ += 4;
    return static_cast<std::int32_t>(value);
}

std::int64_t LittleEndianReader::i64() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(at_[i]) << (8 * i);
    at_ += 8;
    return static_cast<std::int64_t>(value);
}

void LittleEndianReader::text(char* target, std::size_t size) {
    std::memcpy(target, at_, size);
    target[size - 1] = '\0';
    at_ += size;
}

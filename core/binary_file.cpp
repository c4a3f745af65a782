#include "core/binary_file.h"

#include <cstdio>
#include <cstring>

bool readWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::uint8_t chunk[4096];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    // A read error leaves nothing, which the callers treat as a damaged file.
    if (std::ferror(file)) bytes.clear();
    std::fclose(file);
    return true;
}

std::uint8_t LittleEndianReader::u8() { return *at_++; }

std::int32_t LittleEndianReader::i32() {
    std::uint32_t value = 0;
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

/*
 * Reads and writes whole files in binary; a failed read gives no bytes, while a failed write
 * throws.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <stdexcept>

std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    // Opened at its end, so that tellg gives the size; the read then needs the seek back to 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

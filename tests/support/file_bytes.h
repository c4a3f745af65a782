#pragma once
// Whole files as bytes, for tests that compare what the game wrote.

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> readFileBytes(const std::string& path);
// Creates or replaces the file with the bytes.
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

/*
 * Moves the whole process into a new folder and back again, so relative paths opened meanwhile
 * land there. Nested objects must end in reverse order, since each one returns to the directory it
 * found.
 */
#include "tests/support/scratch_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

ScratchDirectory::ScratchDirectory() {
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "skarn-test-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern is the real name only after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The process leaves the folder before it is removed, and the error codes keep a failure from
    // throwing out of the destructor.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(std::filesystem::path(path_) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

void ScratchDirectory::write(const std::string& name, const std::string& text) const {
    write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

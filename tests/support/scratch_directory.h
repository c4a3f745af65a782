#pragma once
// A fresh temporary folder that a test works in: the constructor makes it the
// working directory, the destructor restores the old one and removes the
// folder with everything in it.

#include <cstdint>
#include <string>
#include <vector>

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file in the folder (relative name).
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    void write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
    std::string previous_;
};

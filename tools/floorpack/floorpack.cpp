// Checks the premade floors file with the same rules the game's loader uses
// and packs it with the game's run-length code. Every fault is printed as
// "file:line: message" and fails the build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dungeon/layout_check.h"
#include "lifecycle/run_length.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: skarn_floorpack <floors.txt> <floors.shd>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open the floors file\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<FileProblem> problems = checkFloorsText(text.str());
    for (const FileProblem& problem : problems) std::cerr << argv[1] << ":" << problem.line << ": " << problem.message << "\n";
    if (!problems.empty()) return 1;
    const std::string raw = text.str();
    std::vector<std::uint8_t> packed;
    rleEncode(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size(), packed);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot write the packed floors file\n";
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}

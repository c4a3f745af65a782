/*
 * Reads back what a finished game wrote and boils it down to one line that a test can match.
 * Without exactly one post-mortem file, the cause in that line is empty.
 */
#include "tests/support/end_of_game_files.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "lifecycle/hall_of_fame.h"

std::string postMortemText() {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("Mortems", ignored)) files.push_back(entry.path());
    if (files.size() != 1) return "";
    std::ifstream in(files[0], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string endOfGameReport() {
    std::ifstream in(ScoresFileName, std::ios::binary);
    std::vector<std::uint8_t> bytes(ScoresFileBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ScoreEntry table[HallOfFameSize];
    decodeHallOfFame(bytes.data(), static_cast<std::size_t>(in.gcount()), table);

    const std::string text = postMortemText();
    std::string cause;
    // From "... major demons\nKilled by a rat.\n\n..." this takes "Killed by a rat."; without a
    // blank line after it, the cause runs to the end.
    std::size_t from = text.find(" major demon");
    if (from != std::string::npos) from = text.find('\n', from);
    if (from != std::string::npos) {
        ++from;
        std::size_t to = text.find("\n\n", from);
        cause = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    return std::string("hall of fame: ") + (table[0].used ? table[0].deathText : "") + "; post-mortem: " + cause;
}

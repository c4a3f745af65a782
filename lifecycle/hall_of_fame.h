#pragma once
// The hall of fame: the nine best games.

#include <cstdint>

constexpr int HallOfFameSize = 9;

struct ScoreEntry {
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::int32_t floorNumber = 0;
    char race[8] = " ";
    char training[8] = " ";
    char deathText[70] = " ";
    char name[15] = " ";
    std::uint8_t used = 0;
};

// Reads the scores file into the table; nothing happens when it cannot be read.
void loadHallOfFame(ScoreEntry* table);
// The hall-of-fame screen; ends the program in the "-scores" mode.
void showHallOfFame(ScoreEntry* table);

#pragma once
// The hall of fame: the nine best games, their file and their screen.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Player;

constexpr int HallOfFameSize = 9;
// The file image of one row and of the whole table: no header, no version.
constexpr std::size_t ScoreEntryBytes = 116;
constexpr std::size_t ScoresFileBytes = ScoreEntryBytes * HallOfFameSize;
constexpr const char* ScoresFileName = "scores.shd";

struct ScoreEntry {
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::int32_t floorNumber = 0;  // the floor index + 1 he ended on; 0 for a won game
    char race[8] = " ";
    char training[8] = " ";
    char deathText[70] = " ";
    char name[15] = " ";
    std::uint8_t used = 0;
};

// The score of the game the player is ending.
int scoreFormula(const Player& p);

// The 1044 bytes of the table, row by row, each as its 116-byte image.
std::vector<std::uint8_t> encodeHallOfFame(const ScoreEntry* table);
// Fills the table from the bytes of a scores file, keeping what a damaged
// file still holds: only whole rows are read, later rows stay free, bytes
// past the ninth row are ignored, every text ends within its field and a
// row counts as used for any non-zero mark.
void decodeHallOfFame(const std::uint8_t* bytes, std::size_t size, ScoreEntry* table);

// Reads the scores file into the table: 0, or why not, and the table is
// left as it is. A missing file answers ENOENT (nothingThere); something
// there that is no plain file (a link, followed never, a FIFO, a folder, a
// device) answers its reason of lifecycle/game_file_open.h, and a file that
// cannot be opened or read to its end the errno value (ENOMEM where no
// memory could be had for its bytes). No message is shown.
// Showing the table takes no lock: the file is only ever replaced whole.
int readHallOfFame(ScoreEntry* table);
// readHallOfFame, true when it read the file.
bool loadHallOfFame(ScoreEntry* table);
// Makes the next reads of the scores file (the count given; 0 for none)
// find no memory for its bytes, as under a limit on the process's memory.
void injectScoresReadMemoryFault(int reads = 1);
// The hall-of-fame screen of the table; ends the program in the
// "-scores" mode, otherwise draws the title screen again after the key while
// the player lives. An empty table whose file is there but cannot be read
// (no plain file, no right to, a failing device) is shown as that
// ("Can't read scores.shd: <reason>"), not as no scores.
void showHallOfFame(ScoreEntry* table);

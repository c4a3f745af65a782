#include "lifecycle/hall_of_fame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/binary_file.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/title_screen.h"

namespace {

void putScoreI32(std::uint8_t* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The text of a field up to its NUL; the rest of the field stays zero.
template <std::size_t N>
void putText(std::uint8_t* at, const char (&text)[N]) {
    std::memset(at, 0, N);
    std::memcpy(at, text, strnlen(text, N - 1));
}

void encodeRow(const ScoreEntry& row, std::uint8_t* at) {
    std::memset(at, 0, ScoreEntryBytes);
    putScoreI32(at + 0, row.score);
    putScoreI32(at + 4, row.level);
    putScoreI32(at + 8, row.floorNumber);
    putText(at + 12, row.race);
    putText(at + 20, row.training);
    putText(at + 28, row.deathText);
    putText(at + 98, row.name);
    at[113] = row.used ? 1 : 0;
}

ScoreEntry decodeRow(const std::uint8_t* at) {
    ScoreEntry row;
    LittleEndianReader reader(at);
    row.score = reader.i32();
    row.level = reader.i32();
    row.floorNumber = reader.i32();
    reader.text(row.race, sizeof row.race);
    reader.text(row.training, sizeof row.training);
    reader.text(row.deathText, sizeof row.deathText);
    reader.text(row.name, sizeof row.name);
    row.used = reader.u8() != 0 ? 1 : 0;
    return row;
}

// Reads left to meet no memory for their bytes (injectScoresReadMemoryFault).
int scoresReadMemoryFaults = 0;

// Room for a whole table's bytes, or false where none can be had.
bool makeRoomForScores(std::vector<std::uint8_t>& bytes) {
    try {
        if (scoresReadMemoryFaults > 0) {
            --scoresReadMemoryFaults;
            throw std::bad_alloc();
        }
        bytes.resize(ScoresFileBytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Reads the scores file's bytes, no more than a whole table's: 0, or why
// not (ENOMEM where they found no memory). Only a plain file is read, never
// through a link, and its open does not wait: a FIFO of that name would
// hold every start of the game until a writer came.
int readScoresFile(std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    int reason = 0;
    const int fd = openPlainFileToRead(ScoresFileName, reason);
    if (fd < 0) return reason;
    if (!makeRoomForScores(bytes)) {
        ::close(fd);
        return ENOMEM;
    }
    const ssize_t size = readGameFileInto(fd, bytes.data(), bytes.size());
    reason = size < 0 ? errno : 0;
    ::close(fd);
    bytes.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return reason;
}

bool startedForScores() { return !programArgs.empty() && std::strcmp(programArgs[0], "-scores") == 0; }

void waitForKeyAndLeave() {
    waitForAnyKey();
    if (startedForScores()) fatalQuit();
}

void showRow(const ScoreEntry& row, int index) {
    const int y = 3 + 2 * index;
    printNumberAt(index + 1, 0, y, White);
    printCharAt('.', 1, y, White);
    char line[160];
    const char* points = row.score == 1 ? "point" : "points";
    if (row.floorNumber >= 1) {
        std::snprintf(line, sizeof line, "%s the L%d %s %s died on floor %d. He scored %d %s.", row.name, row.level,
                      row.race, row.training, row.floorNumber, row.score, points);
    } else {
        std::snprintf(line, sizeof line, "%s the L%d %s %s overcame the frost! He scored %d %s.", row.name,
                      row.level, row.race, row.training, row.score, points);
    }
    printTextAt(line, 3, y, LightCyan);
    printTextAt(row.deathText, 3, y + 1, LightCyan);
}

}  // namespace

int scoreFormula(const Player& p) {
    int score = p.level + p.deepestFloorIndex + p.monstersSlain / 100;
    if (p.floorIndex == -1) {
        score += 10;
        for (const ItemData& item : p.carriedItems) {
            if (item.type >= 0 && item.type < ItemTypeCount && itemTypes[item.type].itemClass == ClassFood) score += 1;
        }
    }
    for (std::uint8_t slain : p.demonSlain) {
        if (slain) score += 5;
    }
    if (p.bestEnding) score += 5;
    // Slaying the last demon is worth more the higher up he was when the game
    // ended; a won game, on floor index -1, gets 36.
    if (p.demonSlain[4]) score += 35 - p.floorIndex;
    return score;
}

std::vector<std::uint8_t> encodeHallOfFame(const ScoreEntry* table) {
    std::vector<std::uint8_t> bytes(ScoresFileBytes);
    for (int row = 0; row < HallOfFameSize; ++row) encodeRow(table[row], bytes.data() + row * ScoreEntryBytes);
    return bytes;
}

void decodeHallOfFame(const std::uint8_t* bytes, std::size_t size, ScoreEntry* table) {
    for (int row = 0; row < HallOfFameSize; ++row) {
        const std::size_t end = (row + 1) * ScoreEntryBytes;
        table[row] = (bytes != nullptr && end <= size) ? decodeRow(bytes + row * ScoreEntryBytes) : ScoreEntry{};
    }
}

int readHallOfFame(ScoreEntry* table) {
    std::vector<std::uint8_t> bytes;
    // The rows read before a read failed are not the table: an entry added
    // to them would replace the file without the rest.
    const int reason = readScoresFile(bytes);
    if (reason == 0) decodeHallOfFame(bytes.data(), bytes.size(), table);
    return reason;
}

bool loadHallOfFame(ScoreEntry* table) { return readHallOfFame(table) == 0; }

void injectScoresReadMemoryFault(int reads) { scoresReadMemoryFaults = reads; }

void showHallOfFame(ScoreEntry* table) {
    clearScreen();
    printTextAt("Hall of Fame", 34, 0, Cyan);
    printTextAt("Press a key to exit", 30, 24, Cyan);
    // A scores file that is there but cannot be opened or read is no empty
    // hall of fame.
    int failure = 0;
    if (!table[0].used) {
        std::vector<std::uint8_t> unused;
        failure = readScoresFile(unused);
    }
    if (failure != 0 && !nothingThere(failure)) {
        const std::string text = unreadableFileText(sharedFileShownPath(ScoresFileName), failure);
        printTextAt(text, centredColumn(text), 10, Red);
        printTextAt("Press a key to return.", 29, 11, Red);
        waitForKeyAndLeave();
        clearScreen();
        drawTitleScreen();
        return;
    }
    if (!table[0].used) {
        printTextAt("No high scores yet. Press a key to return.", 20, 10, Red);
        waitForKeyAndLeave();
        clearScreen();
        drawTitleScreen();
        return;
    }
    for (int row = 0; row < HallOfFameSize && table[row].used; ++row) showRow(table[row], row);
    waitForKeyAndLeave();
    if (player.hitPoints > 0) {
        clearScreen();
        drawTitleScreen();
    }
}

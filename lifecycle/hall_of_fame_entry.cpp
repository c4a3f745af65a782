#include "lifecycle/hall_of_fame_entry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "core/globals.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/replacing_file.h"

namespace {

// Copies as much of the text as fits the field with its NUL.
template <std::size_t N>
void copyText(char (&field)[N], const std::string& text) {
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

const char* raceWord(int race) {
    switch (race) {
        case Human: return "human";
        case Elf: return "elven";
        case Dwarf: return "dwarven";
        default: return " ";
    }
}

// Why the last entry was not made or not written; empty when it was.
std::string hallOfFameFailure;

// Why the lock was not had: its answer, with errno as takeFileLock left it.
std::string scoresLockFailureText(int answer, int error) {
    const std::string shown = sharedFileShownPath(ScoresLockFileName);
    if (answer == LockBusy) return shown + " was held by another game.";
    return unopenableFileText(shown, error);
}

const char* trainingWord(int training) {
    switch (training) {
        case Warrior: return "warrior";
        case Archer: return "archer";
        case Ranger: return "ranger";
        default: return " ";
    }
}

}  // namespace

ScoreEntry buildScoreEntry(const Player& p, const char* deathText) {
    ScoreEntry entry;
    entry.score = scoreFormula(p);
    entry.level = p.level;
    entry.floorNumber = p.floorIndex + 1;
    copyText(entry.name, std::string(p.name, strnlen(p.name, sizeof p.name)));
    std::string text = deathText;
    if (p.demonSlain[4] && p.floorIndex >= 0) text = "He saved Vudezi, but... " + text;
    copyText(entry.deathText, text);
    copyText(entry.race, raceWord(p.race));
    copyText(entry.training, trainingWord(p.training));
    entry.used = 1;
    return entry;
}

int insertScoreEntry(ScoreEntry* table, const ScoreEntry& entry) {
    for (int row = 0; row < HallOfFameSize; ++row) {
        if (!table[row].used || table[row].score >= entry.score) continue;
        for (int below = HallOfFameSize - 1; below > row; --below) table[below] = table[below - 1];
        table[row] = entry;
        return row;
    }
    for (int row = 0; row < HallOfFameSize; ++row) {
        if (table[row].used) continue;
        table[row] = entry;
        return row;
    }
    return -1;
}

ScoreRecord recordScore(const ScoreEntry& entry) {
    hallOfFameFailure.clear();
    const int lock = takeFileLock(ScoresLockFileName, ScoresLockWaitMs);
    if (lock < 0) {
        hallOfFameFailure = scoresLockFailureText(lock, errno);
        return ScoreRecord::NotMade;
    }
    ScoreEntry table[HallOfFameSize];
    // A file that is there but cannot be read (no plain file, a link that is
    // never followed, no right to read it, no memory for its bytes) must not
    // be replaced by a table that lost its rows. The read itself tells what
    // stands at the name.
    const int reason = readHallOfFame(table);
    if (reason != 0 && !nothingThere(reason)) {
        hallOfFameFailure = unreadableFileText(sharedFileShownPath(ScoresFileName), reason);
        releaseFileLock(lock);
        return ScoreRecord::NotMade;
    }
    std::copy(std::begin(table), std::end(table), hallOfFame);
    const bool entered = insertScoreEntry(hallOfFame, entry) >= 0;
    const bool written = entered && saveHallOfFame();
    // A row that did not reach the file is shown nowhere: the table is the
    // file's again.
    if (entered && !written) std::copy(std::begin(table), std::end(table), hallOfFame);
    releaseFileLock(lock);
    if (!entered) return ScoreRecord::TooLow;
    return written ? ScoreRecord::Entered : ScoreRecord::NotWritten;
}

ScoreRecord enterHallOfFame(ScoreEntry*, const char* deathText) {
    return recordScore(buildScoreEntry(player, deathText));
}

bool saveHallOfFame() {
    try {
        ReplacingFile file(ScoresFileName);
        const std::vector<std::uint8_t> bytes = encodeHallOfFame(hallOfFame);
        if (file.write(bytes.data(), bytes.size()) && file.commit()) return true;
        hallOfFameFailure = file.failureText();
    } catch (const std::bad_alloc&) {
        // A write without the memory it needs fails as any failed write: the
        // temporary file went with the exception, the old file untouched.
        hallOfFameFailure = ReplacingFile::outOfMemoryText(ScoresFileName);
    }
    return false;
}

std::string hallOfFameFailureText() { return hallOfFameFailure; }

bool hallOfFameMissed(ScoreRecord record) {
    return record == ScoreRecord::NotMade || record == ScoreRecord::NotWritten;
}

bool endShowsHallOfFame(ScoreRecord record) {
    // An empty table has no screen of its own at the end: its screen leads
    // back to the title menu.
    return record == ScoreRecord::Entered || (record == ScoreRecord::NotWritten && hallOfFame[0].used);
}

#pragma once
// Entering the ending game into the hall of fame and writing the scores file.

#include <string>

#include "lifecycle/hall_of_fame.h"

// The entry of the ending game: its score, level, floor number, race and
// training words, name and the cause of its end (after "He saved Vudezi,
// but... " when the last demon is dead and the player died). Texts are cut
// to their fields.
ScoreEntry buildScoreEntry(const Player& p, const char* deathText);
// Puts the entry above the first used row that scores less (the rows below
// move down and the last one drops out), else into the first free row; the
// row it took, or -1 when the table is full of better or equal scores.
int insertScoreEntry(ScoreEntry* table, const ScoreEntry& entry);

// The lock file of the scores file, beside it.
constexpr const char* ScoresLockFileName = "scores.lock";
// How long an ending game waits for another one to finish its entry.
constexpr int ScoresLockWaitMs = 5000;
// Shown at the end of a game whose entry could not be made.
constexpr const char* HallOfFameMissedText = "The hall of fame could not be updated, so this game is not in it.";

enum class ScoreRecord {
    Entered,     // the entry is in the table and the file
    TooLow,      // the table is full of better or equal scores
    NotMade,     // the lock could not be had in time, or the file not read
    NotWritten,  // the entry would be in, but the file could not be written
};

// The one step in which games sharing the folder change the scores file:
// holding its lock, reads the file as it is now into the global table
// (missing: an empty table), inserts the entry and replaces the file. Without
// the lock within ScoresLockWaitMs, or with a file that is there but cannot
// be read (no memory to read it into too), the file and the table stay as
// they were. When the file cannot be written (a full disk, a folder nobody
// may write in, no memory for its bytes) it stays as it was and the table is
// the file's, without the entry.
ScoreRecord recordScore(const ScoreEntry& entry);
// Records the entry of the ending game, built from the player (the argument
// is not used).
ScoreRecord enterHallOfFame(ScoreEntry* table, const char* deathText);
// Writes the global table to the scores file, replacing the old file only
// once the new one is whole; false, with the old file kept, when that fails.
// Another game may be writing too: recordScore calls this under the lock.
bool saveHallOfFame();
// Why the last recordScore (or saveHallOfFame) left the game out, as a line
// of at most 80 columns: "scores.lock was held by another game.", "Can't
// open scores.lock: Is a FIFO", "Can't read scores.shd: Is a symbolic link",
// "Can't write scores.shd.tmp: No space left on device". Empty when it was
// entered or scored too low.
std::string hallOfFameFailureText();
// Whether the ending game is not in the hall of fame although it may belong
// there: the player is told so (HallOfFameMissedText).
bool hallOfFameMissed(ScoreRecord record);
// Whether the end of the game shows the hall-of-fame screen: the table with
// the new entry, or, when its write failed, the table as the file holds it.
bool endShowsHallOfFame(ScoreRecord record);

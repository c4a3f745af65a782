#pragma once
// Entering the ending game into the hall of fame and writing the scores file.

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

// Builds the score entry of the ending game from the player and inserts it
// into the global table (the argument is not used); true when it entered.
bool enterHallOfFame(ScoreEntry* table, const char* deathText);
// Writes the global table to the scores file, replacing the old file only
// once the new one is whole; a failure keeps the old file and is not shown.
void saveHallOfFame();

#pragma once
// Entering the ending game into the hall of fame and writing the scores file.

struct ScoreEntry;

// Builds the score entry of the ending game and inserts it into the table;
// true when it entered the table.
bool enterHallOfFame(ScoreEntry* table, const char* deathText);
// Writes the table to the scores file.
void saveHallOfFame();

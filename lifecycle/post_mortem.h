#pragma once
// The post-mortem text file written at the end of every game.

#include <string>

void writePostMortem(const char* deathText, int victory);
// Builds the post-mortem path; firstRun is 0 when this call created the
// folder "Mortems", -1 otherwise.
void buildPostMortemPath(std::string& path, int& firstRun);

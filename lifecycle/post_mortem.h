#pragma once
// The post-mortem file of a finished game.

#include <string>

// Builds the post-mortem path; firstRun is 0 when this call created the
// folder "Mortems", -1 otherwise.
void buildPostMortemPath(std::string& path, int& firstRun);

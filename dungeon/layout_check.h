#pragma once
// The rules every premade layout of the floors file must keep, shared by the
// data build (which refuses a bad file) and the loader (which refuses a
// damaged one).

#include <string>
#include <vector>

constexpr int PremadeLayoutsNeeded = 50;

struct LayoutProblem {
    int row;  // 0..18, or -1 for the layout as a whole
    std::string message;
};

// Checks one layout of 19 rows. An empty answer means the layout is sound.
std::vector<LayoutProblem> checkPremadeLayout(const std::vector<std::string>& rows, int layoutNumber);

struct FileProblem {
    int line;  // 1-based line of the floors file
    std::string message;
};

// Checks the whole decoded floors file: layout 0 on the first line, every
// later layout after one separator line whose first non-blank character is
// '!', 19 rows of 80 characters each, at least 50 layouts.
std::vector<FileProblem> checkFloorsText(const std::string& text);

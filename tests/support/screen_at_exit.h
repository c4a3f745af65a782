#pragma once
// Checking the screen of a path that ends the process. Inside a death test's
// statement, call expectScreenAtExit before the code that exits: when the
// process ends, the check compares the in-memory screen with the expected
// texts and writes ScreenAsExpected to standard error when the screen holds
// exactly those texts (each at its place, in its colour, nothing else on the
// screen) and every scripted key was read; otherwise it writes what differs.
// The death test then matches ScreenAsExpected.

#include <string>
#include <vector>

struct ExpectedText {
    int x;
    int y;
    std::string text;
    int colour;
};

inline constexpr const char* ScreenAsExpected = "screen as expected";

void expectScreenAtExit(std::vector<ExpectedText> texts);

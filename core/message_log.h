#pragma once
// The message lines on rows 19-21 and the history of printed lines.

#include <string>

constexpr int MessageHistorySize = 200;

struct MessageLog {
    std::string lines[3];
    bool lineUsed[3] = {false, false, false};
    std::string blankLine = std::string(80, ' ');
    std::string history[MessageHistorySize];
};

#pragma once
// The message lines on rows 19-21 and the history of printed lines.

#include <string>

constexpr int MessageHistorySize = 200;

struct MessageLog {
    std::string lines[3];
    bool lineUsed[3] = {false, false, false};
    // A row of blanks. Plain text: a string of 80 would take memory as the
    // global log is made, before main, where nothing of the game's may.
    static constexpr char blankLine[] =
        "                                                                                ";
    std::string history[MessageHistorySize];

    // Appends one word (with its trailing blank) to the message lines.
    void appendWord(const char* word);
    // Prints the three lines on rows 19-21, moves them to the history and
    // empties them; with noPrompt false a sleeping or paralysed player is
    // asked to press space.
    void flush(bool noPrompt);
    void padLine(int line);
    void pushToHistory();
    int showHistoryScreen();
};
static_assert(sizeof MessageLog::blankLine == 81, "a blank row is 80 columns");

// A copy of the text without its "@" colour codes.
std::string stripColourCodes(const std::string& text);

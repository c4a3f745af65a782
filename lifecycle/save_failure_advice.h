#pragma once
// What would let a save through that failed: the one piece of advice the
// failed save's lines give, in play, at an end on standard error and at the
// title menu's load, whose trial write found the save could not be written.

#include <string>

// The advice for a save of the file at path whose write failed with the
// errno value (or a reason of lifecycle/game_file_open.h): a sentence that
// names what to change and, where a figure helps, to how much: "The save
// needs about 600 KB: raise ulimit -f to 98304 or more." Where the save is
// not there to tell its size, the size is left out. Empty where nothing the
// player could change would help (a failing device, say).
std::string saveFailureAdvice(const std::string& path, int reason);

// The line with the advice after it as a sentence of its own ("Can't write
// K.shd.tmp: File too large. The save needs..."); the line alone where the
// advice is empty.
std::string withAdvice(const std::string& line, const std::string& advice);

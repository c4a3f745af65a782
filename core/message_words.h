#pragma once
// Appending a sentence to the message log one word at a time.

#include <string>

// Splits the text after every run of blanks and appends each word with its
// trailing blanks, so that the log can wrap between them.
void appendWords(const std::string& text);
// The same into the given log.
struct MessageLog;
void appendWords(MessageLog& log, const std::string& text);

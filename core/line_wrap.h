#pragma once
// Breaking a text into lines of the terminal's width, only between words: a
// figure, a command or a path is never cut in two. A word longer than the
// width stands alone on a line of its own, whole.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr std::size_t TerminalWidth = 80;

// The text's lines, each at most `width` columns where its words allow;
// the blanks at a break are dropped. A newline in the text always breaks;
// an empty text is one empty line.
std::vector<std::string> wrapWords(const std::string& text, std::size_t width = TerminalWidth);

// Writes the text to the stream as wrapWords breaks it, each line ended by
// a newline. Takes no memory of the heap, so that it serves a program that
// ends for want of memory.
void writeWrapped(std::FILE* out, const char* text, std::size_t width = TerminalWidth);

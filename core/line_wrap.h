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

// A stretch of a text that no break may fall in, though it holds blanks (a
// path with a space in it, a command): its first byte's offset and length.
struct WholeSpan {
    std::size_t at;
    std::size_t length;
};
// The text's lines as wrapWords breaks them, but never inside one of the
// spans given; every line after the first begins with the indent, which
// counts in the width.
std::vector<std::string> wrapWords(const std::string& text, const std::vector<WholeSpan>& whole,
                                   std::size_t width = TerminalWidth, const std::string& indent = "");

// Writes the text to the stream as wrapWords breaks it, each line ended by
// a newline. Takes no memory of the heap, so that it serves a program that
// ends for want of memory.
void writeWrapped(std::FILE* out, const char* text, std::size_t width = TerminalWidth);

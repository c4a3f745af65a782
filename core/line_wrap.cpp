#include "core/line_wrap.h"

#include <cstring>

namespace {

// Calls line(start, length) for each line of one paragraph (the text's
// first `size` characters), without allocating.
template <typename Line>
void forEachParagraphLine(const char* text, std::size_t size, std::size_t width, Line& line) {
    std::size_t start = 0;
    for (;;) {
        // The blanks at a break belong to no line.
        if (start > 0) {
            while (start < size && text[start] == ' ') ++start;
        }
        if (size - start <= width) {
            line(text + start, size - start);
            return;
        }
        // The last blank within the width (or just after it) ends the line;
        // without one, the word runs on to its end.
        std::size_t end = start + width;
        while (end > start && text[end] != ' ') --end;
        if (end == start) {
            end = start + width;
            while (end < size && text[end] != ' ') ++end;
        }
        std::size_t shown = end;
        while (shown > start && text[shown - 1] == ' ') --shown;
        line(text + start, shown - start);
        start = end;
        if (start >= size) return;
    }
}

// Each newline of the text ends a paragraph of its own.
template <typename Line>
void forEachLine(const char* text, std::size_t width, Line&& line) {
    for (;;) {
        const char* newline = std::strchr(text, '\n');
        const std::size_t size = newline == nullptr ? std::strlen(text) : static_cast<std::size_t>(newline - text);
        forEachParagraphLine(text, size, width, line);
        if (newline == nullptr) return;
        text = newline + 1;
    }
}

}  // namespace

std::vector<std::string> wrapWords(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    forEachLine(text.c_str(), width, [&](const char* begin, std::size_t length) { lines.emplace_back(begin, length); });
    return lines;
}

void writeWrapped(std::FILE* out, const char* text, std::size_t width) {
    forEachLine(text, width, [&](const char* begin, std::size_t length) {
        std::fwrite(begin, 1, length, out);
        std::fputc('\n', out);
    });
}

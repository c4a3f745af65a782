#include "core/line_wrap.h"

#include <cstring>

namespace {

// Calls line(start, length) for each line of one paragraph (the text's
// first `size` characters), without allocating. isBreak(at) tells whether
// the blank at that character may end a line; the first line may take
// `width` columns, the others `restWidth`.
template <typename IsBreak, typename Line>
void forEachParagraphLine(const char* text, std::size_t size, std::size_t width, std::size_t restWidth,
                          IsBreak& isBreak, Line& line) {
    std::size_t start = 0;
    for (;;) {
        // The blanks at a break belong to no line.
        if (start > 0) {
            while (start < size && isBreak(text + start)) ++start;
            width = restWidth;
        }
        if (size - start <= width) {
            line(text + start, size - start);
            return;
        }
        // The last blank within the width (or just after it) ends the line;
        // without one, the word runs on to its end.
        std::size_t end = start + width;
        while (end > start && !isBreak(text + end)) --end;
        if (end == start) {
            end = start + width;
            while (end < size && !isBreak(text + end)) ++end;
        }
        std::size_t shown = end;
        while (shown > start && isBreak(text + shown - 1)) --shown;
        line(text + start, shown - start);
        start = end;
        if (start >= size) return;
    }
}

// Each newline of the text ends a paragraph of its own.
template <typename IsBreak, typename Line>
void forEachLine(const char* text, std::size_t width, std::size_t restWidth, IsBreak&& isBreak, Line&& line) {
    for (;;) {
        const char* newline = std::strchr(text, '\n');
        const std::size_t size = newline == nullptr ? std::strlen(text) : static_cast<std::size_t>(newline - text);
        forEachParagraphLine(text, size, width, restWidth, isBreak, line);
        if (newline == nullptr) return;
        text = newline + 1;
        width = restWidth;
    }
}

bool isWrapBlank(const char* at) { return *at == ' '; }

}  // namespace

std::vector<std::string> wrapWords(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    forEachLine(text.c_str(), width, width, isWrapBlank,
                [&](const char* begin, std::size_t length) { lines.emplace_back(begin, length); });
    return lines;
}

std::vector<std::string> wrapWords(const std::string& text, const std::vector<WholeSpan>& whole, std::size_t width,
                                   const std::string& indent) {
    const char* begin = text.c_str();
    const auto isBreak = [&](const char* at) {
        if (*at != ' ') return false;
        const std::size_t offset = static_cast<std::size_t>(at - begin);
        for (const WholeSpan& span : whole) {
            if (offset >= span.at && offset < span.at + span.length) return false;
        }
        return true;
    };
    const std::size_t restWidth = indent.size() < width ? width - indent.size() : 1;
    std::vector<std::string> lines;
    forEachLine(begin, width, restWidth, isBreak, [&](const char* from, std::size_t length) {
        lines.push_back((lines.empty() ? std::string() : indent) + std::string(from, length));
    });
    return lines;
}

void writeWrapped(std::FILE* out, const char* text, std::size_t width) {
    forEachLine(text, width, width, isWrapBlank, [&](const char* begin, std::size_t length) {
        std::fwrite(begin, 1, length, out);
        std::fputc('\n', out);
    });
}

#pragma once
// The text of the check's answers: names made one line each, lists said as
// a reader says them, and lines broken for a person between words, never
// inside a name.

#include <string>
#include <vector>

#include "core/line_wrap.h"

// A name as one line of an answer: each control character (a newline in a
// file name, say) becomes a '?', as the install's shell steps write it too.
std::string oneLine(std::string text);
// A name in a line of "games", where a player's command line may be as
// long as he likes: cut, and one line.
std::string shown(std::string text);

// A list of words as a reader says it: "a", "a and b", "a, b and c", or
// "or" for the last.
std::string spoken(const std::vector<std::string>& words, const char* last = " and ");

// One item of an answer, put together from words, which may be broken
// between, and names (a path, a user, "process 123"), which stay whole.
class ReportLine {
public:
    ReportLine& words(const std::string& text);
    ReportLine& name(const std::string& text);
    const std::string& text() const { return text_; }
    // Prints it to standard output in lines of `width` columns at most where
    // its names allow, the lines after the first indented by the indent.
    void print(std::size_t width, const std::string& indent) const;

private:
    std::string text_;
    std::vector<WholeSpan> names_;
};

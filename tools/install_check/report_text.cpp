/*
 * Makes names and lists fit for printing, and gathers an item's words while noting where its names
 * stand, so that print can have wrapWords break the text elsewhere.
 */
#include "tools/install_check/report_text.h"

#include <cstdio>

std::string oneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

std::string shown(std::string text) {
    constexpr std::size_t Longest = 64;
    // Cut first, then cleaned: 65 bytes come out as 67, the first 64 and three dots.
    if (text.size() > Longest) text = text.substr(0, Longest) + "...";
    return oneLine(text);
}

std::string spoken(const std::vector<std::string>& words, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return text;
}

ReportLine& ReportLine::words(const std::string& text) {
    text_ += text;
    return *this;
}

ReportLine& ReportLine::name(const std::string& text) {
    // Noted before the text grows, so the span starts where the name will.
    names_.push_back({text_.size(), text.size()});
    text_ += text;
    return *this;
}

void ReportLine::print(std::size_t width, const std::string& indent) const {
    for (const std::string& line : wrapWords(text_, names_, width, indent)) std::printf("%s\n", line.c_str());
}

#include "core/message_words.h"

#include <string_view>

#include "core/globals.h"

namespace {

// "Press" opens a prompt ("Press space.", "(Press space)"); it goes to the
// log together with the word after it, so that "-More-" never parts them.
bool opensPrompt(std::string_view word) {
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    return word == "Press" || word == "(Press";
}

// Where the word that starts at start ends, its trailing blanks included.
std::size_t wordEnd(const std::string& text, std::size_t start) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) return text.size();
    while (end < text.size() && text[end] == ' ') ++end;
    return end;
}

}  // namespace

void appendWords(const std::string& text) { appendWords(messageLog, text); }

void appendWords(MessageLog& log, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = wordEnd(text, start);
        if (end < text.size() && opensPrompt(std::string_view(text).substr(start, end - start)))
            end = wordEnd(text, end);
        log.appendWord(text.substr(start, end - start).c_str());
        start = end;
    }
}

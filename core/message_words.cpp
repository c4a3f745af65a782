#include "core/message_words.h"

#include "core/globals.h"

void appendWords(const std::string& text) { appendWords(messageLog, text); }

void appendWords(MessageLog& log, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        } else {
            while (end < text.size() && text[end] == ' ') ++end;
        }
        log.appendWord(text.substr(start, end - start).c_str());
        start = end;
    }
}

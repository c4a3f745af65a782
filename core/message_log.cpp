#include "core/message_log.h"

#include <algorithm>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "lifecycle/termination.h"

namespace {

constexpr int LineWidth = 79;
// The third line keeps room for "-More-".
constexpr int LastLineWidth = 71;

// Columns a text takes on screen: every "@" and the letter after it take
// none.
int visibleWidth(const std::string& text) {
    int ats = static_cast<int>(std::count(text.begin(), text.end(), '@'));
    return static_cast<int>(text.size()) - 2 * ats;
}

// The colour letter in force at the end of a text, so that the next line can
// go on in the same colour.
char lastColourLetter(const std::string& text) {
    if (text.size() < 2) return 'C';
    std::size_t at = text.rfind('@', text.size() - 2);
    if (at == std::string::npos) return 'C';
    return text[at + 1];
}

void waitForKey(int wanted) {
    while (!waitsPressOn() && readAcknowledgementKey() != wanted) {
    }
}

}  // namespace

void MessageLog::appendWord(const char* word) {
    const std::string w(word);
    if (visibleWidth(lines[0] + w) <= LineWidth) {
        if (!lineUsed[0]) lines[0] += "@C";
        lines[0] += w;
        lineUsed[0] = true;
        // Any new message interrupts a quick move or rest.
        player.repeatKey = NoRepeatKey;
        return;
    }
    padLine(0);
    if (visibleWidth(lines[1] + w) <= LineWidth) {
        if (!lineUsed[1]) lines[1] += std::string("@") + lastColourLetter(lines[0]);
        lines[1] += w;
        lineUsed[1] = true;
        return;
    }
    padLine(1);
    if (visibleWidth(lines[2] + w) <= LastLineWidth) {
        if (!lineUsed[2]) lines[2] += std::string("@") + lastColourLetter(lines[1]);
        lines[2] += w;
        lineUsed[2] = true;
        return;
    }
    // The screen is full: let the player read it before going on.
    lines[2] += "-More-";
    // Only a word too wide for any line reaches here with the third line
    // empty; the prompt must still show, since a key is awaited.
    lineUsed[2] = true;
    const char letter = lastColourLetter(lines[2]);
    flush(true);
    if (!waitsPressOn()) readAcknowledgementKey();
    lines[0] = std::string("@") + letter + w;
    lineUsed[0] = true;
}

void MessageLog::flush(bool noPrompt) {
    bool promptDue = false;
    if (lineUsed[0] && !noPrompt && (player.sleepTurns >= 1 || player.paralysisTurns > 0)) {
        // One word, so that "-More-" never parts the prompt's two words.
        appendWord("Press space. ");
        promptDue = true;
    }
    for (int line = 0; line < 3; ++line) padLine(line);
    for (int line = 0; line < 3; ++line) {
        const int row = 19 + line;
        if (lineUsed[line]) {
            printMarkupAt(lines[line].c_str(), 0, row, 0);
        } else {
            printTextAt(blankLine, 0, row, Black);
        }
    }
    pushToHistory();
    for (int line = 0; line < 3; ++line) {
        lines[line].clear();
        lineUsed[line] = false;
    }
    if (promptDue) waitForKey(' ');
}

void MessageLog::padLine(int line) {
    std::string& text = lines[line];
    int width = visibleWidth(text);
    if (width < LineWidth) text.append(static_cast<std::size_t>(LineWidth - width), ' ');
}

void MessageLog::pushToHistory() {
    if (!lineUsed[0]) return;
    const int count = 1 + (lineUsed[1] ? 1 : 0) + (lineUsed[2] ? 1 : 0);
    for (int shift = 0; shift < count; ++shift) {
        for (int i = MessageHistorySize - 1; i > 0; --i) history[i] = std::move(history[i - 1]);
        history[0].clear();
    }
    // The last printed line is the newest entry.
    for (int line = 0; line < count; ++line) history[count - 1 - line] = lines[line];
}

int MessageLog::showHistoryScreen() {
    constexpr int FirstRow = 3;
    constexpr int RowCount = 22;
    constexpr int Newest = RowCount - 1;  // the window shows entries t..t-21
    // The window scrolls up only as far as printed lines go: early in a game,
    // or after a load, most of the history is still empty.
    int oldest = MessageHistorySize - 1;
    while (oldest > Newest && history[oldest].empty()) --oldest;

    clearScreen();
    printTextAt("  8 = up                        Message Buffer                        2 = down  ", 0, 0, Cyan);
    printTextAt("  page up = more up                z = exit              page down = more down  ", 0, 1, Cyan);
    for (int row = 0; row < 2; ++row) {
        printCharAt('|', 0, row, Cyan);
        printCharAt('|', 79, row, Cyan);
    }
    printTextAt(std::string(80, '-'), 0, 2, Cyan);

    int top = Newest;
    bool redraw = true;
    for (;;) {
        if (redraw) {
            for (int row = 0; row < RowCount; ++row) {
                const std::string& entry = history[top - row];
                if (entry.empty()) {
                    printTextAt(blankLine, 0, FirstRow + row, Black);
                } else {
                    printMarkupAt(entry.c_str(), 0, FirstRow + row, 0);
                }
            }
            terminalRefresh();
        }
        const int key = readKey();
        const int before = top;
        if (key == '8' || key == keys::Up) {
            if (top < oldest) ++top;
        } else if (key == '2' || key == keys::Down) {
            if (top > Newest) --top;
        } else if (key == '-' || key == keys::PreviousPage) {
            if (top < oldest) top = std::min(top + RowCount, oldest);
        } else if (key == '+' || key == keys::NextPage) {
            if (top > Newest) top = std::max(top - RowCount, Newest);
        } else if (isLeaveKey(key)) {
            break;
        }
        redraw = top != before;
    }

    if (player.hitPoints >= 1 && player.floorIndex != -1) {
        returnToMap();
    } else {
        clearScreen();
    }
    return 0;
}

std::string stripColourCodes(const std::string& text) {
    std::string result = text;
    const auto codes = std::count(result.begin(), result.end(), '@');
    for (long i = 0; i < codes; ++i) {
        std::size_t at = result.find('@');
        if (at == std::string::npos) break;
        result.erase(at, at + 1 < result.size() ? 2 : 1);
    }
    return result;
}

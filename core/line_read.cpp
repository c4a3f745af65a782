#include "core/line_read.h"

#include "core/output.h"
#include "core/screen_copy.h"

namespace {

using keys::Escape;
constexpr int DeleteKey = 127;  // what most terminals send for Backspace
constexpr int ControlH = 8;     // and what the others send

bool takesBack(int key) { return key == keys::Backspace || key == DeleteKey || key == ControlH; }

// One byte of a name: the printable characters, no control key and no
// special key of curses.
bool printable(int key) { return key >= 32 && key <= 255 && key != DeleteKey; }

}  // namespace

LineEnd readLine(int x, int y, std::uint16_t colour, char* buffer, int maxLength, OnEscape escape) {
    int length = 0;
    buffer[0] = '\0';
    moveCursor(x, y);
    for (;;) {
        const int key = readKey();
        if (isEnterKey(key)) return LineEnd::Entered;
        if (key == Escape && escape == OnEscape::Leave) {
            buffer[0] = '\0';
            return LineEnd::Escaped;
        }
        if (takesBack(key)) {
            if (length == 0) continue;
            buffer[--length] = '\0';
            printCharAt(' ', x + length, y, colour);
            moveCursor(x + length, y);
            continue;
        }
        if (!printable(key) || length >= maxLength) continue;
        const char ch = static_cast<char>(key);
        printCharAt(ch, x + length, y, colour);
        buffer[length++] = ch;
        buffer[length] = '\0';
    }
}

/*
 * Stores the expected texts in a static list and compares them with the in-memory terminal from an
 * exit handler. Every mismatch goes to standard error, and the success line is written only when
 * no step cleared ok.
 */
#include "tests/support/screen_at_exit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tests/support/memory_terminal.h"

namespace {

std::vector<ExpectedText>& expected() {
    static std::vector<ExpectedText> texts;
    return texts;
}

void checkScreen() {
    bool ok = true;
    // One mark for each cell of an 80 by 25 screen: cells of expected texts become 'x', and the
    // later sweep wants a blank wherever no mark was set.
    std::vector<std::string> covered(25, std::string(80, ' '));
    for (const ExpectedText& e : expected()) {
        int length = static_cast<int>(e.text.size());
        std::string shown = memterm::textAt(e.x, e.y, length);
        if (shown != e.text) {
            std::fprintf(stderr, "at (%d,%d) expected \"%s\", shown \"%s\"\n", e.x, e.y, e.text.c_str(), shown.c_str());
            ok = false;
        }
        for (int i = 0; i < length; ++i) {
            covered[static_cast<std::size_t>(e.y)][static_cast<std::size_t>(e.x + i)] = 'x';
            int colour = memterm::colourAt(e.x + i, e.y);
            if (colour != e.colour) {
                std::fprintf(stderr, "at (%d,%d) colour %d, expected %d\n", e.x + i, e.y, colour, e.colour);
                ok = false;
                break;
            }
        }
    }
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (covered[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == ' ' && memterm::charAt(x, y) != ' ') {
                std::fprintf(stderr, "unexpected text on row %d: \"%s\"\n", y, memterm::rowText(y).c_str());
                ok = false;
                break;
            }
        }
    }
    if (memterm::pendingKeys() != 0) {
        std::fprintf(stderr, "%zu scripted keys were not read\n", memterm::pendingKeys());
        ok = false;
    }
    if (ok) std::fprintf(stderr, "%s\n", ScreenAsExpected);
}

}  // namespace

void expectScreenAtExit(std::vector<ExpectedText> texts) {
    static bool registered = false;
    // The list must be built before atexit is called: exit handlers and static destructors run in
    // reverse order, so the check still finds it alive. A second call replaces the texts without
    // registering the check again.
    expected() = std::move(texts);
    if (!registered) std::atexit(checkScreen);
    registered = true;
}

#include "core/line_wrap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct WrapCase {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
};

TEST(LineWrap, BreaksOnlyBetweenWordsWithinTheWidth) {
    const WrapCase cases[] = {
        {"", 10, {""}},
        {"short", 10, {"short"}},
        {"exactly ten", 11, {"exactly ten"}},
        {"raise ulimit -v to 32768 or more", 20, {"raise ulimit -v to", "32768 or more"}},
        // The blanks at a break are dropped on both sides.
        {"one   two", 4, {"one", "two"}},
        // A word longer than the width is kept whole on a line of its own.
        {"see /a/very/long/path/name now", 10, {"see", "/a/very/long/path/name", "now"}},
        {"/a/very/long/path/name", 10, {"/a/very/long/path/name"}},
        // A newline always breaks.
        {"first\nsecond line here", 11, {"first", "second line", "here"}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrapWords(c.text, c.width), c.lines) << c.text;
    }
}

// A span given whole is never broken at its blanks, so a path with a space
// stays on one line; the lines after the first take the indent, within the
// width.
TEST(LineWrap, KeepsSpansWholeAndIndentsTheLinesAfterTheFirst) {
    const std::string path = "/srv/my games/skarn";
    const std::string text = "Install into " + path + " now";
    const std::size_t at = text.find(path);
    const struct {
        const char* what;
        std::vector<WholeSpan> whole;
        std::size_t width;
        std::string indent;
        std::vector<std::string> lines;
    } cases[] = {
        {"no span", {}, 20, "", {"Install into /srv/my", "games/skarn now"}},
        {"the path whole", {{at, path.size()}}, 20, "", {"Install into", "/srv/my games/skarn", "now"}},
        {"the path whole, longer than the width", {{at, path.size()}}, 10, "", {"Install", "into", path, "now"}},
        {"an indent", {{at, path.size()}}, 20, "  ", {"Install into", "  /srv/my games/skarn", "  now"}},
        {"the indent counts in the width", {}, 16, "    ", {"Install into", "    /srv/my", "    games/skarn", "    now"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapWords(text, c.whole, c.width, c.indent), c.lines) << c.what;
    }
    // Without spans or an indent it breaks as wrapWords always has.
    for (const char* plain : {"raise ulimit -v to 32768 or more", "first\nsecond line here", ""}) {
        EXPECT_EQ(wrapWords(plain, {}, 11, ""), wrapWords(plain, 11)) << plain;
    }
}

TEST(LineWrap, WritesTheSameLinesToAStream) {
    const std::string text =
        "Cannot allocate memory. The game needs about 32 MB of address space and 16 MB of data: raise ulimit -v "
        "to 32768 and ulimit -d to 16384 or more.";
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    writeWrapped(out, text.c_str());
    std::rewind(out);
    std::string written;
    for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) written += static_cast<char>(ch);
    std::fclose(out);
    std::string expected;
    for (const std::string& line : wrapWords(text)) {
        EXPECT_LE(line.size(), TerminalWidth);
        expected += line + "\n";
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.find("ulimi\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("3276\n"), std::string::npos) << written;
}

}  // namespace

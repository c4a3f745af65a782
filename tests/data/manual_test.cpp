// The manual that the game folder ships and the tutorial points to: its key
// table must say what the help screen and the default key bindings say, so
// that none of the three can change without the others, and it must read on
// an 80-column terminal in any text viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/output.h"
#include "lifecycle/help.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace manual_tests {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string manualSource() { return readFile(std::string(SKARN_SOURCE_DIR) + "/data/Manual.txt"); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += "  " + row + "\n";
    return text;
}

// The key table of the manual's commands section: its group headings
// ("Movement:") and its rows ("7 = Move/attack northwest", as the help
// screen writes them), in the order they stand.
std::vector<std::string> manualKeyTable(const std::string& manual) {
    const std::regex sectionTitle(R"(^\d+\. [A-Z].*)");
    const std::regex heading(R"(^  (\S[^:]*:)$)");
    const std::regex row(R"(^    (\S)   (\S.*)$)");
    std::vector<std::string> table;
    bool inSection = false;
    for (const std::string& line : lines(manual)) {
        if (std::regex_match(line, sectionTitle)) {
            if (inSection) break;
            inSection = line.find("COMMANDS AND THEIR KEYS") != std::string::npos;
            continue;
        }
        if (!inSection) continue;
        std::smatch match;
        if (std::regex_match(line, match, heading)) table.push_back(match[1]);
        if (std::regex_match(line, match, row)) table.push_back(match[1].str() + " = " + match[2].str());
    }
    return table;
}

KeyBindingTable defaultKeyBindings() {
    const std::string bytes = readFile(std::string(SKARN_SOURCE_DIR) + "/data/Keybindings.txt");
    KeyBindingTable table;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(parseKeyBindings(data, bytes.size(), table), KeyBindingsVerdict::Read);
    return table;
}

class Manual : public GameTest {};

TEST_F(Manual, KeyTableIsTheHelpScreenWithTheDefaultKeys) {
    const KeyBindingTable defaults = defaultKeyBindings();
    std::copy(std::begin(defaults.keys), std::end(defaults.keys), std::begin(keyBindings));
    openFloor(0, 10, 10);
    memterm::reset();
    memterm::pushKey('z');
    helpCommand(player);

    // The help screen's headings and command lines, left column first, each
    // column from the top.
    std::map<std::pair<int, int>, std::string> screen;
    for (const memterm::Print& print : memterm::printLog()) {
        // The map drawn back afterwards prints single characters.
        const bool heading = (print.x == 1 || print.x == 41) && print.text.size() > 1 && print.text.back() == ':';
        const bool command = (print.x == 3 || print.x == 43) && print.text.size() > 4 && print.text.substr(1, 3) == " = ";
        if (print.y >= 1 && print.y <= 23 && (heading || command)) screen[{print.x > 40, print.y}] = print.text;
    }
    std::vector<std::string> help;
    for (const auto& [place, text] : screen) help.push_back(text);
    ASSERT_FALSE(help.empty()) << "the help screen was not read";

    const std::vector<std::string> manual = manualKeyTable(manualSource());
    EXPECT_EQ(manual, help) << "data/Manual.txt's key table:\n"
                            << joined(manual) << "the help screen with data/Keybindings.txt's keys:\n"
                            << joined(help);

    // Every command the bindings file gives a key has its one row, so a
    // command missing from both the help screen and the manual is caught.
    for (int code = 0; code < CommandCodeCount; ++code) {
        const std::uint8_t key = defaults.keys[code];
        if (key == 0) continue;
        const std::string prefix = std::string(1, static_cast<char>(key)) + " = ";
        const auto rows = std::count_if(manual.begin(), manual.end(),
                                        [&](const std::string& row) { return row.rfind(prefix, 0) == 0; });
        EXPECT_EQ(rows, 1) << "command " << code << ", key '" << key << "'";
    }
}

TEST(ManualText, IsPlainAsciiOfAtMostEightyColumns) {
    const std::string manual = manualSource();
    ASSERT_FALSE(manual.empty()) << "data/Manual.txt is missing or empty";
    EXPECT_EQ(manual.back(), '\n') << "the last line lacks its line end";
    int number = 0;
    for (const std::string& line : lines(manual)) {
        ++number;
        EXPECT_LE(line.size(), 80u) << "line " << number << " is wider than the screen: " << line;
        const auto odd = std::find_if(line.begin(), line.end(), [](char c) { return c < ' ' || c > '~'; });
        EXPECT_EQ(odd, line.end()) << "line " << number << " holds a byte that is not printable ASCII (a tab, a "
                                   << "carriage return, a non-ASCII letter): " << line;
    }
}

TEST(ManualText, TheGameFolderHoldsTheCurrentManual) {
    EXPECT_EQ(readFile(std::string(SKARN_GAME_DIR) + "/Manual.txt"), manualSource())
        << "the build did not copy data/Manual.txt into the game folder";
}

}  // namespace manual_tests

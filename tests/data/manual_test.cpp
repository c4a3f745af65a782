// The manual that the game folder ships and the tutorial points to: its key
// table must say what the help screen and the default key bindings say, so
// that none of the three can change without the others, its table of the
// game folder and the README's must name every file the game is installed
// with and every file and folder it makes, and it must read on an
// 80-column terminal in any text viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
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
#include "items/pick_up.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/help.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"
#include "tests/items/item_list_fixture.h"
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

// The entries of the manual's table of the game folder, as they stand at
// the start of its rows ("items.shd," loses its comma): file names, with
// NAME for a character's name and '*' for any text, and folders ending
// in '/'.
std::vector<std::string> manualFolderTable(const std::string& manual) {
    const std::regex entry(R"(^  ([^ ,]+),?( .*)?$)");
    std::vector<std::string> table;
    bool inTable = false;
    for (const std::string& line : lines(manual)) {
        if (line.find("reads and writes its files in its game folder:") != std::string::npos) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.empty() && !table.empty()) break;
        std::smatch match;
        if (std::regex_match(line, match, entry)) table.push_back(match[1]);
    }
    return table;
}

// The names in backquotes in the first column of the README's table of the
// game folder.
std::vector<std::string> readmeFolderTable(const std::string& readme) {
    const std::regex row(R"(^\| ([^|]*) \|.*)");
    const std::regex quoted("`([^`]+)`");
    std::vector<std::string> table;
    bool inSection = false;
    for (const std::string& line : lines(readme)) {
        if (line.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = line == "## Files in the game folder";
            continue;
        }
        std::smatch match;
        if (!inSection || !std::regex_match(line, match, row)) continue;
        const std::string cell = match[1];
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator(); ++it)
            table.push_back((*it)[1]);
    }
    return table;
}

// Whether an entry of a table stands for the name: NAME stands for any
// character's name, '*' for any text within one folder.
bool entryNames(const std::string& entry, const std::string& name) {
    std::string pattern;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (entry.compare(i, 4, "NAME") == 0) {
            pattern += "[^/]+";
            i += 3;
        } else if (entry[i] == '*') {
            pattern += "[^/]*";
        } else {
            if (std::string(".^$|()[]{}+?\\").find(entry[i]) != std::string::npos) pattern += '\\';
            pattern += entry[i];
        }
    }
    return std::regex_match(name, std::regex(pattern));
}

class ManualFolderTable : public GameTest {};

TEST_F(ManualFolderTable, NamesEveryFileTheGameIsInstalledWithAndEveryOneItMakes) {
    // What the build lays into the game folder and every file of the
    // install's layout ("name|from|..." entries of its one list).
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SKARN_GAME_DIR)) {
        const std::string name = entry.path().filename();
        if (entry.is_regular_file() && name[0] != '.') names.push_back(name);
    }
    const std::string layout = readFile(std::string(SKARN_SOURCE_DIR) + "/cmake/install_layout.cmake");
    const std::regex installed(R"re("([^"|]+)\|(target|build|source|operator):)re");
    for (auto it = std::sregex_iterator(layout.begin(), layout.end(), installed); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    ASSERT_NE(std::find(names.begin(), names.end(), "Manual.txt"), names.end()) << "the game folder was not read";
    ASSERT_NE(std::find(names.begin(), names.end(), "Keybindings.default.txt"), names.end())
        << "the install's layout was not read";

    // What the game writes as it is played, by the names its code gives them.
    for (const std::string& file : {saveFilePath("Tess"), std::string(ScoresFileName)}) {
        names.push_back(file);
        names.push_back(temporaryFilePath(file));
    }
    names.push_back(nameLockPath("Tess"));
    names.push_back(ScoresLockFileName);
    for (const std::vector<const char*>& args : {std::vector<const char*>{"Noargs"}, {"-name", "Tess"}}) {
        programArgs = args;
        std::string path;
        int firstRun = -1;
        buildPostMortemPath(path, firstRun);
        names.push_back(path.substr(0, path.rfind('/') + 1));
    }

    const std::vector<std::string> manual = manualFolderTable(manualSource());
    const std::vector<std::string> readme = readmeFolderTable(readFile(std::string(SKARN_SOURCE_DIR) + "/README.md"));
    ASSERT_FALSE(manual.empty()) << "the manual's table of the game folder was not found";
    ASSERT_FALSE(readme.empty()) << "the README's table of the game folder was not found";
    for (const std::string& name : names) {
        const auto standsFor = [&name](const std::string& entry) { return entryNames(entry, name); };
        EXPECT_TRUE(std::any_of(manual.begin(), manual.end(), standsFor))
            << name << " is missing from the manual's table";
        EXPECT_TRUE(std::any_of(readme.begin(), readme.end(), standsFor))
            << name << " is missing from the README's table";
    }
}

TEST(ManualFolderTableEntries, StandForTheNamesTheyShow) {
    const struct {
        const char* entry;
        const char* name;
        bool named;
    } cases[] = {
        {"NAME.shd", "Tess.shd", true},       {"NAME.shd", "Tess.shd.tmp", false},
        {"*.lock", "scores.lock", true},      {"*.lock", "Data/x.lock", false},
        {"Data/NAME/", "Data/Tess/", true},   {"Data/NAME/", "Data/", false},
        {"items.shd", "itemsXshd", false},    {"Mortems/", "Mortems/", true},
    };
    for (const auto& c : cases) EXPECT_EQ(entryNames(c.entry, c.name), c.named) << c.entry << " / " << c.name;
}

// The two lists whose keys differ from the other screens': the manual
// tells their keys in the words of the lists' own top rows.
class ManualListKeys : public ItemListTest {
protected:
    static std::string topRow() {
        std::string row;
        for (const memterm::Print& print : memterm::printLog())
            if (print.y == 0) row += print.text + " ";
        return row;
    }
};

TEST_F(ManualListKeys, AreTheOnesTheListsShow) {
    using namespace itemlist;
    const std::string manual = manualSource();
    // The list of a pile: left at once, taking nothing.
    lay(Sword);
    lay(RedPotion);
    memterm::pushKey('z');
    EXPECT_EQ(player.pickUp(), 0);
    const std::string pile = topRow();
    // The list of items for an equipment slot, left with space, then the
    // equipment screen with 'z'.
    memterm::reset();
    carry(Sword);
    memterm::pushKeys("a z");
    player.showEquipment(1, 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    const std::string slot = topRow();

    const struct {
        const std::string& row;
        const char* legend;
        const char* manualWords;
    } cases[] = {
        {pile, "z = ready", "'z' (or Escape) is \"z = ready\""},
        {pile, "Space = Select item", "space marks an\nitem"},
        {pile, "e = Take everything", "'e' or Enter takes everything"},
        {slot, "space = exit", "leaves with space"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.row.find(c.legend), std::string::npos) << "the top row lacks " << c.legend << ": " << c.row;
        EXPECT_NE(manual.find(c.manualWords), std::string::npos) << "the manual no longer says " << c.manualWords;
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

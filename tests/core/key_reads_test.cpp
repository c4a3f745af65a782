// Every key read of the game is one of two kinds. A wait that only asks to
// be read ("Press a key", "Press space.", a page to turn) offers no choice:
// it reads through the pressing-on reader (waitForAnyKey, waitForOneOfKeys,
// waitForSpaceKey, the message log's "-More-"), so that a terminate request
// lets the game go on to its next safe point instead of saving it between
// two steps of what is under way. A read whose key decides something reads
// with readKey and acts on a request at once. This test lists every read in
// the game's sources and fails, naming file and line, on one that is neither
// a pressing-on read nor a choice named in the table below: a new read has
// to be put in one kind or the other on purpose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace key_reads_tests {

namespace fs = std::filesystem;

// A read that is not a pressing-on wait, by file, enclosing function and the
// read's line as written.
struct ChoiceRead {
    const char* file;
    const char* function;
    const char* line;
    const char* why;
};

// clang-format off
const ChoiceRead choiceReads[] = {
    // The readers themselves.
    {"core/screen_copy.cpp", "readKey", "const int key = terminalReadKey();", "the blocking read"},
    {"core/screen_copy.cpp", "readKeyNoWait", "const int key = terminalReadKeyNoWait();", "the non-blocking read"},
    {"core/screen_copy.cpp", "readAcknowledgementKey", "return readKey();", "the pressing-on read"},
    {"core/terminal_curses.cpp", "terminalReadKey", "const int key = wgetch(stdscr);", "the terminal's read"},
    {"core/terminal_curses.cpp", "terminalReadKeyNoWait", "const int key = wgetch(stdscr);", "the terminal's read"},
    {"core/terminal_curses.cpp", "terminalReadKeyAfterEnd", "got = read(STDIN_FILENO, &ch, 1);",
     "the read once curses let go"},
    // Curses has let go of the terminal, so no curses read can serve; it
    // comes before any game (a terminal without colours).
    {"core/startup.cpp", "quitWithPlainText", "terminalReadKeyAfterEnd();", "no curses, no game yet"},

    // Choices.
    {"core/key_bindings.cpp", "readKeyCommand", "const int key = readKey();", "the command prompt"},
    {"core/key_bindings.cpp", "replayRepeatedKey", "const int key = readKeyNoWait();",
     "a space stops the quick move, other keys are dropped; it never waits"},
    {"core/key_bindings.cpp", "promptDirection", "const int key = readKey();", "a direction"},
    {"core/line_read.cpp", "readLine", "const int key = readKey();", "a line typed in"},
    {"core/message_log.cpp", "MessageLog::showHistoryScreen", "const int key = readKey();",
     "scrolls the history or leaves"},
    {"core/quick_move.cpp", "Player::quickMove", "int key = handedDigit != 0 ? handedDigit : readKey();",
     "a direction, a rest or leaving"},
    {"core/screen_copy.cpp", "readYesOrNo", "const int key = readKey();", "yes or no"},
    {"core/targeting.cpp", "Player::selectTarget", "const int key = translateCursorKey(readKey(), ShootBow);",
     "moves the cursor, picks a target"},
    {"core/targeting.cpp", "Player::changeTargetCommand",
     "const int key = translateCursorKey(readKey(), ChangeTarget);", "moves the cursor, picks a target"},
    {"items/equipment_menu.cpp", "askSecondSwapKind", "const int key = readKey();", "a weapon or a shield"},
    {"items/equipment_menu.cpp", "Player::pickItemForSlot", "const int key = readKey();", "an item, a page or leaving"},
    {"items/equipment_menu.cpp", "Player::showEquipment", "const int key = readKey();", "a slot or leaving"},
    {"items/inventory_screen.cpp", "Player::showInventory", "const int key = translateKey(readKey());",
     "an item and what to do with it"},
    {"items/item_picker.cpp", "pickCarriedItem", "const int key = readKey();", "an item or leaving"},
    {"items/item_wands.cpp", "wishing", "while (itemClass < 0) itemClass = wishedClass(readKey());",
     "the class of item wished for"},
    {"items/pick_up.cpp", "pickUpScreen", "const int key = readKey();", "the items to pick up"},
    {"world/altar.cpp", "readOneOf", "const int key = readKey();", "the altar's offers"},
    {"world/deep_smith.cpp", "chooseLetter", "const int key = readKey();", "a lettered choice"},
    {"world/deep_smith.cpp", "Player::openSmithMenu", "switch (readKey()) {", "the smith's services"},
    {"world/deep_smith.cpp", "Player::smithExchangeMaterial", "const int key = readKey();", "a material or leaving"},
    {"world/item_pickers.cpp", "Player::sellItem", "const int key = readKey();", "sell or not"},
    {"world/item_pickers.cpp", "Player::chooseEquippedItem", "const int key = readKey();", "a slot or leaving"},
    {"world/look.cpp", "Player::lookAround", "const int key = translateLookKey(readKey());",
     "moves the cursor, examines"},
    {"world/sage_services.cpp", "Player::openSageMenu", "switch (readKey()) {", "the sage's services"},
    {"world/sage_services.cpp", "Player::buyHeatingOrFood", "const int key = readKey();", "what to buy or leaving"},
    {"world/sage_services.cpp", "Player::buyArrows", "const int key = readKey();", "what to buy or leaving"},
    {"world/scroll_pedestal.cpp", "offerResurrectionBet", "key = readKey();", "the letter bet on"},
    {"character/fighting_styles.cpp", "Player::chooseFightingStyle", "const int key = readKey();", "a style"},
    {"character/level_up.cpp", "Player::levelUp", "const int key = readKey();", "an attribute or the skills"},
    {"character/skill_learning.cpp", "Player::learnSkills", "const int key = readKey();", "a skill"},
    {"character/skill_menu.cpp", "Player::chooseSkillToUse", "const int key = readKey();", "a skill"},
    {"character/trait_training.cpp", "chooseTrait", "const int key = readKey();", "a trait"},
    {"lifecycle/character_creation.cpp", "readChoice", "const int key = readKey();", "a race, a training..."},
    {"lifecycle/title_menu.cpp", "runTitleMenu", "switch (readKey()) {", "the title menu"},
    // Its one key is the ending's way out, taken on purpose after the pause;
    // a request there finishes the ending (EndingScope) either way.
    {"lifecycle/victory.cpp", "showEnding", "while (readKey() != '5') {", "the ending's way out"},
};
// clang-format on

const char* const gameFolders[] = {"core", "dungeon", "monsters", "items", "world", "character", "lifecycle"};

// A line of source without its comments (a block comment may go on over
// lines): `text` as written, `code` with the insides of its string and
// character literals blanked too, for the search.
struct SourceLine {
    std::string text;
    std::string code;
};

SourceLine withoutComments(const std::string& line, bool& inBlockComment) {
    SourceLine out;
    char quote = 0;
    const auto keep = [&out](char c, bool literal) {
        out.text += c;
        out.code += literal ? ' ' : c;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (inBlockComment) {
            if (c == '*' && next == '/') {
                inBlockComment = false;
                ++i;
            }
        } else if (quote != 0) {
            if (c == quote) {
                quote = 0;
                keep(c, false);
            } else {
                keep(c, true);
                if (c == '\\' && i + 1 < line.size()) keep(line[++i], true);
            }
        } else if (c == '/' && next == '/') {
            break;
        } else if (c == '/' && next == '*') {
            inBlockComment = true;
            ++i;
        } else {
            if (c == '"' || c == '\'') quote = c;
            keep(c, false);
        }
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

struct FoundRead {
    std::string file;
    int lineNumber;
    std::string function;
    std::string line;
    bool pressesOn;  // a read of the pressing-on reader
    bool guarded;    // its function asks waitsPressOn() before it
};

// Every key read of one source. A function starts where a line at column 0
// names one; the function is the name before its first parenthesis.
void findReads(const fs::path& root, const fs::path& path, std::vector<FoundRead>& reads) {
    static const std::regex readCall(
        R"(\b(readKey|readKeyNoWait|readAcknowledgementKey|terminalReadKey\w*|w?getch|mvw?getch|w?get_wch|)"
        R"(w?getn?str|mvw?getn?str|getchar)\s*\(|\bread\s*\(\s*STDIN_FILENO|std::cin\b)");
    static const std::regex definition(R"(\b(int|void|bool|char)\s+$)");
    static const std::regex functionName(R"(([A-Za-z_][\w:~]*)\s*\()");
    std::ifstream in(path);
    std::string raw;
    std::string function = "(file scope)";
    bool guarded = false;
    bool inBlockComment = false;
    const std::string file = path.lexically_relative(root).generic_string();
    for (int number = 1; std::getline(in, raw); ++number) {
        const bool wasInComment = inBlockComment;
        const SourceLine line = withoutComments(raw, inBlockComment);
        const std::string& code = line.code;
        std::smatch name;
        const bool startsAtColumnZero = !code.empty() && !wasInComment &&
                                        (std::isalpha(static_cast<unsigned char>(code[0])) || code[0] == '_' ||
                                         code[0] == '[');
        if (startsAtColumnZero && std::regex_search(code, name, functionName)) {
            function = name[1];
            guarded = false;
        }
        for (auto it = std::sregex_iterator(code.begin(), code.end(), readCall); it != std::sregex_iterator(); ++it) {
            const std::string before = code.substr(0, static_cast<std::size_t>(it->position()));
            if (std::regex_search(before, definition)) continue;  // a declaration or the definition
            const bool pressesOn = (*it)[1] == "readAcknowledgementKey";
            const bool guardedHere = guarded || before.find("waitsPressOn()") != std::string::npos;
            reads.push_back({file, number, function, trimmed(line.text), pressesOn, guardedHere});
        }
        if (code.find("waitsPressOn()") != std::string::npos) guarded = true;
    }
}

std::vector<FoundRead> readsOfTheGame(const fs::path& root) {
    std::vector<fs::path> sources;
    for (const char* folder : gameFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    std::vector<FoundRead> reads;
    for (const fs::path& source : sources) findReads(root, source, reads);
    return reads;
}

bool matches(const ChoiceRead& row, const FoundRead& read) {
    return read.file == row.file && read.function == row.function && read.line == row.line;
}

TEST(KeyReads, EveryReadIsAPressingOnWaitOrANamedChoice) {
    const std::vector<FoundRead> reads = readsOfTheGame(SKARN_SOURCE_DIR);
    // The scan must see the reads it guards, or it guards nothing.
    ASSERT_GT(reads.size(), std::size(choiceReads));

    std::vector<int> rowUses(std::size(choiceReads), 0);
    for (const FoundRead& read : reads) {
        const std::string where = read.file + ":" + std::to_string(read.lineNumber) + " (" + read.function + "): `" +
                                  read.line + "`";
        if (read.pressesOn) {
            // Once a request is noted the pressing-on read returns at once;
            // a wait that does not ask waitsPressOn() first reads for ever.
            EXPECT_TRUE(read.guarded) << where << " reads through the pressing-on reader without asking waitsPressOn() "
                                      << "first; use waitForAnyKey, waitForOneOfKeys or waitForSpaceKey";
            continue;
        }
        const auto row = std::find_if(std::begin(choiceReads), std::end(choiceReads),
                                      [&read](const ChoiceRead& choice) { return matches(choice, read); });
        if (row == std::end(choiceReads)) {
            ADD_FAILURE() << where << " reads a key outside the pressing-on reader and is no named choice: a wait "
                          << "that only asks to be read goes through waitForAnyKey, waitForOneOfKeys or "
                          << "waitForSpaceKey (core/screen_copy.h); a read whose key decides something goes in "
                          << "the table of this test";
            continue;
        }
        ++rowUses[static_cast<std::size_t>(row - std::begin(choiceReads))];
    }
    // Each row names one read: a second read of the same text in the same
    // function, or a row whose read is gone, is put right in the table.
    for (std::size_t i = 0; i < std::size(choiceReads); ++i) {
        const ChoiceRead& row = choiceReads[i];
        EXPECT_EQ(rowUses[i], 1) << row.file << " (" << row.function << "): `" << row.line << "` (" << row.why
                                 << ") is read " << rowUses[i] << " times; the table names each read once";
    }
}

// The scan itself: what it counts as a read, a definition, a comment and a
// pressing-on wait, on a small source of its own.
TEST(KeyReads, TheScanFindsReadsAndTheirFunctions) {
    const fs::path root = fs::temp_directory_path() / ("key_reads_scan_" + std::to_string(::getpid()));
    fs::create_directories(root / "core");
    {
        std::ofstream out(root / "core" / "sample.cpp");
        out << "int readKey() {\n"                                   // 1: a definition
               "    return terminalReadKey();\n"                     // 2
               "}\n"                                                 // 3
               "// readKey(); in a comment\n"                        // 4
               "[[noreturn]] void refuse(const char* text,\n"        // 5
               "                         int x) {\n"                 // 6
               "    printTextAt(\"readKey()\", x, 5, Red);\n"       // 7: a text
               "    readKey();  /* then readKey() */\n"              // 8
               "}\n"                                                 // 9
               "void Player::wait() {\n"                             // 10
               "    if (!waitsPressOn()) readAcknowledgementKey();\n"  // 11
               "    readAcknowledgementKey();\n"                     // 12: guarded by line 11
               "}\n"                                                 // 13
               "void unguarded() { int k = readAcknowledgementKey(); }\n";  // 14
    }
    std::vector<FoundRead> reads;
    findReads(root, root / "core" / "sample.cpp", reads);
    fs::remove_all(root);
    struct Expected {
        int lineNumber;
        const char* function;
        bool pressesOn;
        bool guarded;
    };
    const Expected expected[] = {
        {2, "readKey", false, false},
        {8, "refuse", false, false},
        {11, "Player::wait", true, true},
        {12, "Player::wait", true, true},
        {14, "unguarded", true, false},
    };
    ASSERT_EQ(reads.size(), std::size(expected));
    for (std::size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(expected[i].lineNumber));
        EXPECT_EQ(reads[i].file, "core/sample.cpp");
        EXPECT_EQ(reads[i].lineNumber, expected[i].lineNumber);
        EXPECT_EQ(reads[i].function, expected[i].function);
        EXPECT_EQ(reads[i].pressesOn, expected[i].pressesOn);
        EXPECT_EQ(reads[i].guarded, expected[i].guarded);
    }
    EXPECT_EQ(reads[1].line, "readKey();");
}

}  // namespace key_reads_tests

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
//
// A read is a call of any function that reads a key: the game's readers,
// curses' reads, the C library's reads of standard input (getchar, getc or
// fgetc handed stdin, read handed 0 or STDIN_FILENO, std::cin...), and the
// game's own functions whose body reads, which the scan finds itself. It
// looks for them in every body, a function's, a lambda's (at namespace scope
// too), an operator's, a constructor's or destructor's, and in the values
// variables start with outside any body.
//
// Once a request is noted the pressing-on read must not wait, so the answer
// of waitsPressOn() has to decide it on the same turn of the innermost loop
// around it: a yes leaves before the read (return, throw, a break out of that
// loop), or keeps the read from coming where no loop turns around it, or ends
// that loop in its condition. A guard that is only there (its answer dropped,
// kept for later, turned round, asked outside the loop or after the read)
// lets the loop spin or the read wait. A function that answers with what a
// key decided (a key reader: it returns the key, or returns under a test of
// it) and is called as a statement of its own drops the answer: a wait, which
// goes through the pressing-on reader or is named in the table. A key reader
// named without being called (a function pointer, a reference, a macro) is a
// read the scan cannot follow, so it too must be named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <set>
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
    {"items/equipment_menu.cpp", "askSecondSwapKind", "const int key = readKey();", "a weapon, a shield or leaving"},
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
    // Functions that answer with what a key decided, called for what they do
    // besides: the choice is made inside them.
    {"character/skill_utilities.cpp", "dash", "askSkillDirection(dx, dy);", "a direction, handed back in dx and dy"},
    {"character/skill_utilities.cpp", "knockback", "askSkillDirection(dx, dy);",
     "a direction, handed back in dx and dy"},
    {"character/skill_utilities.cpp", "destroyWall", "askSkillDirection(dx, dy);",
     "a direction, handed back in dx and dy"},
    {"character/trait_training.cpp", "Player::trainTrait", "chooseTrait(*this, true);", "raises the trait chosen"},
    {"core/death.cpp", "dieForGood", "p.showInventory();", "the final screens, browsed and left"},
    {"core/death.cpp", "dieForGood", "p.showEquipment(1, 0);", "the final screens, browsed and left"},
    {"items/potions.cpp", "applyEffect", "p.chooseItemToBless();", "blesses the item chosen"},
    {"items/potions.cpp", "applyEffect", "p.chooseItemToRepair(true);", "repairs the item chosen"},
    {"lifecycle/character_creation.cpp", "askName",
     "readLine(32, 10, LightCyan, typed, MaxNameLength, OnEscape::Ignore);", "the name, typed into its buffer"},
    {"lifecycle/victory.cpp", "showEnding", "player.showInventory();", "the final screens, browsed and left"},
    {"world/usable_features.cpp", "Player::useDungeonFeature", "sacrificeAtAltar(chooseSacrifice());",
     "sacrifices the item chosen"},
};
// clang-format on

const char* const gameFolders[] = {"core", "dungeon", "monsters", "items", "world", "character", "lifecycle"};

constexpr std::size_t None = std::string::npos;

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

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::size_t skipSpace(const std::string& code, std::size_t at) {
    while (at < code.size() && isSpace(code[at])) ++at;
    return at;
}

// The last character before `at` that is not a blank; None at the start.
std::size_t lastNonSpaceBefore(const std::string& code, std::size_t at) {
    while (at > 0) {
        --at;
        if (!isSpace(code[at])) return at;
    }
    return None;
}

// The identifier starting at `at`, or "".
std::string wordAt(const std::string& code, std::size_t at) {
    if (at >= code.size() || !(std::isalpha(static_cast<unsigned char>(code[at])) || code[at] == '_')) return "";
    std::size_t end = at;
    while (end < code.size() && isWordChar(code[end])) ++end;
    return code.substr(at, end - at);
}

// The identifier ending just before `end`, or "".
std::string wordEndingAt(const std::string& code, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && isWordChar(code[start - 1])) --start;
    return code.substr(start, end - start);
}

// [begin, end) of a source's code.
struct Span {
    std::size_t begin;
    std::size_t end;
    bool holds(std::size_t at) const { return begin <= at && at < end; }
};

// A function defined in a source: its name as the table writes it, the
// name its calls use, and the shape of its body that the guards depend on.
struct Function {
    std::string name;
    std::string shortName;
    Span body;                        // from its '{' to just after its '}'
    std::vector<Span> blocks;         // every pair of braces in it, its own included
    std::vector<Span> loops;          // from a loop's keyword to the end of its body
    std::vector<Span> switches;       // from a switch's keyword to the end of its body
    std::vector<Span> lambdas;        // the bodies of the lambdas in it
    std::vector<std::size_t> guards;  // where it calls waitsPressOn()
};

// A name that may be a read, where it appears.
struct Mention {
    std::size_t at;
    std::string name;
    bool call;          // followed by its arguments
    bool member;        // after '.' or '->'
    bool fromTerminal;  // a C library read of standard input, or std::cin
    bool thrownAway;    // a call that is a statement of its own
};

// One source as the scan sees it: its code is the whole source without
// comments, literals and preprocessor lines, so that brackets pair up.
struct Source {
    std::string file;
    std::vector<std::string> lines;  // as written, without comments
    std::string code;
    std::vector<std::size_t> lineStarts;
    std::vector<std::size_t> partner;  // of each bracket, the other half; None elsewhere
    std::vector<std::pair<std::size_t, std::string>> preprocessorLines;  // line index, code
    std::vector<Function> functions;
    std::vector<std::vector<Mention>> mentions;  // of each function, and last those outside any
    int lineAt(std::size_t at) const {
        return static_cast<int>(std::upper_bound(lineStarts.begin(), lineStarts.end(), at) - lineStarts.begin());
    }
    const std::string& textAt(std::size_t at) const { return lines[static_cast<std::size_t>(lineAt(at) - 1)]; }
};

// The readers that take a key from the terminal, and the pressing-on one:
// the game's own, curses' and the C library's reads of standard input.
bool isTerminalReader(const std::string& name) {
    if (name.find("ead") == std::string::npos && name.find("get") == std::string::npos &&
        name.find("scan") == std::string::npos)
        return false;
    static const std::regex readers(
        R"(readKey|readKeyNoWait|terminalReadKey\w*)"
        R"(|(mvw?|w)?(getch|get_wch|getn?str|getn?_wstr|scanw)|vw_scanw)"
        R"(|getchar|getchar_unlocked|getwchar|v?scanf|gets)");
    return std::regex_match(name, readers);
}

// The arguments of the call whose '(' is at `open`, without blanks.
std::vector<std::string> argumentsOf(const Source& s, std::size_t open) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = open + 1; i < s.partner[open]; ++i) {
        const char c = s.code[i];
        if (c == ',') {
            arguments.emplace_back();
        } else if (!isSpace(c)) {
            const std::size_t end = std::strchr("([{", c) != nullptr && s.partner[i] != None ? s.partner[i] : i;
            for (; i <= end; ++i) {
                if (!isSpace(s.code[i])) arguments.back() += s.code[i];
            }
            --i;
        }
    }
    if (arguments.size() == 1 && arguments.front().empty()) arguments.clear();
    return arguments;
}

// C library reads that take a key when standard input is what they read:
// a stream function handed stdin, a descriptor function handed 0.
bool readsStandardInput(const Source& s, const std::string& name, std::size_t open) {
    static const std::set<std::string> streamReads{"getc",     "fgetc",  "getc_unlocked", "fgetc_unlocked",
                                                   "getwc",    "fgetwc", "fgets",         "fgetws",
                                                   "fread",    "fscanf", "vfscanf",       "getline",
                                                   "getdelim", "fgetwc_unlocked"};
    static const std::set<std::string> descriptorReads{"read", "pread", "readv", "preadv", "recv"};
    const bool stream = streamReads.count(name) != 0;
    if ((!stream && descriptorReads.count(name) == 0) || s.partner[open] == None) return false;
    const std::vector<std::string> arguments = argumentsOf(s, open);
    if (stream) return std::find(arguments.begin(), arguments.end(), "stdin") != arguments.end();
    static const std::set<std::string> standardInput{"0", "STDIN_FILENO", "fileno(stdin)", "::fileno(stdin)"};
    return !arguments.empty() && standardInput.count(arguments.front()) != 0;
}

const std::string PressingOnReader = "readAcknowledgementKey";

bool isReader(const std::string& name) { return name == PressingOnReader || isTerminalReader(name); }

Source readSource(const fs::path& root, const fs::path& path) {
    Source s;
    s.file = path.lexically_relative(root).generic_string();
    std::ifstream in(path);
    std::string raw;
    bool inBlockComment = false;
    while (std::getline(in, raw)) {
        const SourceLine line = withoutComments(raw, inBlockComment);
        s.lineStarts.push_back(s.code.size());
        s.lines.push_back(trimmed(line.text));
        const std::string code = trimmed(line.code);
        if (!code.empty() && code[0] == '#') {
            s.preprocessorLines.emplace_back(s.lines.size() - 1, line.code);
            s.code += std::string(line.code.size(), ' ');
        } else {
            s.code += line.code;
        }
        s.code += '\n';
    }
    s.partner.assign(s.code.size(), None);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < s.code.size(); ++i) {
        const char c = s.code[i];
        if (c == '(' || c == '[' || c == '{') {
            open.push_back(i);
        } else if ((c == ')' || c == ']' || c == '}') && !open.empty()) {
            const char opening = s.code[open.back()];
            if ((c == ')' && opening == '(') || (c == ']' && opening == '[') || (c == '}' && opening == '{')) {
                s.partner[i] = open.back();
                s.partner[open.back()] = i;
                open.pop_back();
            }
        }
    }
    return s;
}

// Just past the statement that starts at `at`: a block, a control statement
// with its body, or anything else up to its ';'.
std::size_t statementEnd(const Source& s, std::size_t at) {
    const std::string& code = s.code;
    at = skipSpace(code, at);
    if (at >= code.size()) return code.size();
    if (code[at] == '{') return s.partner[at] == None ? code.size() : s.partner[at] + 1;
    const std::string word = wordAt(code, at);
    const auto afterParentheses = [&s, &code](std::size_t from) {
        const std::size_t open = skipSpace(code, from);
        return open < code.size() && code[open] == '(' && s.partner[open] != None ? s.partner[open] + 1 : None;
    };
    if (word == "if" || word == "for" || word == "while" || word == "switch") {
        std::size_t from = at + word.size();
        if (word == "if" && wordAt(code, skipSpace(code, from)) == "constexpr") from = skipSpace(code, from) + 9;
        const std::size_t body = afterParentheses(from);
        if (body != None) {
            std::size_t end = statementEnd(s, body);
            const std::size_t next = skipSpace(code, end);
            if (word == "if" && wordAt(code, next) == "else") end = statementEnd(s, next + 4);
            return end;
        }
    } else if (word == "do") {
        const std::size_t bodyEnd = statementEnd(s, at + 2);
        const std::size_t next = skipSpace(code, bodyEnd);
        if (wordAt(code, next) != "while") return bodyEnd;
        const std::size_t afterCondition = afterParentheses(next + 5);
        if (afterCondition == None) return bodyEnd;
        const std::size_t semicolon = skipSpace(code, afterCondition);
        return semicolon < code.size() && code[semicolon] == ';' ? semicolon + 1 : afterCondition;
    }
    for (std::size_t i = at; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';') return i + 1;
        if ((c == '(' || c == '[' || c == '{') && s.partner[i] != None) {
            i = s.partner[i];
        } else if (c == ')' || c == ']' || c == '}') {
            return i;  // the bracket around the statement closes first
        }
    }
    return code.size();
}

// The name a function definition gives itself, when `head` (the text before
// a '{' from the end of the last statement or block) is one; "" for a
// namespace, a class, an initializer or a statement.
std::string definedFunction(const std::string& head) {
    std::size_t i = skipSpace(head, 0);
    for (;;) {
        if (head.compare(i, 2, "[[") == 0) {
            const std::size_t close = head.find("]]", i);
            if (close == None) return "";
            i = skipSpace(head, close + 2);
        } else if (wordAt(head, i) == "template") {
            i = skipSpace(head, i + 8);
            for (int depth = 0; i < head.size(); ++i) {
                if (head[i] == '<') ++depth;
                if (head[i] == '>' && --depth == 0) break;
            }
            i = skipSpace(head, i + 1);
        } else {
            break;
        }
    }
    static const std::set<std::string> typeKeywords{"namespace", "struct", "class", "union", "enum", "extern"};
    if (typeKeywords.count(wordAt(head, i)) != 0) return "";
    int angle = 0;
    std::size_t open = None;
    std::size_t nameEnd = None;  // of an operator, whose name holds signs and brackets of its own
    for (std::size_t j = i; j < head.size() && open == None; ++j) {
        const char c = head[j];
        if (wordAt(head, j) == "operator" && (j == 0 || !isWordChar(head[j - 1]))) {
            std::size_t symbol = skipSpace(head, j + 8);
            if (symbol < head.size() && head[symbol] == '(') symbol = skipSpace(head, symbol + 1) + 1;  // ()
            open = head.find('(', symbol);
            if (open == None) return "";
            nameEnd = open;
            break;
        }
        if (c == '<') ++angle;
        if (c == '>' && angle > 0) --angle;
        if (c == '=' && angle == 0) return "";  // an initializer
        if (c == '(' && angle == 0) open = j;
    }
    if (open == None) return "";
    std::size_t end = open;
    while (end > i && isSpace(head[end - 1])) --end;
    std::size_t start = nameEnd != None ? head.rfind("operator", nameEnd) : end;
    while (start > i && (isWordChar(head[start - 1]) || head[start - 1] == ':' || head[start - 1] == '~')) --start;
    const std::string name = head.substr(start, end - start);
    static const std::set<std::string> statements{"if",     "for",      "while",    "switch",  "catch",
                                                  "return", "sizeof",   "decltype", "alignof", "noexcept",
                                                  "do",     "else",     "static_assert"};
    if (name.empty() || statements.count(name) != 0 || std::isdigit(static_cast<unsigned char>(name[0]))) return "";
    return name;
}

// Where the '[' is of the lambda whose body the '{' at `brace` opens:
// '[...]', maybe '(...)', specifiers and a return type before it; None when
// it opens no lambda.
std::size_t lambdaIntroducer(const Source& s, std::size_t brace) {
    const std::string& code = s.code;
    std::size_t i = brace;
    while (i > 0) {
        const char c = code[i - 1];
        if (!(isWordChar(c) || isSpace(c) || std::strchr(":<>&*-", c) != nullptr)) break;
        --i;
    }
    if (i == 0) return None;
    std::size_t last = i - 1;
    if (code[last] == ')') {
        if (s.partner[last] == None) return None;
        last = lastNonSpaceBefore(code, s.partner[last]);
        if (last == None) return None;
    }
    if (code[last] != ']' || s.partner[last] == None) return None;
    const std::size_t before = lastNonSpaceBefore(code, s.partner[last]);
    if (before != None && wordEndingAt(code, before + 1) == "operator") return None;  // operator[]
    return s.partner[last];
}

bool opensLambda(const Source& s, std::size_t brace) { return lambdaIntroducer(s, brace) != None; }

// The name a lambda outside any function is called by: the variable it
// initialises, or "(lambda)".
std::string lambdaName(const Source& s, std::size_t brace) {
    const std::string& code = s.code;
    const std::size_t before = lastNonSpaceBefore(code, lambdaIntroducer(s, brace));
    if (before == None || code[before] != '=' || (before > 0 && std::strchr("=!<>", code[before - 1]) != nullptr))
        return "(lambda)";
    const std::size_t nameEnd = lastNonSpaceBefore(code, before);
    const std::string name = nameEnd == None ? "" : wordEndingAt(code, nameEnd + 1);
    return name.empty() ? "(lambda)" : name;
}

// Whether the '{' after `head`, the head of a constructor's definition,
// gives a member or a base its value (`: key{0}`) instead of opening the body.
bool initialisesAMember(const std::string& head) {
    std::size_t at = 0;
    int depth = 0;
    for (; at < head.size(); ++at) {  // to the end of the parameters
        if (head[at] == '(') ++depth;
        if (head[at] == ')' && --depth == 0) break;
    }
    std::size_t listStart = None;
    for (++at; at < head.size(); ++at) {
        const char c = head[at];
        if (std::strchr("([{", c) != nullptr) ++depth;
        if (std::strchr(")]}", c) != nullptr) --depth;
        if (depth != 0) continue;
        if (c == ':' && listStart == None && head[at + 1] != ':' && head[at - 1] != ':') listStart = at + 1;
        if (c == ',' && listStart != None) listStart = at + 1;
    }
    if (listStart == None) return false;
    const std::string member = trimmed(head.substr(listStart));
    return !member.empty() && std::all_of(member.begin(), member.end(), [](char c) {
        return isWordChar(c) || c == ':' || c == '<' || c == '>' || c == ',' || isSpace(c);
    });
}

// The blocks, loops, switches, lambdas and guards of a function's body.
void shapeBody(const Source& s, Function& f) {
    const std::string& code = s.code;
    std::set<std::size_t> whileOfDo;
    for (std::size_t i = f.body.begin; i < f.body.end; ++i) {
        const char c = code[i];
        if (c == '{' && s.partner[i] != None) {
            f.blocks.push_back({i, s.partner[i] + 1});
            if (i != f.body.begin && opensLambda(s, i)) f.lambdas.push_back({i, s.partner[i] + 1});
            continue;
        }
        if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_') || (i > 0 && isWordChar(code[i - 1]))) continue;
        const std::string word = wordAt(code, i);
        if ((word == "for" || word == "while" || word == "switch") && whileOfDo.count(i) == 0) {
            const std::size_t open = skipSpace(code, i + word.size());
            if (open < code.size() && code[open] == '(' && s.partner[open] != None)
                (word == "switch" ? f.switches : f.loops).push_back({i, statementEnd(s, s.partner[open] + 1)});
        } else if (word == "do") {
            const std::size_t next = skipSpace(code, statementEnd(s, i + 2));
            if (wordAt(code, next) == "while") whileOfDo.insert(next);
            f.loops.push_back({i, statementEnd(s, i)});
        } else if (word == "waitsPressOn" && code[skipSpace(code, i + word.size())] == '(') {
            f.guards.push_back(i);
        }
        i += word.size() - 1;
    }
}

// Whether `head` opens more brackets than it closes: what follows is inside them.
bool leftOpen(const std::string& head) {
    int depth = 0;
    for (const char c : head) {
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
    }
    return depth > 0;
}

// Every body in a source: the functions' (operators and constructors
// included) and the lambdas' outside them, which are functions of their own.
// A brace inside a head (a default argument's value, a member's value in a
// constructor's list) is no body: the head goes on after it.
void findFunctions(Source& s) {
    const std::string& code = s.code;
    std::size_t headStart = 0;
    std::set<std::size_t> insideAHead;  // the closing braces of values inside a head
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';' || (c == '}' && insideAHead.count(i) == 0)) headStart = i + 1;
        if (c != '{' || s.partner[i] == None) continue;
        const std::string head = code.substr(headStart, i - headStart);
        Function f;
        f.body = {i, s.partner[i] + 1};
        const bool lambda = opensLambda(s, i);
        if (lambda) {
            f.name = lambdaName(s, i);
        } else {
            if (leftOpen(head) || (!definedFunction(head).empty() && initialisesAMember(head))) {
                insideAHead.insert(s.partner[i]);  // the scan goes inside, for the lambdas there
                continue;
            }
            f.name = definedFunction(head);
            headStart = i + 1;
            if (f.name.empty()) continue;  // a namespace, a class, an initializer...: the scan goes inside
        }
        const std::size_t scope = f.name.rfind("::");
        f.shortName = scope == None ? f.name : f.name.substr(scope + 2);
        shapeBody(s, f);
        s.functions.push_back(std::move(f));
        i = s.partner[i];
        if (!lambda) headStart = i + 1;  // a lambda is a value: the head or statement it is in goes on
    }
}

// Whether the call whose name starts at `at` is a statement of its own:
// nothing takes what it hands back.
bool statementOfItsOwn(const Source& s, std::size_t at, std::size_t open) {
    const std::string& code = s.code;
    if (s.partner[open] == None) return false;
    const std::size_t after = skipSpace(code, s.partner[open] + 1);
    if (after >= code.size() || code[after] != ';') return false;
    // The object or scope it is called on.
    std::size_t start = at;
    while (start > 0) {
        const char c = code[start - 1];
        if (isWordChar(c) || c == '.' || c == ':') {
            --start;
        } else if (c == '>' && start > 1 && code[start - 2] == '-') {
            start -= 2;
        } else {
            break;
        }
    }
    const std::size_t before = lastNonSpaceBefore(code, start);
    if (before == None) return true;
    const char c = code[before];
    if (c == ';' || c == '{' || c == '}') return true;
    if (c == ')' && s.partner[before] != None) {
        const std::size_t opening = s.partner[before];
        if (trimmed(code.substr(opening + 1, before - opening - 1)) == "void") return true;  // (void)
        const std::size_t keywordEnd = lastNonSpaceBefore(code, opening);
        if (keywordEnd == None) return false;
        const std::string keyword = wordEndingAt(code, keywordEnd + 1);
        return keyword == "if" || keyword == "while" || keyword == "for";
    }
    if (c == ':' && (before == 0 || code[before - 1] != ':')) {
        // A case or a label, not the middle of a ?: or a constructor's list.
        std::size_t statementStart = before;
        while (statementStart > 0 && std::strchr(";{}", code[statementStart - 1]) == nullptr) --statementStart;
        const std::string first = wordAt(code, skipSpace(code, statementStart));
        return (first == "case" || first == "default") &&
               code.substr(statementStart, before - statementStart).find('?') == None;
    }
    const std::string word = wordEndingAt(code, before + 1);
    return word == "else" || word == "do";
}

// Whether the name at `at`, outside any body, is in a value: a call in a
// variable's initialiser (or a default argument), or a name taken as a value.
bool inAValue(const Source& s, std::size_t at, bool call) {
    const std::string& code = s.code;
    std::size_t start = at;  // of the name with its scopes
    while (start >= 2 && code[start - 1] == ':' && code[start - 2] == ':') {
        start -= 2;
        while (start > 0 && isWordChar(code[start - 1])) --start;
    }
    const std::size_t lead = lastNonSpaceBefore(code, start);
    if (lead == None || std::strchr(call ? "=(,{[?!+-/%|^" : "=(,{&", code[lead]) == nullptr) return false;
    if (code[lead] != '{') return true;
    // A brace that opens a namespace or a class holds declarations.
    std::size_t headStart = lead;
    while (headStart > 0 && std::strchr(";{}", code[headStart - 1]) == nullptr) --headStart;
    const std::string head = code.substr(headStart, lead - headStart);
    static const std::regex body(R"(\b(namespace|struct|class|union|enum|extern)\b)");
    return !std::regex_search(head, body);
}

// The names in a source that may be reads (the readers, the game's
// functions and the terminal's own reads), by the function they are in.
void findMentions(Source& s, const std::set<std::string>& functionNames) {
    const std::string& code = s.code;
    s.mentions.assign(s.functions.size() + 1, {});
    std::size_t function = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (!isWordChar(c)) continue;
        std::size_t end = i;
        while (end < code.size() && isWordChar(code[end])) ++end;
        const std::string name = code.substr(i, end - i);
        const std::size_t at = i;
        i = end - 1;
        if (std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        while (function < s.functions.size() && s.functions[function].body.end <= at) ++function;
        const bool inFunction = function < s.functions.size() && s.functions[function].body.holds(at);
        const std::size_t open = skipSpace(code, end);
        const bool call = open < code.size() && code[open] == '(';
        const std::size_t before = lastNonSpaceBefore(code, at);
        const bool member =
            before != None && (code[before] == '.' || (code[before] == '>' && before > 0 && code[before - 1] == '-'));
        bool fromTerminal = false;
        if (call && !member) {
            fromTerminal = readsStandardInput(s, name, open);
        } else if (name == "cin" || name == "wcin") {
            fromTerminal = !member && !call;
        }
        if (!fromTerminal && !isReader(name) && functionNames.count(name) == 0) continue;
        if (!inFunction) {
            // Outside a body a call is a declaration, but in the value a
            // variable starts with (`= readKey()`, `{readKey()}`), and a name
            // used as a value (a pointer set to a reader) reads too.
            if (!inAValue(s, at, call)) continue;
        } else if (call) {
            // A local declaration of a reader reads nothing.
            static const std::regex declaration(R"(\b(int|void|bool|char)\s+$)");
            const std::size_t lineStart = s.lineStarts[static_cast<std::size_t>(s.lineAt(at) - 1)];
            if (std::regex_search(code.substr(lineStart, at - lineStart), declaration)) continue;
        }
        s.mentions[inFunction ? function : s.functions.size()].push_back(
            {at, name, call, member, fromTerminal, call && statementOfItsOwn(s, at, open)});
    }
    // A macro that stands for a reader is a read by another name.
    for (const auto& [line, text] : s.preprocessorLines) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!isWordChar(text[i]) || (i > 0 && isWordChar(text[i - 1]))) continue;
            const std::string name = wordAt(text, i);
            if (!name.empty() && (isReader(name) || functionNames.count(name) != 0))
                s.mentions.back().push_back({s.lineStarts[line] + i, name, false, false, false, false});
        }
    }
}

// What a read of the game is.
enum class ReadKind {
    Terminal,       // a reader that takes a key from the terminal: a choice named in the table
    PressingOn,     // the pressing-on reader, which asks waitsPressOn() before it
    Wait,           // a function whose every read presses on
    KeyUsed,        // a key reader whose answer its caller goes on with: a choice
    KeyThrownAway,  // a key reader called as a statement of its own: a wait, unless named
    Choice,         // a function that reads choices and answers with no key
    ByAnotherName,  // a key reader named without a call: the scan cannot follow what calls it
};

std::ostream& operator<<(std::ostream& out, ReadKind kind) {
    static const char* const names[] = {"Terminal",      "PressingOn", "Wait",         "KeyUsed",
                                        "KeyThrownAway", "Choice",     "ByAnotherName"};
    return out << names[static_cast<int>(kind)];
}

struct FoundRead {
    std::string file;
    int lineNumber;
    std::string function;
    std::string line;
    std::string reader;  // the function called or named
    ReadKind kind;
    bool pressesOn;  // a read of the pressing-on reader
    bool guarded;    // a guard's answer decides it on the same turn of its loop
    std::string unguardedWhy;  // of a pressing-on read that is not guarded
};

// What the scan learnt of the game's functions, by the names calls use.
struct Readers {
    std::set<std::string> reading;     // functions whose body reads
    std::set<std::string> keyReaders;  // of those, the ones that answer with what a key decided
    std::set<std::string> choosing;    // of those, the ones with a read that does not press on
};

bool isKeyReader(const Readers& r, const std::string& name) {
    return isReader(name) || r.keyReaders.count(name) != 0;
}

// Whether a mention reads, as far as the readers are known.
bool reads(const Readers& r, const Mention& m) {
    if (m.fromTerminal) return true;
    if (m.call) return isReader(m.name) || r.reading.count(m.name) != 0;
    return !m.member && isKeyReader(r, m.name);
}

bool namesOneOf(const std::string& code, Span span, const std::set<std::string>& names) {
    for (std::size_t i = span.begin; i < span.end; ++i) {
        if (!isWordChar(code[i]) || (i > 0 && isWordChar(code[i - 1]))) continue;
        const std::string word = wordAt(code, i);
        if (names.count(word) != 0) return true;
        if (!word.empty()) i += word.size() - 1;
    }
    return false;
}

// Whether a function answers with what a key decided: one of its own
// returns (not a lambda's) holds a call of a key reader, or a variable that
// took its value from one, directly or through other such variables; or it
// returns a value right under an `if` whose condition holds one of those
// ("if (key == 'y') return true;").
bool answersWithAKey(const Source& s, const Function& f, const std::vector<Mention>& mentions, const Readers& r) {
    const std::string& code = s.code;
    std::vector<std::size_t> keyReads;
    for (const Mention& m : mentions) {
        if (m.call && isKeyReader(r, m.name)) keyReads.push_back(m.at);
    }
    if (keyReads.empty()) return false;
    const auto readsIn = [&keyReads](Span span) {
        return std::any_of(keyReads.begin(), keyReads.end(), [span](std::size_t at) { return span.holds(at); });
    };
    const auto inLambda = [&f](std::size_t at) {
        return std::any_of(f.lambdas.begin(), f.lambdas.end(), [at](const Span& lambda) { return lambda.holds(at); });
    };
    std::vector<std::pair<std::string, Span>> assignments;
    std::vector<Span> returns;
    std::vector<std::pair<Span, Span>> decidedReturns;  // the condition and the value of a return under an if
    for (std::size_t i = f.body.begin + 1; i + 1 < f.body.end; ++i) {
        if (!isWordChar(code[i]) || isWordChar(code[i - 1])) continue;
        const std::string word = wordAt(code, i);
        if (word.empty()) continue;
        std::size_t next = skipSpace(code, i + word.size());
        if (word == "return") {
            if (!inLambda(i)) returns.push_back({next, statementEnd(s, next)});
        } else if (word == "if" && code[next] == '(' && s.partner[next] != None) {
            // if (key == 'y') return true;
            const std::size_t body = skipSpace(code, s.partner[next] + 1);
            if (wordAt(code, body) == "return" && !inLambda(i))
                decidedReturns.push_back({{next + 1, s.partner[next]}, {body + 6, statementEnd(s, body + 6)}});
        } else if (next + 1 < code.size()) {
            if (code[next] == '[' && s.partner[next] != None) next = skipSpace(code, s.partner[next] + 1);
            const char c = code[next];
            const char after = code[next + 1];
            if (c == '=' && after != '=') {
                assignments.emplace_back(word, Span{next + 1, statementEnd(s, next + 1)});
            } else if (std::strchr("+-*/%&|^", c) != nullptr && after == '=') {
                assignments.emplace_back(word, Span{next + 2, statementEnd(s, next + 2)});
            } else if (c == '{' && s.partner[next] != None) {
                assignments.emplace_back(word, Span{next + 1, s.partner[next]});
            }
        }
        i += word.size() - 1;
    }
    std::set<std::string> holdingAKey;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, value] : assignments) {
            if (holdingAKey.count(name) == 0 && (readsIn(value) || namesOneOf(code, value, holdingAKey))) {
                holdingAKey.insert(name);
                grew = true;
            }
        }
    }
    const auto holdsAKey = [&](Span span) { return readsIn(span) || namesOneOf(code, span, holdingAKey); };
    return std::any_of(returns.begin(), returns.end(), holdsAKey) ||
           std::any_of(decidedReturns.begin(), decidedReturns.end(), [&](const auto& decided) {
               return code[skipSpace(code, decided.second.begin)] != ';' && holdsAKey(decided.first);
           });
}

// Every function whose body reads is a reader in turn, and so on until no
// more are found; then which of them choose.
Readers learnReaders(const std::vector<Source>& sources) {
    Readers r;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Source& s : sources) {
            for (std::size_t i = 0; i < s.functions.size(); ++i) {
                const Function& f = s.functions[i];
                const std::vector<Mention>& mentions = s.mentions[i];
                if (isReader(f.shortName)) continue;
                if (std::none_of(mentions.begin(), mentions.end(), [&r](const Mention& m) { return reads(r, m); }))
                    continue;
                if (r.reading.insert(f.shortName).second) grew = true;
                if (r.keyReaders.count(f.shortName) == 0 && answersWithAKey(s, f, mentions, r)) {
                    r.keyReaders.insert(f.shortName);
                    grew = true;
                }
            }
        }
    }
    const auto chooses = [&r](const Mention& m) {
        if (!reads(r, m)) return false;
        return m.fromTerminal || !m.call || isTerminalReader(m.name) || r.choosing.count(m.name) != 0;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (const Source& s : sources) {
            for (std::size_t i = 0; i < s.functions.size(); ++i) {
                const Function& f = s.functions[i];
                if (isReader(f.shortName) || r.choosing.count(f.shortName) != 0) continue;
                if (std::any_of(s.mentions[i].begin(), s.mentions[i].end(), chooses)) {
                    r.choosing.insert(f.shortName);
                    grew = true;
                }
            }
        }
    }
    return r;
}

ReadKind kindOf(const Readers& r, const Mention& m) {
    if (m.fromTerminal) return ReadKind::Terminal;
    if (!m.call) return ReadKind::ByAnotherName;
    if (m.name == PressingOnReader) return ReadKind::PressingOn;
    if (isTerminalReader(m.name)) return ReadKind::Terminal;
    if (r.choosing.count(m.name) == 0) return ReadKind::Wait;
    if (r.keyReaders.count(m.name) != 0) return m.thrownAway ? ReadKind::KeyThrownAway : ReadKind::KeyUsed;
    return ReadKind::Choice;
}

// The innermost of `spans` that holds `at` inside `within`; null if none.
const Span* innermost(const std::vector<Span>& spans, std::size_t at, Span within) {
    const Span* found = nullptr;
    for (const Span& span : spans) {
        if (span.holds(at) && span.begin >= within.begin && (found == nullptr || span.begin > found->begin))
            found = &span;
    }
    return found;
}

// The body that `at` runs in: its innermost lambda, or the function's own.
Span bodyAround(const Function& f, std::size_t at) {
    const Span* lambda = innermost(f.lambdas, at, f.body);
    return lambda != nullptr ? *lambda : f.body;
}

// Whether the statement at `at` leaves, on the turn it runs, the body it is
// in or `loop`, the innermost loop around the read (the body when none):
// `return`, `throw`, a `break` out of that loop, or a block that ends so.
bool leaves(const Source& s, const Function& f, std::size_t at, const Span* loop, std::size_t read) {
    const std::string& code = s.code;
    at = skipSpace(code, at);
    if (at >= code.size()) return false;
    if (code[at] == '{') {
        const std::size_t close = s.partner[at];
        std::size_t last = None;
        for (std::size_t statement = skipSpace(code, at + 1); statement < close;
             statement = skipSpace(code, statementEnd(s, statement))) {
            last = statement;
        }
        return last != None && leaves(s, f, last, loop, read);
    }
    const std::string word = wordAt(code, at);
    if (word == "return" || word == "throw") return true;
    if (word != "break") return false;
    std::vector<Span> breakable = f.loops;
    breakable.insert(breakable.end(), f.switches.begin(), f.switches.end());
    const Span* left = innermost(breakable, at, bodyAround(f, at));
    if (left == nullptr || !left->holds(read)) return false;
    return loop == nullptr || left->begin == loop->begin;
}

// What the waitsPressOn() call at `guard` does for the pressing-on read at
// `read`: "" when its answer decides the read on the read's own turn, so
// that a yes neither reads nor lets the loop around the read turn again;
// else what it lacks. The answer must be the condition of an if, a while or a
// for, or an operand of it joined the way that keeps it deciding (`||` to a
// yes, `&&` to a no), and
//   if (waitsPressOn()) return;   a yes leaves (return, throw, or break out of
//   ... read ...                  the loop around the read), before the read,
//                                 in that loop, on every way to it;
//   if (!waitsPressOn()) read;    a no lets the read come, in a body no loop
//                                 turns around the read (or the yes leaves);
//   while (!waitsPressOn() && read) ...   a yes ends the innermost loop around
//                                 the read (a for's condition likewise).
std::string guardVerdict(const Source& s, const Function& f, std::size_t guard, std::size_t read) {
    const std::string& code = s.code;
    if (guard > read) return "it comes after the read";
    const Span body = bodyAround(f, read);
    const Span* loop = innermost(f.loops, read, body);
    const std::size_t callOpen = skipSpace(code, guard + std::strlen("waitsPressOn"));
    if (s.partner[callOpen] == None) return "its call is not closed";
    const std::size_t callEnd = s.partner[callOpen] + 1;
    const std::size_t bang = lastNonSpaceBefore(code, guard);
    const bool negated = bang != None && code[bang] == '!' && code[bang + 1] != '=';
    const std::size_t termStart = negated ? bang : guard;

    // The condition the answer is an operand of.
    std::size_t open = None;
    for (std::size_t k = termStart; k-- > body.begin;) {
        const char c = code[k];
        if ((c == ')' || c == ']' || c == '}') && s.partner[k] != None && s.partner[k] < k) {
            k = s.partner[k];
        } else if (c == '(') {
            open = k;
            break;
        } else if (c == '{' || c == '[') {
            break;
        }
    }
    const std::size_t keywordEnd = open == None ? None : lastNonSpaceBefore(code, open);
    const std::string keyword = keywordEnd == None ? "" : wordEndingAt(code, keywordEnd + 1);
    const std::string decidesNothing = "its answer decides nothing: it is no condition of an if, a while or a for";
    if (keyword != "if" && keyword != "while" && keyword != "for") return decidesNothing;
    const std::size_t keywordAt = keywordEnd + 1 - keyword.size();
    Span condition{open + 1, s.partner[open]};
    std::vector<std::size_t> connectives;  // the && and || at the top of the condition
    std::vector<std::size_t> semicolons;
    for (std::size_t i = condition.begin; i < condition.end; ++i) {
        const char c = code[i];
        if (std::strchr("([{", c) != nullptr && s.partner[i] != None) {
            i = s.partner[i];
        } else if (c == ';') {
            semicolons.push_back(i);
        } else if ((c == '&' || c == '|') && code[i + 1] == c) {
            connectives.push_back(i++);
        }
    }
    if (keyword == "for") {
        if (semicolons.size() != 2 || !Span{semicolons[0] + 1, semicolons[1]}.holds(guard)) return decidesNothing;
        condition = {semicolons[0] + 1, semicolons[1]};
    }
    std::size_t operandBegin = condition.begin;
    std::size_t operandEnd = condition.end;
    for (const std::size_t at : connectives) {
        if (!condition.holds(at)) continue;
        if (at < termStart) operandBegin = at + 2;
        if (at > guard && at < operandEnd) operandEnd = at;
    }
    std::string operand;
    for (std::size_t i = operandBegin; i < operandEnd; ++i) {
        if (!isSpace(code[i])) operand += code[i];
    }
    if (keyword != "if" && operand == "waitsPressOn()")
        return "its answer is turned round: the loop goes on when it answers yes";
    if (operand != "waitsPressOn()" && operand != "!waitsPressOn()")
        return "its answer is not an operand of its own of the condition, so that it alone does not decide";
    const std::string keeps = negated ? "&&" : "||";
    for (const std::size_t at : connectives) {
        if (condition.holds(at) && code.compare(at, 2, keeps) != 0)
            return "it is joined to its condition with " + code.substr(at, 2) + ", so that its answer alone does "
                   "not decide";
    }
    const bool inCondition = Span{callEnd, condition.end}.holds(read);
    if (Span{condition.begin, termStart}.holds(read)) return "it comes after the read";
    const std::string outsideTheLoop = "it is asked outside the loop the read waits in";

    if (keyword != "if") {
        const auto own = std::find_if(f.loops.begin(), f.loops.end(),
                                      [keywordAt](const Span& candidate) { return candidate.begin == keywordAt; });
        if (own == f.loops.end()) return "it comes after the read";  // the while of a do loop
        if (!own->holds(read)) return "the read comes after its loop, whatever it answers";
        return loop != nullptr && loop->begin == own->begin ? "" : outsideTheLoop;
    }
    // The branch a yes takes and the one a no takes.
    const std::size_t thenStart = skipSpace(code, condition.end + 1);
    const std::size_t thenEnd = statementEnd(s, thenStart);
    const std::size_t elseWord = skipSpace(code, thenEnd);
    const std::size_t elseStart = wordAt(code, elseWord) == "else" ? skipSpace(code, elseWord + 4) : None;
    const Span thenBranch{thenStart, thenEnd};
    const Span elseBranch = elseStart != None ? Span{elseStart, statementEnd(s, elseStart)} : Span{thenEnd, thenEnd};
    const Span yes = negated ? elseBranch : thenBranch;
    const Span no = negated ? thenBranch : elseBranch;
    const auto branchLeaves = [&](Span branch) {
        return branch.begin < branch.end && leaves(s, f, branch.begin, loop, read);
    };
    if (yes.holds(read)) return "its answer is turned round: the read comes when it answers yes";
    if (loop != nullptr && !loop->holds(guard)) return outsideTheLoop;
    const bool yesLeaves = branchLeaves(yes);
    if (no.holds(read) || inCondition) {
        if (yesLeaves || loop == nullptr) return "";
        return "the loop the read waits in goes on when it answers yes";
    }
    if (!yesLeaves) {
        if (branchLeaves(no))
            return "its answer is turned round: it leaves when it answers no, and the read comes when it answers yes";
        return "nothing leaves when it answers yes: the branch it decides must return, throw or break out of the "
               "loop the read waits in";
    }
    const auto aroundBoth = [guard, read, body](const Span& span) {
        return span.begin < body.begin || !span.holds(guard) || span.holds(read);
    };
    if (!std::all_of(f.blocks.begin(), f.blocks.end(), aroundBoth) ||
        !std::all_of(f.loops.begin(), f.loops.end(), aroundBoth))
        return "it is asked in a block the read is not in";
    return "";
}

// Why the pressing-on read at `read` is not decided by a guard: "" when a
// guard of its body decides it; else what the nearest one lacks.
std::string unguardedWhy(const Source& s, const Function& f, std::size_t read) {
    const Span body = bodyAround(f, read);
    std::string nearestBefore;
    std::string firstAfter;
    for (const std::size_t guard : f.guards) {
        if (bodyAround(f, guard).begin != body.begin) continue;
        const std::string why = guardVerdict(s, f, guard, read);
        if (why.empty()) return "";
        const std::string told = "the waitsPressOn() of line " + std::to_string(s.lineAt(guard)) + ": " + why;
        if (guard < read) {
            nearestBefore = told;
        } else if (firstAfter.empty()) {
            firstAfter = told;
        }
    }
    if (!nearestBefore.empty()) return nearestBefore;
    if (!firstAfter.empty()) return firstAfter;
    return "it asks waitsPressOn() nowhere before it";
}

// Every read of the sources, in each source's order.
std::vector<FoundRead> scanSources(const fs::path& root, const std::vector<fs::path>& paths) {
    std::vector<Source> sources;
    for (const fs::path& path : paths) {
        sources.push_back(readSource(root, path));
        findFunctions(sources.back());
    }
    std::set<std::string> functionNames;
    for (const Source& s : sources) {
        for (const Function& f : s.functions) functionNames.insert(f.shortName);
    }
    for (Source& s : sources) findMentions(s, functionNames);
    const Readers r = learnReaders(sources);

    std::vector<FoundRead> found;
    for (const Source& s : sources) {
        std::vector<std::pair<std::size_t, FoundRead>> ofSource;
        for (std::size_t i = 0; i < s.mentions.size(); ++i) {
            const Function* f = i < s.functions.size() ? &s.functions[i] : nullptr;
            for (const Mention& m : s.mentions[i]) {
                if (!reads(r, m)) continue;
                const ReadKind kind = kindOf(r, m);
                const bool pressesOn = kind == ReadKind::PressingOn;
                std::string why;
                if (pressesOn) why = f != nullptr ? unguardedWhy(s, *f, m.at) : "it is read outside any function";
                ofSource.emplace_back(m.at, FoundRead{s.file, s.lineAt(m.at), f != nullptr ? f->name : "(file scope)",
                                                      s.textAt(m.at), m.name, kind, pressesOn,
                                                      pressesOn && why.empty(), why});
            }
        }
        std::stable_sort(ofSource.begin(), ofSource.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [at, read] : ofSource) found.push_back(std::move(read));
    }
    return found;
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
    return scanSources(root, sources);
}

bool matches(const ChoiceRead& row, const FoundRead& read) {
    return read.file == row.file && read.function == row.function && read.line == row.line;
}

// Why a read that needs a row of the table must have one.
std::string whyNamed(const FoundRead& read) {
    switch (read.kind) {
        case ReadKind::KeyThrownAway:
            return "calls " + read.reader + ", which answers with what a key decided, and drops the answer: a "
                   "wait that only asks to be read goes through waitForAnyKey, waitForOneOfKeys or "
                   "waitForSpaceKey (core/screen_copy.h); a call made for what " + read.reader + " does besides "
                   "answering goes in the table of this test";
        case ReadKind::ByAnotherName:
            return "names the key reader " + read.reader + " without calling it: a read by another name (a "
                   "function pointer, a reference, a macro), which the scan cannot follow; call the reader by its "
                   "name where it reads";
        default:
            return "reads a key outside the pressing-on reader and is no named choice: a wait that only asks to "
                   "be read goes through waitForAnyKey, waitForOneOfKeys or waitForSpaceKey (core/screen_copy.h); "
                   "a read whose key decides something goes in the table of this test";
    }
}

TEST(KeyReads, EveryReadIsAPressingOnWaitOrANamedChoice) {
    const std::vector<FoundRead> reads = readsOfTheGame(SKARN_SOURCE_DIR);
    // The scan must see the reads it guards, or it guards nothing.
    ASSERT_GT(reads.size(), std::size(choiceReads));

    std::vector<int> rowUses(std::size(choiceReads), 0);
    for (const FoundRead& read : reads) {
        const std::string where = read.file + ":" + std::to_string(read.lineNumber) + " (" + read.function + "): `" +
                                  read.line + "`";
        switch (read.kind) {
            case ReadKind::PressingOn:
                // Once a request is noted the pressing-on read returns at
                // once; a loop whose turn does not end on waitsPressOn()'s
                // yes reads again and again for ever.
                EXPECT_TRUE(read.guarded)
                    << where << " reads through the pressing-on reader, and no answer of waitsPressOn() decides it "
                    << "before it reads, on the same turn of any loop it reads in (" << read.unguardedWhy
                    << "); use waitForAnyKey, waitForOneOfKeys or waitForSpaceKey";
                continue;
            case ReadKind::Wait:
            case ReadKind::KeyUsed:
            case ReadKind::Choice: continue;  // the reads inside the function called are checked where they are
            case ReadKind::Terminal:
            case ReadKind::KeyThrownAway:
            case ReadKind::ByAnotherName: break;
        }
        const auto row = std::find_if(std::begin(choiceReads), std::end(choiceReads),
                                      [&read](const ChoiceRead& choice) { return matches(choice, read); });
        if (row == std::end(choiceReads)) {
            ADD_FAILURE() << where << " " << whyNamed(read);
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

// Scans small sources of a test's own, written to a scratch folder.
std::vector<FoundRead> scanSample(const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path root = fs::temp_directory_path() / ("key_reads_scan_" + std::to_string(::getpid()));
    std::vector<fs::path> paths;
    for (const auto& [name, text] : files) {
        paths.push_back(root / name);
        fs::create_directories(paths.back().parent_path());
        std::ofstream(paths.back()) << text;
    }
    std::vector<FoundRead> reads = scanSources(root, paths);
    fs::remove_all(root);
    return reads;
}

// The scan itself: what it counts as a read, a definition, a comment and a
// pressing-on wait, on a small source of its own.
TEST(KeyReads, TheScanFindsReadsAndTheirFunctions) {
    const std::vector<FoundRead> reads = scanSample({{"core/sample.cpp",
        "int readKey() {\n"                                   // 1: a definition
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
        "    readAcknowledgementKey();\n"                     // 12: line 11 leaves it to come
        "}\n"                                                 // 13
        "void unguarded() { int k = readAcknowledgementKey(); }\n"}});  // 14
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
        {12, "Player::wait", true, false},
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

// A guard holds for the reads after it on the same turn of the innermost
// loop around them, whatever shape the loop has; the game's own functions
// that read are readers in turn, across sources.
TEST(KeyReads, TheScanFollowsLoopsAndTheGamesOwnReaders) {
    const std::vector<FoundRead> reads = scanSample({
        {"core/waits.cpp",
         "int pressedKey() { return readKey(); }\n"                     // 1
         "int twoSteps() {\n"                                           // 2
         "    const int key = readKey();\n"                             // 3
         "    const int code = key + 1;\n"                              // 4
         "    return code;\n"                                           // 5
         "}\n"                                                          // 6
         "int handsBackNoKey() {\n"                                     // 7
         "    const auto read = [] { return readKey(); };\n"            // 8
         "    return 0;\n"                                              // 9
         "}\n"                                                          // 10
         "void waitHere() {\n"                                          // 11
         "    for (;;) {\n"                                             // 12
         "        if (waitsPressOn()) return;\n"                        // 13
         "        if (readAcknowledgementKey() == ' ') return;\n"       // 14
         "    }\n"                                                      // 15
         "}\n"                                                          // 16
         "void guardOutsideTheLoop() {\n"                               // 17
         "    if (waitsPressOn()) return;\n"                            // 18
         "    for (;;) {\n"                                             // 19
         "        if (readAcknowledgementKey() == ' ') return;\n"       // 20
         "    }\n"                                                      // 21
         "}\n"                                                          // 22
         "void guardInTheCondition(int wanted) {\n"                     // 23
         "    while (!waitsPressOn() && readAcknowledgementKey() != wanted) {\n"  // 24
         "    }\n"                                                      // 25
         "}\n"                                                          // 26
         "void guardInAnotherBlock(bool first) {\n"                     // 27
         "    if (first) {\n"                                           // 28
         "        if (waitsPressOn()) return;\n"                        // 29
         "    }\n"                                                      // 30
         "    readAcknowledgementKey();\n"                              // 31
         "}\n"                                                          // 32
         "void guardAfterTheRead() {\n"                                 // 33
         "    do readAcknowledgementKey(); while (!waitsPressOn());\n"  // 34
         "}\n"                                                          // 35
         "void bracelessLoop() {\n"                                     // 36
         "    if (waitsPressOn()) return;\n"                            // 37
         "    while (true) if (readAcknowledgementKey() == ' ') break;\n"  // 38
         "    if (!waitsPressOn()) readAcknowledgementKey();\n"         // 39
         "}\n"                                                          // 40
         "int yesOrNo() {\n"                                            // 41
         "    for (;;) {\n"                                             // 42
         "        const int key = readKey();\n"                         // 43
         "        if (key == 'y') return 1;\n"                          // 44
         "    }\n"                                                      // 45
         "}\n"},                                                        // 46
        {"monsters/uses.cpp",
         "int pressedKey();\n"                                          // 1: a declaration
         "void menu() {\n"                                              // 2
         "    switch (readKey()) {\n"                                   // 3
         "        case 'a': waitHere(); break;\n"                       // 4
         "    }\n"                                                      // 5
         "}\n"                                                          // 6
         "void caller(Player& p) {\n"                                   // 7
         "    pressedKey();\n"                                          // 8
         "    const int key = pressedKey();\n"                          // 9
         "    if (key == 'x') menu();\n"                                // 10
         "    p.pressedKey();\n"                                        // 11
         "    int (*const read)() = readKey;\n"                         // 12
         "    read();\n"                                                // 13: beyond the scan
         "    twoSteps();\n"                                            // 14
         "    handsBackNoKey();\n"                                      // 15
         "    if (key == 'y') (void)pressedKey();\n"                    // 16
         "    else waitHere();\n"                                       // 17
         "}\n"                                                          // 18
         "int (*const pressAnyKey)() = &pressedKey;\n"                  // 19
         "int pick(int mode) {\n"                                       // 20
         "    switch (mode) {\n"                                        // 21
         "        case 1: return mode > 0 ? 0 : yesOrNo();\n"           // 22
         "        case 2: yesOrNo(); return 0;\n"                       // 23
         "    }\n"                                                      // 24
         "    return 0;\n"                                              // 25
         "}\n"},                                                        // 26
    });
    struct Expected {
        const char* file;
        int lineNumber;
        const char* function;
        ReadKind kind;
        bool guarded;
    };
    const Expected expected[] = {
        {"core/waits.cpp", 1, "pressedKey", ReadKind::Terminal, false},
        {"core/waits.cpp", 3, "twoSteps", ReadKind::Terminal, false},
        {"core/waits.cpp", 8, "handsBackNoKey", ReadKind::Terminal, false},
        {"core/waits.cpp", 14, "waitHere", ReadKind::PressingOn, true},
        {"core/waits.cpp", 20, "guardOutsideTheLoop", ReadKind::PressingOn, false},
        {"core/waits.cpp", 24, "guardInTheCondition", ReadKind::PressingOn, true},
        {"core/waits.cpp", 31, "guardInAnotherBlock", ReadKind::PressingOn, false},
        {"core/waits.cpp", 34, "guardAfterTheRead", ReadKind::PressingOn, false},
        {"core/waits.cpp", 38, "bracelessLoop", ReadKind::PressingOn, false},
        {"core/waits.cpp", 39, "bracelessLoop", ReadKind::PressingOn, true},
        {"core/waits.cpp", 43, "yesOrNo", ReadKind::Terminal, false},
        {"monsters/uses.cpp", 3, "menu", ReadKind::Terminal, false},
        {"monsters/uses.cpp", 4, "menu", ReadKind::Wait, false},
        {"monsters/uses.cpp", 8, "caller", ReadKind::KeyThrownAway, false},
        {"monsters/uses.cpp", 9, "caller", ReadKind::KeyUsed, false},
        {"monsters/uses.cpp", 10, "caller", ReadKind::Choice, false},
        {"monsters/uses.cpp", 11, "caller", ReadKind::KeyThrownAway, false},
        {"monsters/uses.cpp", 12, "caller", ReadKind::ByAnotherName, false},
        {"monsters/uses.cpp", 14, "caller", ReadKind::KeyThrownAway, false},
        {"monsters/uses.cpp", 15, "caller", ReadKind::Choice, false},
        {"monsters/uses.cpp", 16, "caller", ReadKind::KeyThrownAway, false},
        {"monsters/uses.cpp", 17, "caller", ReadKind::Wait, false},
        {"monsters/uses.cpp", 19, "(file scope)", ReadKind::ByAnotherName, false},
        {"monsters/uses.cpp", 22, "pick", ReadKind::KeyUsed, false},
        {"monsters/uses.cpp", 23, "pick", ReadKind::KeyThrownAway, false},
    };
    ASSERT_EQ(reads.size(), std::size(expected));
    for (std::size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(std::string(expected[i].file) + ":" + std::to_string(expected[i].lineNumber));
        EXPECT_EQ(reads[i].file, expected[i].file);
        EXPECT_EQ(reads[i].lineNumber, expected[i].lineNumber);
        EXPECT_EQ(reads[i].function, expected[i].function);
        EXPECT_EQ(reads[i].kind, expected[i].kind);
        EXPECT_EQ(reads[i].guarded, expected[i].guarded);
    }
}

// A guard counts by what its answer decides, not by being there: a yes
// must leave before the read, or keep the read from coming in a body no loop
// turns, or end the loop the read waits in, on the read's own turn.
TEST(KeyReads, AGuardsAnswerDecidesTheReadOnItsTurn) {
    struct Shape {
        const char* name;
        const char* body;  // of `void <name>(int wanted)`, with one pressing-on read
        const char* unguardedWhy;  // "" when the read is guarded
    };
    const Shape shapes[] = {
        {"leavesBefore", "if (waitsPressOn()) return; readAcknowledgementKey();", ""},
        {"leavesEachTurn", "for (;;) { if (waitsPressOn()) return; if (readAcknowledgementKey() == wanted) return; }",
         ""},
        {"breaksOutOfItsLoop", "for (;;) { if (waitsPressOn()) break; if (readAcknowledgementKey() == wanted) break; }",
         ""},
        {"leavesFromABlock",
         "while (true) { if (waitsPressOn() || wanted < 0) { wanted = 0; return; } readAcknowledgementKey(); }", ""},
        {"leavesBeforeTheElse", "if (waitsPressOn()) return; else readAcknowledgementKey();", ""},
        {"skipsAReadNoLoopHolds", "if (!waitsPressOn()) readAcknowledgementKey();", ""},
        {"skipsInItsCondition", "if (!waitsPressOn() && readAcknowledgementKey() == wanted) wanted = 0;", ""},
        {"endsItsWhile", "while (!waitsPressOn() && readAcknowledgementKey() != wanted) {}", ""},
        {"endsItsFor", "for (int turn = 0; !waitsPressOn(); ++turn) if (readAcknowledgementKey() == wanted) return;",
         ""},
        {"skipsInTheElse", "if (waitsPressOn()) wanted = 0; else readAcknowledgementKey();", ""},
        {"readsOnANoBesideALeavingYes",
         "for (;;) { if (!waitsPressOn()) wanted = readAcknowledgementKey(); else return; }", ""},
        {"breaksOutOfASwitch", "switch (wanted) { case 1: if (waitsPressOn()) break; readAcknowledgementKey(); }", ""},
        {"guardsInItsLambda", "const auto wait = [] { if (waitsPressOn()) return; readAcknowledgementKey(); }; wait();",
         ""},

        {"dropsTheAnswer", "(void)waitsPressOn(); readAcknowledgementKey();", "decides nothing"},
        {"keepsTheAnswer",
         "const bool pressOn = waitsPressOn(); for (;;) { if (pressOn) return; "
         "if (readAcknowledgementKey() == wanted) return; }",
         "decides nothing"},
        {"handsTheAnswerOn", "noteAnswer(waitsPressOn()); readAcknowledgementKey();", "decides nothing"},
        {"readsOnAYes", "if (waitsPressOn()) readAcknowledgementKey();", "turned round"},
        {"leavesOnANo", "if (!waitsPressOn()) return; readAcknowledgementKey();", "turned round"},
        {"turnsOnAYes", "while (waitsPressOn()) { if (readAcknowledgementKey() == wanted) return; }", "turned round"},
        {"turnsOnAYesAndAKey", "while (waitsPressOn() && readAcknowledgementKey() != wanted) {}", "turned round"},
        {"joinedByOr", "while (!waitsPressOn() || readAcknowledgementKey() != wanted) {}", "joined"},
        {"joinedByAnd", "if (waitsPressOn() && wanted > 0) return; readAcknowledgementKey();", "joined"},
        {"compared", "if (waitsPressOn() == false) readAcknowledgementKey();", "not an operand of its own"},
        {"goesOnOnAYes",
         "for (;;) { if (waitsPressOn()) continue; if (readAcknowledgementKey() == wanted) return; }",
         "nothing leaves"},
        {"breaksOnlyTheSwitch",
         "for (;;) { switch (wanted) { case 1: if (waitsPressOn()) break; "
         "if (readAcknowledgementKey() == wanted) return; } }",
         "nothing leaves"},
        {"skipsInALoop",
         "for (;;) { if (!waitsPressOn()) wanted = readAcknowledgementKey(); if (wanted == 0) return; }", "goes on"},
        {"skipsInTheElseOfALoop",
         "while (wanted > 0) { if (waitsPressOn()) --wanted; else wanted -= readAcknowledgementKey(); }", "goes on"},
        {"readsInTheElseOfANo", "if (!waitsPressOn()) wanted = 0; else readAcknowledgementKey();", "turned round"},
        {"asksBeforeTheLoop", "if (waitsPressOn()) return; for (;;) if (readAcknowledgementKey() == wanted) return;",
         "outside the loop"},
        {"skipsALoop", "if (!waitsPressOn()) { while (readAcknowledgementKey() != wanted) {} }", "outside the loop"},
        {"asksAfterTheRead", "do { wanted -= readAcknowledgementKey(); } while (!waitsPressOn() && wanted > 0);",
         "after the read"},
        {"readsAfterTheLoopItEnds", "while (!waitsPressOn()) { --wanted; } readAcknowledgementKey();",
         "after its loop"},
        {"asksInAnotherBlock", "if (wanted > 0) { if (waitsPressOn()) return; } readAcknowledgementKey();",
         "block the read is not in"},
        {"asksOutsideTheLambda",
         "if (waitsPressOn()) return; const auto wait = [] { readAcknowledgementKey(); }; wait();", "nowhere"},
        {"asksNothing", "readAcknowledgementKey();", "nowhere"},
    };
    std::string source;
    for (const Shape& shape : shapes)
        source += "void " + std::string(shape.name) + "(int wanted) {\n    " + shape.body + "\n}\n";
    const std::vector<FoundRead> reads = scanSample({{"core/guards.cpp", source}});
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::string(shape.name) + ": " + shape.body);
        const auto read = std::find_if(reads.begin(), reads.end(),
                                       [&shape](const FoundRead& found) { return found.function == shape.name; });
        ASSERT_NE(read, reads.end());
        EXPECT_EQ(std::count_if(reads.begin(), reads.end(),
                                [&shape](const FoundRead& found) { return found.function == shape.name; }),
                  1);
        EXPECT_EQ(read->kind, ReadKind::PressingOn);
        EXPECT_EQ(read->guarded, *shape.unguardedWhy == '\0');
        EXPECT_NE(read->unguardedWhy.find(shape.unguardedWhy), std::string::npos) << read->unguardedWhy;
    }
}

// Every body that runs is scanned, whatever defines it: a lambda at
// namespace scope, an operator, a constructor with its members' values, a
// variable's initialiser; a declaration reads nothing.
TEST(KeyReads, TheScanSeesReadsInEveryBody) {
    struct Definition {
        const char* source;
        const char* function;  // where its one read is; null when it reads nothing
    };
    const Definition definitions[] = {
        {"const auto pressAKey = [] { readKey(); };", "pressAKey"},
        {"auto keyOr = [](int fallback[2]) -> int { return fallback[0] != 0 ? fallback[0] : readKey(); };", "keyOr"},
        {"const Table table = makeTable([] { return readKey(); });", "(lambda)"},
        {"bool operator==(const Key&, int wanted) { return readKey() == wanted; }", "operator=="},
        {"struct Key {\n    bool operator<(int wanted) const { return readKey() < wanted; }\n};", "operator<"},
        {"struct Wait {\n    void operator()() const { readKey(); }\n};", "operator()"},
        {"struct Keys {\n    int operator[](int) const { return readKey(); }\n};", "operator[]"},
        {"Key& Key::operator=(int) {\n    readKey();\n    return *this;\n}", "Key::operator="},
        {"Key::operator int() const { return readKey(); }", "Key::operator int"},
        {"Key::Key() : code{0}, seen{false} {\n    code = readKey();\n}", "Key::Key"},
        {"struct Key : Base {\n    Key() : Base{1}, code(0) { readKey(); }\n    int code;\n};", "Key"},
        {"Key::~Key() { readKey(); }", "Key::~Key"},
        {"struct Key {\n    Key();\n    ~Key();\n};\nKey::Key() { readKey(); }", "Key::Key"},
        {"Key::Key() : codes{{1, 2}, {3}}, pick{[] { return 0; }()} { readKey(); }", "Key::Key"},
        {"void keyOr(Point at = Point{1, 2}, int (*pick)() = [] { return 0; }) { readKey(); }", "keyOr"},
        {"const int firstKey = readKey();", "(file scope)"},
        {"const int firstKey{std::getchar()};", "(file scope)"},
        {"struct Key {\n    int code = readKey();\n};", "(file scope)"},
        {"void keyOr(int fallback = readKey());", "(file scope)"},
        {"int readKey();", nullptr},
        {"struct Reader {\n    Reader();\n    int readKey();\n    static int readKeyNoWait() noexcept;\n};", nullptr},
        {"namespace keys {\nint readKey();\n}", nullptr},
    };
    for (const Definition& definition : definitions) {
        SCOPED_TRACE(definition.source);
        const std::vector<FoundRead> reads = scanSample({{"core/bodies.cpp", definition.source}});
        if (definition.function == nullptr) {
            EXPECT_TRUE(reads.empty()) << reads.front().function << ": " << reads.front().line;
            continue;
        }
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].function, definition.function);
        EXPECT_EQ(reads[0].kind, ReadKind::Terminal);
    }
}

// The C library's reads of standard input take keys as curses does; the
// same functions handed a file or another descriptor read no key.
TEST(KeyReads, TheScanKnowsTheLibrarysReadsOfTheKeyboard) {
    struct Call {
        const char* text;
        bool readsAKey;
    };
    const Call calls[] = {
        {"std::getc(stdin)", true},
        {"fgetc(stdin)", true},
        {"getc_unlocked(stdin)", true},
        {"getchar()", true},
        {"std::getchar()", true},
        {"read(0, &ch, 1)", true},
        {"::read(STDIN_FILENO, &ch, 1)", true},
        {"read(fileno(stdin), &ch, 1)", true},
        {"std::fread(&ch, 1, 1, stdin)", true},
        {"fgets(line, 8, stdin)", true},
        {"std::cin >> ch", true},
        {"std::scanf(\"%c\", &ch)", true},
        {"wgetch(stdscr)", true},
        {"mvwget_wch(stdscr, 0, 0, &wide)", true},
        {"scanw(\"%c\", &ch)", true},
        {"std::getc(file)", false},
        {"fgetc(file)", false},
        {"read(fd, &ch, 1)", false},
        {"in.read(&ch, 0)", false},
        {"std::fread(&ch, 1, 1, file)", false},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.text);
        const std::vector<FoundRead> reads = scanSample(
            {{"core/library.cpp", "void take(std::FILE* file, int fd, std::istream& in) {\n    char ch = 0;\n    " +
                                      std::string(call.text) + ";\n}\n"}});
        ASSERT_EQ(reads.size(), call.readsAKey ? 1u : 0u);
        if (call.readsAKey) {
            EXPECT_EQ(reads[0].kind, ReadKind::Terminal);
        }
    }
}

}  // namespace key_reads_tests

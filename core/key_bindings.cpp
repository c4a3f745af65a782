#include "core/key_bindings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/binary_file.h"
#include "core/globals.h"
#include "core/message_rows.h"
#include "core/orders_file_rule.h"
#include "core/output.h"
#include "core/quick_move.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "world/sage.h"

namespace {

constexpr unsigned char EndMarker = 189;
// Slots 12 and 13 (NoCommand, Idle) are never read from the file.
constexpr int LastSlot = CommandCodeCount;  // reading stops when n reaches it
constexpr int AfterEndMarker = 40;
static_assert(sizeof(KeyBindingTable::keys) == sizeof keyBindings, "the table holds what the game binds");

[[noreturn]] void quitMessedUpFile() { quitWithMessage("You've messed up your Keybindings.txt!", 21, 20); }

// The player the tests let this game judge a named player's own files for,
// as if it ran for a game group.
std::optional<uid_t> testedBindingsPlayer;

// Whether the files of a named player's own folder are judged by whose they
// are: in a game run for a game group, whose players are strangers to one
// another. A game a player runs himself reads what he keeps there.
bool ownFilesJudged() { return testedBindingsPlayer.has_value() || runsForGameGroup(); }

uid_t playingUser() { return testedBindingsPlayer ? *testedBindingsPlayer : ::getuid(); }

std::string userName(uid_t user) {
    const passwd* entry = ::getpwuid(user);
    if (entry != nullptr && entry->pw_name != nullptr && entry->pw_name[0] != '\0') return entry->pw_name;
    return "user " + std::to_string(user);
}

// The text cut to at most the bytes given, never in the middle of a
// character of several bytes.
std::string cutToBytes(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

constexpr std::size_t LineColumns = 80;
constexpr std::string_view CutMark = "...";

// "<path><rest>" within the 80 columns of a row, the path's end kept, where
// the file's name is.
std::string pathLine(const std::string& path, const std::string& rest) { return lineWithPathCut("", path, rest); }

// Why a player's own bindings file is passed over, and what would make it
// read: both empty where it is read.
struct OwnBindingsRefusal {
    std::string reason;
    std::string advice;
};

constexpr std::string_view CommonUsed = ": the common ones are used.";
// Safe whatever the file holds: a file of his own that only he may change
// is read, and nothing of the one there is taken over unseen.
constexpr std::string_view ReplaceIt = "To use your own, replace it with a file of yours that only you may change.";

// Why the player's own bindings file (info its status), judged so by the
// rule of orders_file_rule.h, may not give his game its orders, as a
// careful server refuses a key file that others may change.
OwnBindingsRefusal refusalOfVerdict(const std::string& path, OrdersFileVerdict verdict, const struct stat& info) {
    const std::string used(CommonUsed);
    const std::string replaceIt(ReplaceIt);
    switch (verdict) {
        case OrdersFileVerdict::Serves: return {};
        case OrdersFileVerdict::AnotherUsers: {
            // The line keeps at least "...Keybindings.txt" of the path: a
            // long owner's name gives up "not yours" first, then its own end.
            const std::size_t shortestPath = CutMark.size() + std::strlen("Keybindings.txt");
            const std::string owner = userName(info.st_uid);
            const std::string notYours = " is " + owner + "'s, not yours" + used;
            if (shortestPath + notYours.size() <= LineColumns) return {pathLine(path, notYours), replaceIt};
            const std::size_t longestOwner = LineColumns - shortestPath - std::strlen(" is 's") - used.size();
            return {pathLine(path, " is " + cutToBytes(owner, longestOwner) + "'s" + used), replaceIt};
        }
        case OrdersFileVerdict::OthersMayChange: {
            // Only its owner can take the others' rights away; what they may
            // have put in it is his to look at first.
            const std::string closeIt = "To use it, look it over, then chmod go-w it.";
            return {pathLine(path, " may be changed by others" + used),
                    info.st_uid == playingUser() ? closeIt : replaceIt};
        }
    }
    return {};
}

// Why what stands at the name of the player's own bindings file, which did
// not open as a plain file for the reason given, is passed over: anything
// but a plain file, whoever's, and a plain file of another user's that the
// player may not read, as one he may read would be. Empty where the refusal
// stands: nothing there, or his own or root's that cannot be read. The file
// is never read, so this second look at the name only chooses the words.
OwnBindingsRefusal unopenedBindingsRefusal(const std::string& path, int reason) {
    struct stat info {};
    if (nothingThere(reason) || ::fstatat(gameFolderDescriptor(), path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    const std::string kind = noPlainFileKind(info.st_mode);
    if (!kind.empty()) {
        return {pathLine(path, " is " + kind + std::string(CommonUsed)),
                "To use your own, replace it with a plain file of yours that only you may change."};
    }
    if (info.st_uid != playingUser() && info.st_uid != 0)
        return refusalOfVerdict(path, OrdersFileVerdict::AnotherUsers, info);
    return {};
}

// Says why the player's own bindings are passed over and what would make
// them read, and goes on at a key.
void showPassedOver(const OwnBindingsRefusal& refusal) {
    printTextAt(refusal.reason, centredColumn(refusal.reason), 20, Red);
    printTextAt(refusal.advice, centredColumn(refusal.advice), 21, Red);
    const std::string next = "Press a key to go on.";
    printTextAt(next, centredColumn(next), 22, Red);
    terminalRefresh();
    waitForAnyKey();
    blankScreenRows(20, 22);
}

// Reads the bytes of the named player's own bindings file from the game
// folder with his own rights: 0, or why not, as readGameFolderFile answers.
// Where his files are judged by whose they are, the file is judged as it
// was opened, never by a second look at its name, and one that may not give
// his game its orders is left unread, with passedOver set to why; so is
// anything there that is no plain file, or another user's he may not read
// (0 then).
int readOwnBindingsFile(const std::string& path, std::vector<std::uint8_t>& data, OwnBindingsRefusal& passedOver) {
    data.clear();
    const PlayersOwnRights playersOwn;
    int reason = 0;
    struct stat info {};
    const int fd = openPlainFileToReadAt(gameFolderDescriptor(), path.c_str(), reason, &info);
    if (fd < 0) {
        if (ownFilesJudged()) passedOver = unopenedBindingsRefusal(path, reason);
        return passedOver.reason.empty() ? reason : 0;
    }
    if (ownFilesJudged()) passedOver = refusalOfVerdict(path, judgeOrdersFile(playingUser(), fd, info), info);
    if (passedOver.reason.empty()) reason = readOpenFile(fd, data);
    ::close(fd);
    return reason;
}

// The bytes of the bindings file. A named player may keep bindings of his
// own beside his other files, read with his own rights; without them the
// game's common file serves, and so it does where his are not his to give
// orders (ownFilesJudged), and so it does there where his is no plain file
// or another user's he may not read: another player could plant one in a
// folder open to him. In any other game, one that is there but is not read
// (no plain file: a link, a FIFO would hold every start; or one that cannot
// be read) ends the start.
std::vector<std::uint8_t> readBindingsFile() {
    std::vector<std::uint8_t> data;
    if (isNamedPlayerGame()) {
        const std::string own = std::string("Data/") + programArgs[1] + "/Keybindings.txt";
        OwnBindingsRefusal passedOver;
        const int reason = readOwnBindingsFile(own, data, passedOver);
        if (reason == 0 && passedOver.reason.empty()) return data;
        if (!passedOver.reason.empty()) showPassedOver(passedOver);
        if (reason != 0 && !nothingThere(reason)) refuseUnreadableFile(own, reason, 20);
    }
    const int reason = readGameFolderFile("Keybindings.txt", data);
    if (nothingThere(reason)) quitWithMessage("You don't have the Keybindings.txt file!", 20, 20);
    if (reason != 0) refuseUnreadableFile("Keybindings.txt", reason, 20);
    return data;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    bool ended() const { return pos >= size; }
    void skipBlanks() {
        while (!ended() && isBlank(data[pos])) ++pos;
    }
    void skipLine() {
        while (!ended() && data[pos] != '\n') ++pos;
        if (!ended()) ++pos;
    }
    // A decimal integer after optional blanks, kept within the range of int.
    bool readNumber(std::int32_t& value) {
        skipBlanks();
        std::size_t at = pos;
        bool negative = false;
        if (at < size && (data[at] == '+' || data[at] == '-')) {
            negative = data[at] == '-';
            ++at;
        }
        if (at >= size || data[at] < '0' || data[at] > '9') return false;
        long long number = 0;
        while (at < size && data[at] >= '0' && data[at] <= '9') {
            if (number <= INT_MAX) number = number * 10 + (data[at] - '0');
            ++at;
        }
        if (negative) number = -number;
        if (number > INT_MAX) number = INT_MAX;
        if (number < INT_MIN) number = INT_MIN;
        value = static_cast<std::int32_t>(number);
        pos = at;
        return true;
    }
};


// The order in which a key is matched against the bindings.
constexpr int matchOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 10, 14, 15, 16, 17, 18,
                              19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

struct KeypadKey {
    int keyCode;
    int command;
    char digit;
};
// The keys of the numeric keypad with NumLock off, which start a quick move.
// The terminal seam hands the corners over as Home, Page Up, End and Page
// Down and the centre as B2, whatever the terminal sends for them; some
// curses libraries report all nine as 449..457, or the corners as A1, A3, C1
// and C3. The four middle keys arrive as the arrows, which move one step.
// With NumLock on the keypad gives the digits themselves.
constexpr KeypadKey keypadKeys[] = {
    {449, MoveNorthWest, '7'},
    {450, MoveNorth, '8'},
    {451, MoveNorthEast, '9'},
    {452, MoveWest, '4'},
    {453, Rest, '5'},
    {454, MoveEast, '6'},
    {455, MoveSouthWest, '1'},
    {456, MoveSouth, '2'},
    {457, MoveSouthEast, '3'},
    {keys::A1, MoveNorthWest, '7'},
    {keys::A3, MoveNorthEast, '9'},
    {keys::B2, Rest, '5'},
    {keys::C1, MoveSouthWest, '1'},
    {keys::C3, MoveSouthEast, '3'},
    {keys::Home, MoveNorthWest, '7'},
    {keys::PreviousPage, MoveNorthEast, '9'},
    {keys::End, MoveSouthWest, '1'},
    {keys::NextPage, MoveSouthEast, '3'},
};

constexpr int StallLimit = 5;

char glyphOnPlayerFloor(int x, int y) { return glyphOrRock(dungeon[player.floorIndex], x, y); }

// A revealed trap or an iceblock: a run never walks into one it saw coming.
bool endsRunAhead(char glyph) { return glyph == '^' || glyph == '\''; }

// The replay of a running quick move or quick rest: the next command comes
// from the repeated key instead of the keyboard. Answers -1 when the run has
// ended and a key must be read.
int replayRepeatedKey() {
    const bool resting = player.repeatKey == keyBindings[Rest];
    if (!resting) markRunTrail(player.x, player.y);
    if (player.seesHostileMonster()) player.repeatKey = NoRepeatKey;
    if (!resting) {
        player.checkRunStop();
        // The pause lets the run be watched and stopped; none is due once
        // the run has ended.
        if (player.repeatKey != NoRepeatKey) sleepMs(quickMoveDelay);
    }
    // Only a space stops a run; other keys typed meanwhile are dropped.
    const int key = readKeyNoWait();
    if (key == ' ') player.repeatKey = NoRepeatKey;

    if (player.x == lastRunX && player.y == lastRunY && !resting) {
        ++runStallCount;
        if (runStallCount >= StallLimit) player.repeatKey = NoRepeatKey;
    } else {
        lastRunX = player.x;
        lastRunY = player.y;
        runStallCount = 0;
    }
    if (player.repeatKey == NoRepeatKey) return -1;

    if (player.repeatKey == keyBindings[Rest]) {
        commandCode = Rest;
        return 1;
    }
    for (int direction = MoveNorth; direction <= MoveSouthEast; ++direction) {
        if (keyBindings[direction] == 0 || player.repeatKey != keyBindings[direction]) continue;
        commandCode = direction;
        const int dx = directionDx(direction);
        const int dy = directionDy(direction);
        const int nextX = player.x + dx;
        const int nextY = player.y + dy;
        // A run that would step back onto its own trail goes round in a
        // ring: it ends here, before that step.
        if (onRunTrail(nextX, nextY)) {
            player.repeatKey = NoRepeatKey;
            commandCode = NoCommand;
            return -1;
        }
        bool stop = isSageAt(dx, dy, player.x, player.y, player.floorIndex);
        if (onMap(nextX, nextY) && endsRunAhead(glyphOnPlayerFloor(nextX, nextY))) stop = true;
        if (onMap(nextX + dx, nextY + dy) && endsRunAhead(glyphOnPlayerFloor(nextX + dx, nextY + dy))) stop = true;
        if (stop) player.repeatKey = NoRepeatKey;
        return 1;
    }
    commandCode = NoCommand;
    return 0;
}

// The Delete key parks the cursor for screen readers when the accessibility
// marker is present.
void parkCursor() {
    if (!accessibilityFileExists()) return;
    moveCursor(0, 24);
    waitForAnyKey();
    moveCursor(player.x, player.y);
}

int commandOfKey(int key) {
    switch (key) {
        // The arrows move even when their direction has no key of its own.
        case keys::Up: return MoveNorth;
        case keys::Down: return MoveSouth;
        case keys::Left: return MoveWest;
        case keys::Right: return MoveEast;
        default: break;
    }
    if (key == '.' && !player.dotKeyBound) return Rest;
    for (int code : matchOrder) {
        if (keyIsBound(key, code)) return code;
    }
    for (const KeypadKey& pad : keypadKeys) {
        if (key != pad.keyCode) continue;
        if (keyBindings[pad.command] != static_cast<std::uint8_t>(pad.digit)) return NoCommand;
        player.keypadDigit = pad.digit;
        return QuickMove;
    }
    return NoCommand;
}

int readKeyCommand() {
    runStallCount = 0;
    const int key = readKey();
    if (key == keys::Delete) {
        parkCursor();
        commandCode = NoCommand;
        return 0;
    }
    int code = commandOfKey(key);
    const bool restOrMove = code == Rest || (code >= MoveNorth && code <= MoveSouthEast);
    if (restOrMove && player.confusionTurns > 0) code = player.stagger();
    commandCode = code;
    return code == NoCommand ? 0 : 1;
}

}  // namespace

bool keyIsBound(int key, int code) {
    const std::uint8_t symbol = keyBindings[code];
    return symbol != 0 && key == static_cast<signed char>(symbol);
}

KeyBindingsVerdict parseKeyBindings(const std::uint8_t* data, std::size_t size, KeyBindingTable& table) {
    table = KeyBindingTable{};
    Reader reader{data, size};
    int n = -1;
    while (!reader.ended()) {
        if (n == NoCommand || n == Idle) {
            ++n;
            continue;
        }
        // Nothing at all may follow the end marker.
        if (n > LastSlot) return KeyBindingsVerdict::MessedUp;
        if (n == -1) {
            if (!reader.readNumber(table.quickMoveDelay)) break;
            n = 0;
            continue;
        }
        reader.skipBlanks();
        if (reader.ended()) break;
        const std::uint8_t symbol = reader.data[reader.pos++];
        if (symbol == EndMarker) {
            n = AfterEndMarker;
            continue;
        }
        if (symbol == '#') {
            reader.skipLine();
            continue;
        }
        if (symbol == '.') table.dotKeyBound = 1;
        table.keys[n] = symbol;
        ++n;
        if (n == LastSlot) break;
    }
    // Without its delay number the file binds nothing, and a game without
    // any command could not even be left.
    if (n == -1) return KeyBindingsVerdict::MessedUp;

    const int bound = n < KeyBindingCount ? n : KeyBindingCount;
    for (int symbol = 32; symbol <= 126; ++symbol) {
        int count = 0;
        for (int i = 0; i < bound; ++i) {
            if (table.keys[i] == symbol) ++count;
        }
        if (count < 2) continue;
        table.collidingSymbol = static_cast<char>(symbol);
        return KeyBindingsVerdict::CollidingSymbol;
    }
    return KeyBindingsVerdict::Read;
}

void loadKeyBindings() {
    player.dotKeyBound = 0;
    const std::vector<std::uint8_t> data = readBindingsFile();

    KeyBindingTable table;
    switch (parseKeyBindings(data.data(), data.size(), table)) {
        case KeyBindingsVerdict::Read: break;
        case KeyBindingsVerdict::MessedUp: quitMessedUpFile();
        case KeyBindingsVerdict::CollidingSymbol:
            printTextAt("You can't bind one symbol to two or more commands.", 15, 20, Red);
            printTextAt("Please edit your Keybindings.txt and restart the game.", 13, 21, Red);
            printCharAt(table.collidingSymbol, 0, 22, Red);
            quitWithMessage("is the colliding symbol.", 23, 22);
    }
    quickMoveDelay = table.quickMoveDelay;
    std::memcpy(keyBindings, table.keys, sizeof keyBindings);
    player.dotKeyBound = table.dotKeyBound;
}

bool commandHasKey(int code) { return keyBindings[code] != 0; }

bool accessibilityFileExists() {
    // Only a plain file marks it: a link or a FIFO of that name is no file
    // of the game's, and opening one must not wait.
    int reason = 0;
    const int fd = openPlainFileToReadAt(gameFolderDescriptor(), "sokeille.txt", reason);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int readCommand() {
    player.keypadDigit = 0;
    if (player.repeatKey != NoRepeatKey) {
        const int replayed = replayRepeatedKey();
        if (replayed >= 0) return replayed;
    }
    return readKeyCommand();
}

CommandCode Player::stagger() {
    messageLog.appendWord("You stagger. ");
    static constexpr CommandCode byDraw[9] = {Rest,          MoveEast,      MoveSouth,     MoveWest,     MoveNorth,
                                              MoveSouthEast, MoveNorthWest, MoveNorthEast, MoveSouthWest};
    const Floor& floor = dungeon[floorIndex];
    for (;;) {
        const int draw = rng.below(9);
        const CommandCode code = byDraw[draw];
        if (code == Rest) return code;
        const int tx = x + directionDx(code);
        const int ty = y + directionDy(code);
        // Only walls are refused; the map's edge counts as one.
        if (onMap(tx, ty) && floor.at(tx, ty).glyph != '#') return code;
    }
}

char boundMoveDigit(int key) {
    struct BoundDigit {
        int code;
        char digit;
    };
    static constexpr BoundDigit boundDigits[] = {
        {MoveSouth, '2'},     {MoveNorth, '8'},     {MoveEast, '6'},      {MoveWest, '4'},
        {MoveNorthEast, '9'}, {MoveNorthWest, '7'}, {MoveSouthEast, '3'}, {MoveSouthWest, '1'},
    };
    for (const BoundDigit& bound : boundDigits) {
        if (keyIsBound(key, bound.code)) return bound.digit;
    }
    return 0;
}

char promptDirection() {
    blankScreenRow(21);
    printTextAt("Select a numpad or arrow key direction.", 0, 21, LightCyan);
    struct BoundDirection {
        int command;
        char digit;
    };
    static constexpr BoundDirection boundDirections[] = {
        {Rest, '5'},          {MoveNorth, '8'},     {MoveSouth, '2'},     {MoveWest, '4'},     {MoveEast, '6'},
        {MoveNorthWest, '7'}, {MoveNorthEast, '9'}, {MoveSouthEast, '3'}, {MoveSouthWest, '1'},
    };
    for (;;) {
        const int key = readKey();
        switch (key) {
            case keys::Up: return '8';
            case keys::Down: return '2';
            case keys::Left: return '4';
            case keys::Right: return '6';
            default: break;
        }
        if (key == '.' && !player.dotKeyBound) return '5';
        for (const BoundDirection& bound : boundDirections) {
            if (keyIsBound(key, bound.command)) return bound.digit;
        }
        if (key >= '1' && key <= '9') return static_cast<char>(key);
    }
}

bool digitStep(int key, int& dx, int& dy) {
    if (key < '1' || key > '9') return false;
    const int index = key - '1';
    dx = index % 3 - 1;
    dy = 1 - index / 3;
    return true;
}

void judgeOwnKeyBindingsAsGameGroupPlayer(std::optional<uid_t> player) { testedBindingsPlayer = player; }

int lowerCaseKey(int key) {
    if (key < 0 || key > UCHAR_MAX) return key;
    return std::tolower(key);
}

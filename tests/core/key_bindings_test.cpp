/*
 * Checks how a key bindings file becomes the keyBindings table and how key presses become
 * commands, stagger moves and prompt answers through that table. The program under test keeps its
 * state in globals, so the fixture gives each fixture test its own folder and resets those globals
 * before and after it. Loader tests write files, queue keys in the in-memory terminal and call
 * loadKeyBindings, then look at the table, the delay and the screen. Command and prompt tests skip
 * the loader and fill the table through bindSymbols. A key wait must find its key already queued,
 * so keys are pushed before the call that reads them.
 */
#include "core/key_bindings.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/orders_file_rule.h"
#include "core/output.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/users.h"

namespace fs = std::filesystem;

namespace {

// The symbols of the default file, in the order of the codes they bind.
const char defaultSymbols[] = "5X82467913<>giefcxwaltupLsS?mCFqQT";
// The command code for each symbol of a file, by its position. Codes 12 and 13 are left out, so
// position 11 goes to code 11 but position 12 goes to code 14: in defaultSymbols, '>' lands on 11
// and 'g' on 14.
constexpr int fileSlots[34] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 15, 16, 17, 18,
                               19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

// Fills the table directly, without a file or the loader's checks. The table is cleared first, so
// codes past the end of a short string stay 0, which means unbound: "5X842" sets codes 0 to 4 and
// nothing else.
void bindSymbols(const char* symbols) {
    std::memset(keyBindings, 0, sizeof keyBindings);
    // The limit of 34 keeps the index inside fileSlots when a longer string is passed.
    for (int i = 0; symbols[i] != '\0' && i < 34; ++i) keyBindings[fileSlots[i]] = static_cast<std::uint8_t>(symbols[i]);
}

// Runs each test in a fresh temporary folder with the globals it touches reset.
class KeyBindingsTest : public ::testing::Test {
protected:
    // The working folder and the program arguments are saved before they are changed, because
    // TearDown puts both back.
    void SetUp() override {
        savedDirectory_ = fs::current_path();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/skarn-keys-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        // The tests name their files by relative paths, so from here on "Keybindings.txt" means
        // the one in the temporary folder.
        fs::current_path(directory_);
        savedArgs_ = programArgs;
        programArgs = {"Noargs"};
        resetState();
    }
    // The process leaves the temporary folder before the folder is deleted, so that the next test
    // starts from a directory that still exists.
    void TearDown() override {
        fs::current_path(savedDirectory_);
        fs::remove_all(directory_);
        programArgs = savedArgs_;
        resetState();
    }
    // Static and callable at any time, so tests that loop over cases can also use it between two
    // cases. It leaves the table unbound and the screen and key queue fresh.
    static void resetState() {
        player = Player{};
        messageLog = MessageLog{};
        memterm::reset();
        std::memset(keyBindings, 0, sizeof keyBindings);
        quickMoveDelay = 0;
        commandCode = 0;
        runStallCount = 0;
        // A fresh Floor is wall all over, which the confusion and stagger tests rely on: they open
        // only the cells they need.
        dungeon[0] = Floor{};
        rng.seed(1);
        // With no value here the game-group rule is off, and the next call drops any injected
        // accounts. Both outlive a test otherwise and would change how later tests judge a
        // player's own file.
        judgeOwnKeyBindingsAsGameGroupPlayer(std::nullopt);
        injectOrdersRuleAccounts(std::nullopt);
    }
    // Creates the parent folders as needed and writes the bytes unchanged, so CRLF line ends and
    // bytes such as 0xBD reach the loader as given. An existing file is only truncated and keeps
    // its owner, mode and ACL. The stream closes on return, so a load right after this sees the
    // whole content.
    static void writeFile(const fs::path& path, const std::string& bytes) {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

private:
    fs::path savedDirectory_;
    fs::path directory_;
    // Holds bare pointers, as programArgs does, so the strings a test puts into programArgs must
    // live as long as the code under test may read them.
    std::vector<const char*> savedArgs_;
};

// ---- the loader ----

using KeyBindingsLoaderTest = KeyBindingsTest;

// Shows the codes from..to, both ends included, as one string with '_' for an unbound code. After
// the file "30 a b", bindingsOf(0, 11) is "ab" followed by ten underscores.
std::string bindingsOf(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += keyBindings[i] ? static_cast<char>(keyBindings[i]) : '_';
    return s;
}

// Each case splits its expectation at the gap in the codes: with all 34 symbols, 'a' to 'l' fill
// codes 0 to 11 and the other 22, 'm' to 'H', fill 14 to 35. The 'I' after them must leave no
// trace. The delay must also survive being glued to a symbol ("-5x" gives -5 and 'x') and must be
// held at INT_MAX when the number is too large for an int.
TEST_F(KeyBindingsLoaderTest, GoodFilesBindTheirSymbolsInOrder) {
    const std::string allSymbols = "abcdefghijklmnopqrstuvwxyzABCDEFGH";
    struct Case {
        const char* name;
        std::string file;
        int delay;
        std::string codes0to11;
        std::string codes14to35;
    } cases[] = {
        {"all 34 symbols, a 35th ignored", "30\n" + allSymbols + " I\n", 30, "abcdefghijkl",
         "mnopqrstuvwxyzABCDEFGH"},
        {"comments after the delay", "25 # the delay\na # rest\n# a line of its own with # inside\nb\n", 25,
         "ab__________", std::string(22, '_')},
        {"a comment longer than 10000 characters", "7\n#" + std::string(20000, 'z') + "\nq\n", 7,
         "q___________", std::string(22, '_')},
        {"CRLF line ends", "40\r\na\r\nb\r\nc\r\n", 40, "abc_________", std::string(22, '_')},
        {"ends with the end marker", "30 a b \xBD", 30, "ab__________", std::string(22, '_')},
        {"short file", "30 a b\n", 30, "ab__________", std::string(22, '_')},
        {"delay glued to a symbol", "-5x", -5, "x___________", std::string(22, '_')},
        {"huge delay stays an int", "99999999999 a", INT_MAX, "a___________", std::string(22, '_')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a short file could pass, or fail, on symbols left in the table by the case
        // before it.
        resetState();
        writeFile("Keybindings.txt", c.file);
        loadKeyBindings();
        EXPECT_EQ(quickMoveDelay, c.delay);
        EXPECT_EQ(bindingsOf(0, 11), c.codes0to11);
        // These two commands take no symbol from the file, so they must stay unbound even when all
        // 34 symbols are given.
        EXPECT_EQ(keyBindings[NoCommand], 0);
        EXPECT_EQ(keyBindings[Idle], 0);
        EXPECT_EQ(bindingsOf(14, 35), c.codes14to35);
        EXPECT_EQ(bindingsOf(36, 39), "____");
        EXPECT_EQ(player.dotKeyBound, 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }
}

// The dot is the 13th symbol here, position 12, so it goes to code 14, which is PickUp. An unbound
// dot means rest; once bound, dotKeyBound must be set so that readCommand gives the bound command
// instead.
TEST_F(KeyBindingsLoaderTest, BindingTheDotTakesAwayItsRestMeaning) {
    writeFile("Keybindings.txt", "30 5 X 8 2 4 6 7 9 1 3 < > .\n");
    loadKeyBindings();
    EXPECT_EQ(keyBindings[PickUp], '.');
    EXPECT_EQ(player.dotKeyBound, 1);

    memterm::pushKey('.');
    EXPECT_EQ(readCommand(), 1);
    EXPECT_EQ(commandCode, PickUp);
}

// A printable symbol given twice ends the game, but the byte 1 given twice loads into both Rest
// and Quit. The byte 0xE4 is stored as it is, yet pressing key 0xE4 gives no command, so
// readCommand must not match a key merely because it equals the stored byte.
TEST_F(KeyBindingsLoaderTest, SymbolsOutsideThePrintableRangeMayRepeatButHighOnesNeverMatch) {
    writeFile("Keybindings.txt", "30 \x01 \x01 \xE4\n");
    loadKeyBindings();
    EXPECT_EQ(keyBindings[Rest], 1);
    EXPECT_EQ(keyBindings[Quit], 1);
    EXPECT_EQ(keyBindings[MoveNorth], 0xE4);
    memterm::pushKey(0xE4);
    EXPECT_EQ(readCommand(), 0);
    EXPECT_EQ(commandCode, NoCommand);
}

// Loads a copy of the bindings file from the source tree, which ties defaultSymbols and fileSlots
// to it: a change of a symbol or of the order in that file has to be made here too.
TEST_F(KeyBindingsLoaderTest, TheDefaultFileLoads) {
    std::ifstream in(fs::path(SKARN_SOURCE_DIR) / "data" / "Keybindings.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream content;
    content << in.rdbuf();
    writeFile("Keybindings.txt", content.str());
    loadKeyBindings();
    EXPECT_EQ(quickMoveDelay, 30);
    for (int i = 0; i < 34; ++i) EXPECT_EQ(keyBindings[fileSlots[i]], defaultSymbols[i]) << "code " << fileSlots[i];
    EXPECT_EQ(player.dotKeyBound, 0);
}

// Three loads in a row: with no file of his own the named player gets the common one, once his own
// exists it wins, and without "-name" the common one serves again although his own is still there.
TEST_F(KeyBindingsLoaderTest, NamedPlayerUsesHisOwnFileFirst) {
    programArgs = {"-name", "Bob"};
    writeFile("Keybindings.txt", "30 r\n");
    loadKeyBindings();
    EXPECT_EQ(keyBindings[Rest], 'r');

    writeFile("Data/Bob/Keybindings.txt", "10 q\n");
    loadKeyBindings();
    EXPECT_EQ(keyBindings[Rest], 'q');
    EXPECT_EQ(quickMoveDelay, 10);

    // Outside the named-player mode the player's folder is not looked at.
    programArgs = {"Noargs"};
    loadKeyBindings();
    EXPECT_EQ(keyBindings[Rest], 'r');
}

// ---- a named player's own file in a game-group install ----

// The player playing, and a stranger sharing the install with him: a user
// the system knows (daemon, on every system).
constexpr uid_t Playing = 1000;
// Must be a user the system can name, because the expected messages contain his login name. The
// player's own uid needs no such entry, since the tests that need his accounts inject them.
constexpr uid_t Stranger = 1;

// The users and groups of a system that gives each user a private group:
// anna (the one playing) and carl have theirs, root's is 0, and both of
// them are in staff.
constexpr gid_t AnnasGroup = 5000;
constexpr uid_t Carl = 5001;
constexpr gid_t CarlsGroup = 5001;
constexpr gid_t Staff = 5050;
constexpr gid_t AnnaNamedSetGroupIdGroup = 5060;  // "anna" too, nobody's primary
constexpr gid_t UnknownGroup = 5999;
// The cases below change this by position: groups[0] is anna's private group and users[2] is carl.
// Reordering the lists would make those cases test something else without failing to compile.
OrdersRuleAccounts privateGroupAccounts() {
    OrdersRuleAccounts accounts;
    accounts.users = {{"anna", Playing, AnnasGroup}, {"root", 0, 0}, {"carl", Carl, CarlsGroup}};
    accounts.groups = {{"anna", AnnasGroup, {}},
                       {"root", 0, {}},
                       {"carl", CarlsGroup, {}},
                       {"staff", Staff, {"anna", "carl"}},
                       {"anna", AnnaNamedSetGroupIdGroup, {}}};
    return accounts;
}

// The strings below are built from one another when the program starts, and within one source file
// that happens from top to bottom, so each must stay after the ones it uses.
const std::string passedOverPath = "Data/Anna/Keybindings.txt";
const std::string commonUsed = ": the common ones are used.";
const std::string openToOthers = passedOverPath + " may be changed by others" + commonUsed;
const std::string lookItOver = "To use it, look it over, then chmod go-w it.";
const std::string replaceIt = "To use your own, replace it with a file of yours that only you may change.";

// Gives the file an ACL that lets a stranger change it; false where the
// file system here keeps no ACLs.
bool letStrangerIn(const std::string& path) {
    const std::vector<std::uint8_t> acl = aclLettingIn(Stranger);
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0) return true;
    // Only a file system without ACL support is accepted as a reason to skip the case. Another
    // error fails the test, and false is still returned so that the case does not go on without
    // its ACL.
    EXPECT_EQ(errno, ENOTSUP) << std::strerror(errno);
    return false;
}

// Another user's bindings file, or one that others may change, gives the
// player's game no orders where the game runs for a game group: the common
// file serves, after a line that names the file and why, one that says what
// would make it read, and a key. His own and root's, that nobody else may
// change, are read, and so are they where only the owner's private group
// may (of his name, his primary group, nobody else's); so is any file
// outside a game-group install, as before.
TEST_F(KeyBindingsLoaderTest, AGameGroupPlayersOwnFileServesOnlyWhereItIsHisOrRootsAndClosedToOthers) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another owner can be made by root only";
    const passwd* stranger = ::getpwuid(Stranger);
    ASSERT_NE(stranger, nullptr);
    // Copied into a string at once, since getpwuid may hand out a static buffer that later lookups
    // overwrite.
    const std::string strangers = stranger->pw_name;
    const uid_t unknown = userTheSystemDoesNotKnow();
    const std::string& path = passedOverPath;
    // Changes a fresh set of accounts for one case, so no case sees what another one altered.
    const auto withAccounts = [](const std::function<void(OrdersRuleAccounts&)>& change) {
        OrdersRuleAccounts accounts = privateGroupAccounts();
        change(accounts);
        return accounts;
    };
    // One file's owner, group and mode, and the expected outcome. The modes tell who may write:
    // 0644 the owner alone, 0664 also the group, 0646 the owner and everybody else but not the
    // group, 0666 all of them. The advice depends on the owner: chmod helps with the player's own
    // file, while one of root's or of another player has to be replaced.
    struct Case {
        const char* what;
        bool gameGroup;
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::string passedOver;  // empty: the player's own file is read
        std::string advice;
        OrdersRuleAccounts accounts = privateGroupAccounts();
        bool acl = false;  // an ACL lets the stranger change it too
    } cases[] = {
        {"his own", true, Playing, AnnasGroup, 0644, "", ""},
        {"his own, closed to everyone else", true, Playing, AnnasGroup, 0600, "", ""},
        {"root's", true, 0, 0, 0644, "", ""},
        {"his own, his private group may change it", true, Playing, AnnasGroup, 0664, "", ""},
        {"his own, his private group listing him may change it", true, Playing, AnnasGroup, 0664, "", "",
         withAccounts([](OrdersRuleAccounts& a) { a.groups[0].members = {"anna"}; })},
        {"root's, root's private group may change it", true, 0, 0, 0664, "", ""},
        {"another player's", true, Stranger, AnnasGroup, 0644,
         path + " is " + strangers + "'s, not yours" + commonUsed, replaceIt},
        {"another player's, closed to everyone else", true, Stranger, AnnasGroup, 0600,
         path + " is " + strangers + "'s, not yours" + commonUsed, replaceIt},
        {"of a user the system does not know", true, unknown, AnnasGroup, 0644,
         path + " is user " + std::to_string(unknown) + "'s, not yours" + commonUsed, replaceIt},
        {"his own, a group with others may change it", true, Playing, Staff, 0664, openToOthers, lookItOver},
        {"his own, his private group with another member may change it", true, Playing, AnnasGroup, 0664,
         openToOthers, lookItOver,
         withAccounts([](OrdersRuleAccounts& a) { a.groups[0].members = {"anna", "carl"}; })},
        {"his own, his group is another user's primary one too", true, Playing, AnnasGroup, 0664, openToOthers,
         lookItOver, withAccounts([](OrdersRuleAccounts& a) { a.users[2].primaryGroup = AnnasGroup; })},
        {"his own, the users cannot all be read", true, Playing, AnnasGroup, 0664, openToOthers, lookItOver,
         withAccounts([](OrdersRuleAccounts& a) { a.usersUnreadable = true; })},
        {"his own, a group of his name, not his primary one", true, Playing, AnnaNamedSetGroupIdGroup, 0664,
         openToOthers, lookItOver},
        {"his own, his primary group of another name may change it", true, Playing, AnnasGroup, 0664, openToOthers,
         lookItOver, withAccounts([](OrdersRuleAccounts& a) { a.groups[0].name = "users"; })},
        {"his own, another user's private group may change it", true, Playing, CarlsGroup, 0664, openToOthers,
         lookItOver},
        {"his own, a group the system does not know may change it", true, Playing, UnknownGroup, 0664,
         openToOthers, lookItOver},
        {"his own, his private group and an ACL's user may change it", true, Playing, AnnasGroup, 0664,
         openToOthers, lookItOver, privateGroupAccounts(), true},
        {"his own, everybody may change it", true, Playing, AnnasGroup, 0646, openToOthers, lookItOver},
        {"his own, his private group and everybody may change it", true, Playing, AnnasGroup, 0666, openToOthers,
         lookItOver},
        {"root's, everybody may change it", true, 0, 0, 0666, openToOthers, replaceIt},
        {"root's, a group with others may change it", true, 0, Staff, 0664, openToOthers, replaceIt},
        {"another player's, outside a game-group install", false, Stranger, Staff, 0666, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memterm::reset();
        programArgs = {"-name", "Anna"};
        writeFile("Keybindings.txt", "30 r\n");
        // The file is made anew for each case, because rewriting it would keep the ACL that an
        // earlier case may have set.
        fs::remove(path);
        writeFile(path, "10 q\n");
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
        // Sets the mode explicitly, since a newly created file gets one that depends on the umask
        // of whoever runs the tests.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        // The ACL comes after the chmod, because a chmod on a file that has an ACL also changes
        // the ACL's mask and could take the stranger's access away again. Where ACLs are not
        // supported the case is skipped before any rule is switched on, so nothing has to be
        // undone.
        if (c.acl && !letStrangerIn(path)) continue;
        judgeOwnKeyBindingsAsGameGroupPlayer(c.gameGroup ? std::optional<uid_t>(Playing) : std::nullopt);
        injectOrdersRuleAccounts(c.accounts);
        // A key is queued only where the loader should stop to show its lines. In the other cases
        // keysRead must stay 0, which shows that the start was not held up.
        if (!c.passedOver.empty()) memterm::pushKey('k');
        loadKeyBindings();
        // Both overrides are dropped before the checks, so they cannot leak into the next case.
        judgeOwnKeyBindingsAsGameGroupPlayer(std::nullopt);
        injectOrdersRuleAccounts(std::nullopt);
        if (c.passedOver.empty()) {
            EXPECT_EQ(keyBindings[Rest], 'q');
            EXPECT_EQ(quickMoveDelay, 10);
            EXPECT_EQ(memterm::keysRead(), 0u);
            continue;
        }
        EXPECT_EQ(keyBindings[Rest], 'r');
        EXPECT_EQ(quickMoveDelay, 30);
        const std::string next = "Press a key to go on.";
        // A row has 80 columns, so a longer advice could not be shown on one row.
        EXPECT_LE(c.advice.size(), 80u);
        EXPECT_TRUE(memterm::printed(c.passedOver, centredColumn(c.passedOver), 20, Red)) << memterm::screenText();
        EXPECT_TRUE(memterm::printed(c.advice, centredColumn(c.advice), 21, Red)) << memterm::screenText();
        EXPECT_TRUE(memterm::printed(next, centredColumn(next), 22, Red));
        EXPECT_EQ(memterm::keysRead(), 1u);
        // The start goes on with the rows given back.
        for (int row = 20; row <= 22; ++row) EXPECT_EQ(memterm::rowText(row), std::string(80, ' ')) << row;
    }
}

// A user whose group, as the system's own files /etc/passwd and /etc/group
// tell, is his private one: of his name, his primary group, with no other
// member and nobody else's primary. Nothing where there is none.
struct FileUser {
    std::string name;
    uid_t uid;
    gid_t gid;
};
// Splits each line of a colon-separated file into its fields, with one inner list per line.
// getline gives no field after a final colon, so an empty one is added there: "staff:x:50:"
// becomes four fields with the last one empty. Without it a group with no members would have three
// fields and never pass the size check below.
std::vector<std::vector<std::string>> colonFields(const char* path) {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ':');) fields.push_back(field);
        if (line.ends_with(':')) fields.emplace_back();
        lines.push_back(fields);
    }
    return lines;
}
// Takes the first user that fits, working straight from the two files so that the expectation does
// not come from the code under test. For example "ann:x:1000:1000:..." fits with the group line
// "ann:x:1000:", unless another user also has 1000 as his primary group.
std::optional<FileUser> userWithPrivateGroupInSystemFiles() {
    const auto users = colonFields("/etc/passwd");
    const auto groups = colonFields("/etc/group");
    for (const auto& user : users) {
        if (user.size() < 4 || user[0] == "root") continue;
        const std::string& gid = user[3];
        // The count includes the user himself, so exactly one match means that nobody else has
        // this group as his primary one.
        const bool shared = std::count_if(users.begin(), users.end(), [&](const auto& other) {
                                return other.size() >= 4 && other[3] == gid;
                            }) != 1;
        const bool own = std::any_of(groups.begin(), groups.end(), [&](const auto& group) {
            // A group that lists only its own user counts as private too. The size is checked
            // first, so the fields are not read on a shorter line.
            const bool alone = group.size() == 4 && (group[3].empty() || group[3] == user[0]);
            return alone && group[0] == user[0] && group[2] == gid;
        });
        if (!shared && own) {
            return FileUser{user[0], static_cast<uid_t>(std::stoul(user[2])), static_cast<gid_t>(std::stoul(gid))};
        }
    }
    return std::nullopt;
}

// The private group is told from the system's own users and groups, the
// whole list of users read to its end.
TEST_F(KeyBindingsLoaderTest, ThePrivateGroupIsToldFromTheSystemsAccounts) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another owner can be made by root only";
    const std::optional<FileUser> user = userWithPrivateGroupInSystemFiles();
    if (!user) GTEST_SKIP() << "no user here has a private group";
    SCOPED_TRACE(user->name);
    programArgs = {"-name", "Anna"};
    writeFile("Keybindings.txt", "30 r\n");
    writeFile(passedOverPath, "10 q\n");
    ASSERT_EQ(::chmod(passedOverPath.c_str(), 0664), 0);
    // Only the player's uid is set and no accounts are injected, so the rule has to consult the
    // system's own users and groups.
    judgeOwnKeyBindingsAsGameGroupPlayer(user->uid);
    ASSERT_EQ(::chown(passedOverPath.c_str(), user->uid, user->gid), 0);
    loadKeyBindings();
    EXPECT_EQ(keyBindings[Rest], 'q');
    EXPECT_EQ(memterm::keysRead(), 0u);

    // A group the system does not know is nobody's private one.
    gid_t unknown = 60000;
    while (::getgrgid(unknown) != nullptr) ++unknown;
    ASSERT_EQ(::chown(passedOverPath.c_str(), user->uid, unknown), 0);
    // The owner and the mode 0664 are still the same, so the group alone makes the difference: the
    // file read without a pause a moment ago is now passed over, and that takes a key.
    memterm::pushKey('k');
    loadKeyBindings();
    EXPECT_EQ(keyBindings[Rest], 'r');
    EXPECT_TRUE(memterm::printed(openToOthers, centredColumn(openToOthers), 20, Red)) << memterm::screenText();
}

// The line keeps to a row whatever the length of the player's name: the
// front of the path gives way, never the file's name nor its owner.
TEST_F(KeyBindingsLoaderTest, TheLineThatPassesAnotherPlayersFileOverFitsARow) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another owner can be made by root only";
    const std::string name = "Hallvard-the-Unwilling-of-the-Northern-Slopes";
    const std::string path = "Data/" + name + "/Keybindings.txt";
    programArgs = {"-name", name.c_str()};
    writeFile("Keybindings.txt", "30 r\n");
    writeFile(path, "10 q\n");
    // A group of -1 leaves the group as it is, so only the owner changes.
    ASSERT_EQ(::chown(path.c_str(), Stranger, -1), 0);
    judgeOwnKeyBindingsAsGameGroupPlayer(Playing);
    memterm::pushKey('k');
    loadKeyBindings();
    judgeOwnKeyBindingsAsGameGroupPlayer(std::nullopt);
    const std::string rest = "/Keybindings.txt is " + std::string(::getpwuid(Stranger)->pw_name) +
                             "'s, not yours: the common ones are used.";
    const std::vector<memterm::Print>& prints = memterm::printLog();
    // The line is looked up by its row in the print log, since its exact text depends on where the
    // path was cut. Its start, length and end are then checked separately.
    const auto line =
        std::find_if(prints.begin(), prints.end(), [](const memterm::Print& print) { return print.y == 20; });
    ASSERT_NE(line, prints.end());
    EXPECT_EQ(line->x, 0);
    EXPECT_EQ(line->text.size(), 80u) << line->text;
    EXPECT_EQ(line->text.substr(0, 3), "...");
    EXPECT_EQ(line->text.substr(line->text.size() - rest.size()), rest);
    EXPECT_EQ(keyBindings[Rest], 'r');
}

// Where the game runs for a game group, anything at the name of the
// player's own bindings that is no plain file (a link, to a file or
// dangling, a FIFO, a socket, a folder), whoever's it is, gives his game no
// orders and does not end its start: the common file serves, after a line
// that names it, one that says what would make his own read, and a key.
TEST_F(KeyBindingsLoaderTest, AGameGroupPlayersOwnBindingsThatAreNoPlainFileArePassedOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another owner can be made by root only";
    const std::string& path = passedOverPath;
    // A valid file for the first link to point at. If the loader followed the link, 'q' would be
    // bound to Rest and the check for 'r' would fail.
    writeFile("good-keys", "10 q\n");
    struct Kind {
        const char* what;
        // Puts one kind of object at the path. It runs after the old one has been removed and the
        // parent folder made, because some of these calls need an existing folder and a free name.
        std::function<void()> plant;
    } kinds[] = {
        {"a symbolic link", [&] { fs::create_symlink(fs::absolute("good-keys"), path); }},
        {"a symbolic link", [&] { fs::create_symlink(fs::absolute("gone"), path); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a socket",
         [&] {
             // Binding the socket creates its entry in the file system, and closing the descriptor
             // leaves that entry behind for the loader to find.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The address starts out all zero and one byte less than its size is copied, so the
             // path always ends in a NUL.
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         }},
        {"a folder", [&] { fs::create_directories(path); }},
    };
    const std::string advice = "To use your own, replace it with a plain file of yours that only you may change.";
    for (const Kind& kind : kinds) {
        // The player himself and root are tried as well, although a plain file of theirs would be
        // read: here the kind of object decides, not the owner.
        for (const uid_t owner : {Playing, Stranger, uid_t{0}}) {
            SCOPED_TRACE(std::string(kind.what) + " of user " + std::to_string(owner));
            memterm::reset();
            programArgs = {"-name", "Anna"};
            writeFile("Keybindings.txt", "30 r\n");
            // Handles each kind left by the round before, a folder included, and removes a link
            // itself without touching its target.
            fs::remove_all(path);
            fs::create_directories(fs::path(path).parent_path());
            kind.plant();
            // lchown changes the link and not what it points to. A plain chown would give away
            // good-keys and would fail on the dangling link.
            ASSERT_EQ(::lchown(path.c_str(), owner, -1), 0);
            judgeOwnKeyBindingsAsGameGroupPlayer(Playing);
            memterm::pushKey('k');
            loadKeyBindings();
            judgeOwnKeyBindingsAsGameGroupPlayer(std::nullopt);
            const std::string line = path + " is " + kind.what + commonUsed;
            EXPECT_EQ(keyBindings[Rest], 'r');
            EXPECT_EQ(quickMoveDelay, 30);
            EXPECT_LE(advice.size(), 80u);
            EXPECT_TRUE(memterm::printed(line, centredColumn(line), 20, Red)) << memterm::screenText();
            EXPECT_TRUE(memterm::printed(advice, centredColumn(advice), 21, Red)) << memterm::screenText();
            EXPECT_EQ(memterm::keysRead(), 1u);
        }
    }
    fs::remove_all(path);
}

// In a death test the child checks the screen as it exits and reports on
// standard error.
struct ScreenText {
    std::string text;
    int x;
    int y;
};
// A global because a handler registered with atexit takes no arguments. It is filled in the child
// just before the handler is registered.
std::vector<ScreenText> expectedAtExit;

// Runs while the child is exiting, after the loader has drawn its last screen. The verdict goes to
// standard error because that is what the parent's EXPECT_EXIT compares; on a mismatch the whole
// screen is printed to help find the difference.
void checkScreenAtExit() {
    bool asExpected = memterm::pendingKeys() == 0;  // the one key was read
    for (const ScreenText& e : expectedAtExit) {
        if (memterm::textAt(e.x, e.y, static_cast<int>(e.text.size())) != e.text) asExpected = false;
        for (int i = 0; i < static_cast<int>(e.text.size()); ++i) {
            if (memterm::colourAt(e.x + i, e.y) != Red) asExpected = false;
        }
    }
    if (asExpected) {
        std::fprintf(stderr, "screen as expected\n");
    } else {
        std::fprintf(stderr, "screen differs, keys left %zu:\n%s", memterm::pendingKeys(), memterm::screenText().c_str());
    }
}

// A file that cannot be used must end the game with exit code 1 after its message has been shown
// and a key read. With "30 c b c b" both symbols collide and 'b' is named, although the second 'c'
// comes first in the file.
TEST_F(KeyBindingsLoaderTest, BadFilesStopTheGameWithTheirScreens) {
    const ScreenText pressAKey{"Press a key to exit.", 28, 5};
    const ScreenText messedUp{"You've messed up your Keybindings.txt!", 21, 20};
    const std::vector<ScreenText> collision = {
        {"You can't bind one symbol to two or more commands.", 15, 20},
        {"Please edit your Keybindings.txt and restart the game.", 13, 21},
        {"is the colliding symbol.", 23, 22},
        pressAKey,
    };
    // Adds the symbol itself to the shared collision screen, expected at column 0 of the row that
    // holds "is the colliding symbol."
    auto collidingOn = [&](char symbol) {
        std::vector<ScreenText> texts = collision;
        texts.push_back({std::string(1, symbol), 0, 22});
        return texts;
    };
    // In the case with a symbol after the end marker the literal is split in two, because 'b' is a
    // hexadecimal digit and would otherwise be read as part of the escape.
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file at all
        std::vector<ScreenText> screen;
    } cases[] = {
        {"missing file", nullptr, {{"You don't have the Keybindings.txt file!", 20, 20}, pressAKey}},
        {"line end after the end marker", "30 a b \xBD\n", {messedUp, pressAKey}},
        {"symbol after the end marker", "30 a \xBD" "b", {messedUp, pressAKey}},
        {"no delay number", "a b c\n", {messedUp, pressAKey}},
        {"comment before the delay", "# delay first\n30 a\n", {messedUp, pressAKey}},
        {"empty file", "", {messedUp, pressAKey}},
        {"one symbol bound twice", "30 a b a\n", collidingOn('a')},
        {"two collisions name the lower symbol", "30 c b c b\n", collidingOn('b')},
        {"last symbol of a short file colliding", "30 a b c d c\n", collidingOn('c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) writeFile("Keybindings.txt", c.file);
        else fs::remove("Keybindings.txt");
        // The block runs in a child process, so the exit, the handler and the queued key do not
        // touch this one. Both the exit code and the handler's line must match, hence a wrong
        // screen fails the test even when the code is right.
        EXPECT_EXIT(
            {
                expectedAtExit = c.screen;
                std::atexit(checkScreenAtExit);
                memterm::pushKey('k');
                loadKeyBindings();
            },
            ::testing::ExitedWithCode(1), "screen as expected");
    }
}

// ---- reading commands ----

class ReadCommandTest : public KeyBindingsTest {
protected:
    // The base part has to run first, because its reset clears the table and the player that are
    // set up here.
    void SetUp() override {
        KeyBindingsTest::SetUp();
        bindSymbols(defaultSymbols);
        player.x = 10;
        player.y = 10;
        player.floorIndex = 0;
    }
    // Opens the floor around the player.
    static void openAround(int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) dungeon[0].at(x + dx, y + dy).glyph = '.';
        }
    }
};

// Special keys have codes above 255, which is why the key is an int. keypadDigit is expected as a
// character, '7' and not 7. It and runStallCount start with leftover values, so the checks show
// that each read resets them, even one that yields no command.
TEST_F(ReadCommandTest, KeysBecomeCommands) {
    struct Case {
        const char* name;
        int key;
        int code;
        int keypadDigit;
    } cases[] = {
        {"arrow up", keys::Up, MoveNorth, 0},
        {"arrow down", keys::Down, MoveSouth, 0},
        {"arrow left", keys::Left, MoveWest, 0},
        {"arrow right", keys::Right, MoveEast, 0},
        {"rest key", '5', Rest, 0},
        {"unbound dot rests", '.', Rest, 0},
        {"quit", 'X', Quit, 0},
        {"north-east", '9', MoveNorthEast, 0},
        {"south-west", '1', MoveSouthWest, 0},
        {"ascend", '<', Ascend, 0},
        {"descend", '>', Descend, 0},
        {"pick up", 'g', PickUp, 0},
        {"help", '?', Help, 0},
        {"last in the file", 'T', ChangeTarget, 0},
        {"keypad upper left", 449, QuickMove, '7'},
        {"keypad up", 450, QuickMove, '8'},
        {"keypad upper right", 451, QuickMove, '9'},
        {"keypad left", 452, QuickMove, '4'},
        {"keypad centre", 453, QuickMove, '5'},
        {"keypad right", 454, QuickMove, '6'},
        {"keypad lower left", 455, QuickMove, '1'},
        {"keypad down", 456, QuickMove, '2'},
        {"keypad lower right", 457, QuickMove, '3'},
        {"keypad upper left, NumLock off", keys::A1, QuickMove, '7'},
        {"keypad upper right, NumLock off", keys::A3, QuickMove, '9'},
        {"keypad centre, NumLock off", keys::B2, QuickMove, '5'},
        {"keypad lower left, NumLock off", keys::C1, QuickMove, '1'},
        {"keypad lower right, NumLock off", keys::C3, QuickMove, '3'},
        {"keypad upper left on an xterm", keys::Home, QuickMove, '7'},
        {"keypad upper right on an xterm", keys::PreviousPage, QuickMove, '9'},
        {"keypad lower left on an xterm", keys::End, QuickMove, '1'},
        {"keypad lower right on an xterm", keys::NextPage, QuickMove, '3'},
        {"unbound letter", 'Z', NoCommand, 0},
        {"unbound z", 'z', NoCommand, 0},
        {"key code 0", 0, NoCommand, 0},
        {"function key", 265, NoCommand, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.keypadDigit = '4';  // left over from an earlier quick move
        runStallCount = 3;
        memterm::pushKey(c.key);
        EXPECT_EQ(readCommand(), c.code == NoCommand ? 0 : 1);
        EXPECT_EQ(commandCode, c.code);
        EXPECT_EQ(player.keypadDigit, c.keypadDigit);
        EXPECT_EQ(runStallCount, 0);
        EXPECT_EQ(messageLog.lineUsed[0], false);
    }
}

// Key 0 is the telling case: every entry of the empty table is 0 too, so a plain comparison would
// take it for a command. The arrows and the dot do not depend on the table.
TEST_F(ReadCommandTest, UnboundEntriesNeverMatchButArrowsAndDotStillWork) {
    bindSymbols("");  // nothing bound at all
    struct Case {
        int key;
        int code;
    } cases[] = {{keys::Up, MoveNorth}, {keys::Left, MoveWest}, {'.', Rest}, {0, NoCommand}, {'8', NoCommand}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        memterm::pushKey(c.key);
        readCommand();
        EXPECT_EQ(commandCode, c.code);
    }
}

// A keypad key counts as its digit, and that digit has to be bound. Key 450 stands for '8', which
// these vi bindings give to no command, so there is no quick move and keypadDigit stays 0.
TEST_F(ReadCommandTest, KeypadKeysNeedTheirDigitsBound) {
    bindSymbols(".Xkjhlyubn<>");  // vi keys: no digit is bound
    for (int key : {450, keys::A1, keys::B2, keys::NextPage}) {
        SCOPED_TRACE(key);
        memterm::pushKey(key);
        EXPECT_EQ(readCommand(), 0);
        EXPECT_EQ(commandCode, NoCommand);
        EXPECT_EQ(player.keypadDigit, 0);
    }
}

// Both commands get the byte 1, which the loader lets a file repeat, so the order in which
// readCommand compares them decides the result.
TEST_F(ReadCommandTest, DescendIsMatchedBeforeAscend) {
    keyBindings[Ascend] = 1;
    keyBindings[Descend] = 1;
    memterm::pushKey(1);
    readCommand();
    EXPECT_EQ(commandCode, Descend);
}

TEST_F(ReadCommandTest, DeleteDoesNothingWithoutTheAccessibilityMarker) {
    memterm::pushKey(keys::Delete);
    memterm::pushKey('g');
    EXPECT_EQ(readCommand(), 0);
    EXPECT_EQ(commandCode, NoCommand);
    EXPECT_EQ(memterm::pendingKeys(), 1u);  // the next key is left for the next read
}

// The marker is a file in the working folder, and an empty one is enough. With no second key
// queued the terminal throws at the wait, which lets the test see the parked cursor at column 0,
// row 24. In the second half the extra key ends the wait and the cursor goes back to the player at
// 10, 10.
TEST_F(ReadCommandTest, DeleteParksTheCursorWithTheAccessibilityMarker) {
    writeFile("sokeille.txt", "");
    memterm::pushKey(keys::Delete);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(readCommand(), std::runtime_error);  // stopped at the key wait
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(memterm::cursorX(), 0);
    EXPECT_EQ(memterm::cursorY(), 24);

    memterm::pushKey(keys::Delete);
    memterm::pushKey('g');  // dropped
    EXPECT_EQ(readCommand(), 0);
    EXPECT_EQ(commandCode, NoCommand);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(memterm::cursorX(), 10);
    EXPECT_EQ(memterm::cursorY(), 10);
}

// With walls on all sides a stagger can only end in a rest, so '8' and the right arrow give Rest
// here instead of a move. Commands that are no single step, such as PickUp or QuickMove, come
// through unchanged and leave no message.
TEST_F(ReadCommandTest, ConfusionStaggersRestAndMovesOnly) {
    player.confusionTurns = 3;  // walls all around: only a rest is possible
    struct Case {
        int key;
        int code;
        bool staggers;
    } cases[] = {
        {'5', Rest, true}, {'.', Rest, true}, {'8', Rest, true}, {keys::Right, Rest, true},
        {'g', PickUp, false}, {'<', Ascend, false}, {450, QuickMove, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        messageLog = MessageLog{};
        memterm::pushKey(c.key);
        EXPECT_EQ(readCommand(), 1);
        EXPECT_EQ(commandCode, c.code);
        EXPECT_EQ(messageLog.lines[0], c.staggers ? "@CYou stagger. " : "");
    }
}

// Predicts the result with a second generator on the same seed, then compares both the command and
// the generator states. In the layout "one diagonal" only draw 0, the rest, and draw 8,
// south-west, can end the loop; other draws hit a wall and are repeated.
TEST_F(ReadCommandTest, StaggerDrawsUntilTheChosenCellIsNoWall) {
    // What each draw of the stagger means: a command and its cell.
    struct DrawMeaning {
        int code;
        int dx;
        int dy;
    };
    // The index is the number drawn, 0 to 8, so the order of the entries is part of what is
    // tested.
    const DrawMeaning meaning[9] = {{Rest, 0, 0},          {MoveEast, 1, 0},      {MoveSouth, 0, 1},
                                    {MoveWest, -1, 0},     {MoveNorth, 0, -1},    {MoveSouthEast, 1, 1},
                                    {MoveNorthWest, -1, -1}, {MoveNorthEast, 1, -1}, {MoveSouthWest, -1, 1}};
    struct Layout {
        const char* name;
        std::vector<std::pair<int, int>> open;  // open neighbours
    } layouts[] = {
        {"walls all around", {}},
        {"open room", {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
        {"corridor east-west", {{-1, 0}, {1, 0}}},
        {"one diagonal", {{-1, 1}}},
    };
    for (const Layout& layout : layouts) {
        for (std::uint32_t seed : {1u, 2u, 3u, 42u, 1000u}) {
            SCOPED_TRACE(std::string(layout.name) + ", seed " + std::to_string(seed));
            dungeon[0] = Floor{};
            for (auto [dx, dy] : layout.open) dungeon[0].at(10 + dx, 10 + dy).glyph = '.';
            dungeon[0].at(10, 10).glyph = '@';
            // An iceblock or a monster's glyph does not stop the stagger.
            if (!layout.open.empty()) dungeon[0].at(10 + layout.open[0].first, 10 + layout.open[0].second).glyph = '0';

            rng.seed(seed);
            // Must start from the same seed as rng, or the two sequences would have nothing in
            // common.
            RandomGenerator script(seed);
            int expected = -1;
            while (expected < 0) {
                const DrawMeaning& m = meaning[script.below(9)];
                // A rest is accepted whatever the surroundings, so the loop can end even with
                // walls all around.
                if (m.code == Rest || dungeon[0].at(10 + m.dx, 10 + m.dy).glyph != '#') expected = m.code;
            }
            messageLog = MessageLog{};
            EXPECT_EQ(player.stagger(), expected);
            EXPECT_EQ(messageLog.lines[0], "@CYou stagger. ");
            // Equal states mean that stagger used exactly as many draws as the prediction. An
            // extra or missing draw would shift each later random result, even where the command
            // happens to agree.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(rng.state[i], script.state[i]) << "draws used differ";
        }
    }
}

// ---- the direction prompt ----

using PromptDirectionTest = ReadCommandTest;

// The row is filled with 'x' first, so the check fails if anything is left beside the prompt. The
// prompt is 39 characters long, which makes column 38 its last and leaves 41 blanks.
TEST_F(PromptDirectionTest, ShowsThePromptOnAClearedRow) {
    printTextAt(std::string(80, 'x'), 0, 21, White);
    memterm::pushKey('6');
    EXPECT_EQ(promptDirection(), '6');
    const std::string prompt = "Select a numpad or arrow key direction.";
    EXPECT_EQ(memterm::rowText(21), prompt + std::string(80 - prompt.size(), ' '));
    EXPECT_EQ(memterm::colourAt(0, 21), LightCyan);
    EXPECT_EQ(memterm::colourAt(38, 21), LightCyan);
}

// Answers are digit characters laid out as on a keypad, so 'y', bound to north-west, gives '7'. A
// digit that is not bound stands for itself. In the last case '0', the bound quit key and the
// other keys are read and dropped until '9' answers, and the empty queue shows that they were all
// consumed.
TEST_F(PromptDirectionTest, KeysGiveKeypadDigits) {
    bindSymbols("sXkjhlyubn");  // rest on 's', vi keys for the moves
    struct Case {
        const char* name;
        std::vector<int> keys;
        char answer;
    } cases[] = {
        {"arrow up", {keys::Up}, '8'},
        {"arrow down", {keys::Down}, '2'},
        {"arrow left", {keys::Left}, '4'},
        {"arrow right", {keys::Right}, '6'},
        {"unbound dot", {'.'}, '5'},
        {"rest key", {'s'}, '5'},
        {"north", {'k'}, '8'},
        {"south", {'j'}, '2'},
        {"west", {'h'}, '4'},
        {"east", {'l'}, '6'},
        {"north-west", {'y'}, '7'},
        {"north-east", {'u'}, '9'},
        {"south-east", {'n'}, '3'},
        {"south-west", {'b'}, '1'},
        {"digit", {'3'}, '3'},
        {"digit five", {'5'}, '5'},
        {"other keys are ignored", {'x', '0', 'X', 'Z', 27, keys::Delete, 0, '9'}, '9'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int key : c.keys) memterm::pushKey(key);
        EXPECT_EQ(promptDirection(), c.answer);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }
}

// '2' is the fifth symbol, which is west, so it answers '4' and not '2'. Then the dot is bound to
// Look: it no longer means '5', so the prompt goes on to '7', which is unbound and counts as a
// digit.
TEST_F(PromptDirectionTest, BoundKeysComeBeforeDigitsAndABoundDotIsNoDirection) {
    bindSymbols("5X842");  // '2' is bound to west
    memterm::pushKey('2');
    EXPECT_EQ(promptDirection(), '4');

    // bindSymbols does not set this flag as the loader does, so it is set by hand together with
    // the binding.
    player.dotKeyBound = 1;
    keyBindings[Look] = '.';
    memterm::pushKeys(".7");
    EXPECT_EQ(promptDirection(), '7');
}

// '@' and '[' are the neighbours of 'A' and 'Z' and catch a range that is one too wide. The key
// 256 + 'W' has the same low byte as 'W', so it would change if the key were cut down to a char
// first.
TEST(LowerCaseKey, LettersOnlyAndNeverASpecialKey) {
    const struct {
        int key;
        int lower;
    } cases[] = {
        {'W', 'w'},           {'w', 'w'},         {'Z', 'z'},
        {'@', '@'},           {'[', '['},         {'5', '5'},
        {27, 27},             {255, 255},         {keys::Error, keys::Error},
        {keys::Down, keys::Down}, {256 + 'W', 256 + 'W'}, {keys::Resize, keys::Resize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(lowerCaseKey(c.key), c.lower);
    }
}

}  // namespace

// The post-mortem file: its name and folder, its rights, a file that cannot
// be written whole, the whole text of a death and of a victory against
// golden files, and the forms of its sentences.
#include "lifecycle/post_mortem.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "character/skill_table.h"
#include "core/output.h"
#include "dungeon/floor_kinds.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/save_ranges.h"
#include "monsters/monster.h"
#include "tests/lifecycle/end_of_game_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/ordinary_user.h"
#include "world/item_pickers.h"

namespace post_mortem_tests {

class PostMortemTest : public EndOfGameTest {
protected:
    // The text of a death of the fixture's character, in a fresh state of
    // what the test set up.
    static std::string deathText(const char* cause = "He froze to death.") {
        return composePostMortem(player, cause, 0);
    }
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        all.push_back(text.substr(from, end - from));
    all.push_back(text.substr(from));
    return all;
}

// Compares line by line, so that a difference names its line.
void expectGolden(const std::string& text, const std::string& goldenName) {
    const std::string path = std::string(SKARN_SOURCE_DIR) + "/tests/lifecycle/golden/" + goldenName;
    const std::string golden = EndOfGameTest::readFile(path);
    ASSERT_FALSE(golden.empty()) << "missing " << path << "; the text is:\n" << text;
    const std::vector<std::string> want = lines(golden);
    const std::vector<std::string> got = lines(text);
    for (std::size_t i = 0; i < want.size() && i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(text, golden);
}

TEST_F(PostMortemTest, DateStamps) {
    struct Case {
        int day, month, year, hour, minute;
        const char* stamp;
    };
    const Case cases[] = {
        {5, 2, 2011, 9, 7, " (5.Mar.2011 0907)"},
        {12, 10, 2024, 14, 5, " (12.Nov.2024 1405)"},
        {1, 0, 2020, 9, 30, " (1.Jan.2020 0930)"},
        {31, 11, 1999, 0, 0, " (31.Dec.1999 0000)"},
        {9, 6, 2000, 23, 59, " (9.Jul.2000 2359)"},
    };
    for (const Case& c : cases) {
        std::tm moment{};
        moment.tm_mday = c.day;
        moment.tm_mon = c.month;
        moment.tm_year = c.year - 1900;
        moment.tm_hour = c.hour;
        moment.tm_min = c.minute;
        EXPECT_EQ(formatDateStamp(moment), c.stamp);
    }
}

TEST_F(PostMortemTest, PathsAndTheFirstRun) {
    std::string path;
    int firstRun = 5;
    buildPostMortemPath(path, firstRun);
    EXPECT_EQ(path, "Mortems/Tess's post-mortem (5.Mar.2011 0907).txt");
    EXPECT_EQ(firstRun, 0);
    EXPECT_TRUE(std::filesystem::is_directory("Mortems"));
    buildPostMortemPath(path, firstRun);
    EXPECT_EQ(firstRun, -1);

    std::filesystem::remove_all("Mortems");
    programArgs = {"-name", "Tessalonika"};
    std::strcpy(player.name, "Tessaloni");
    firstRun = 5;
    buildPostMortemPath(path, firstRun);
    EXPECT_EQ(path, "Data/Tessalonika/Tessaloni's post-mortem (5.Mar.2011 0907).txt");
    EXPECT_EQ(firstRun, -1);
    EXPECT_FALSE(std::filesystem::exists("Data"));
    EXPECT_FALSE(std::filesystem::exists("Mortems"));
}

// Until a named player has made his folder, his games leave no post-mortem
// and say nothing of it: the folder is his to make, not the game's.
TEST_F(PostMortemTest, ANamedPlayersFolderIsNotCreated) {
    programArgs = {"-name", "Tess"};
    EXPECT_EQ(writePostMortem("He froze to death.", 0), "");
    EXPECT_FALSE(std::filesystem::exists("Data"));
    std::filesystem::create_directory("Data");
    EXPECT_EQ(writePostMortem("He froze to death.", 0), "");
    EXPECT_EQ(filesIn("Data"), std::vector<std::string>{});
    EXPECT_TRUE(memterm::printLog().empty());

    std::filesystem::create_directories("Data/Tess");
    EXPECT_EQ(writePostMortem("He froze to death.", 0), "");
    EXPECT_EQ(filesIn("Data/Tess"), std::vector<std::string>{"Tess's post-mortem (5.Mar.2011 0907).txt"});
}

const char* const StampedName = "Tess's post-mortem (5.Mar.2011 0907).txt";

// Every plain file in the scratch folder and the folders in it, by path.
std::vector<std::string> plainFilesHere() {
    std::vector<std::string> paths;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".", ignored))
        if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored)) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A post-mortem that cannot be written whole is not left behind half
// written, and the game answers why there is none, naming the file as the
// player finds it in the game folder. Each case runs in a child of its own:
// a limit on the size of files, or the rights of an ordinary user, for whom
// the permission bits hold (root ignores them).
TEST_F(PostMortemTest, APostMortemThatCannotBeWrittenWholeIsLeftOutAndSaysWhy) {
    const auto limitFileSize = [] {
        // The game ignores the signal such a write brings, and the write
        // fails instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(3);
    };
    const auto ordinaryUser = [] {
        if (!takeAnOrdinaryUsersRights()) std::_Exit(4);
    };
    const auto nothing = [] {};
    const auto chmodOrFail = [](const char* path, mode_t mode) { ASSERT_EQ(::chmod(path, mode), 0) << path; };
    struct Case {
        const char* what;
        bool named;                             // a game of "-name Tess"
        std::function<void()> makeFolders;      // in the scratch folder, before the game
        std::function<void()> fault;            // in the child, before the write
        std::string said;                       // what writePostMortem answers
    };
    const std::string mortem = std::string("Mortems/") + StampedName;
    const std::string own = std::string("Data/Tess/") + StampedName;
    const std::vector<Case> cases = {
        {"a limit on the size of his files", false, nothing, limitFileSize, fileFailureText("write", mortem, EFBIG)},
        {"a limit on the size of his files, in his own folder", true,
         [] { std::filesystem::create_directories("Data/Tess"); }, limitFileSize,
         fileFailureText("write", own, EFBIG)},
        {"his own folder, which he may not write in", true,
         [&] {
             std::filesystem::create_directories("Data/Tess");
             chmodOrFail("Data/Tess", 0555);
         },
         ordinaryUser, fileFailureText("write", own, EACCES)},
        {"his own folder, a link to a folder", true,
         [] {
             std::filesystem::create_directories("Data/Elsewhere");
             std::filesystem::create_directory_symlink("Elsewhere", "Data/Tess");
         },
         nothing, fileFailureText("write", own, IsASymbolicLink)},
        {"Data, a plain file", true, [] { std::ofstream("Data") << "not a folder"; }, nothing,
         fileFailureText("write", own, ENOTDIR)},
        {"a game folder where Mortems cannot be made", false, [&] { chmodOrFail(".", 0555); }, ordinaryUser,
         fileFailureText("write", mortem, EACCES)},
        {"Mortems, which he may not write in", false,
         [&] {
             std::filesystem::create_directory("Mortems");
             chmodOrFail("Mortems", 0555);
         },
         ordinaryUser, fileFailureText("write", mortem, EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programArgs = c.named ? std::vector<const char*>{"-name", "Tess"} : std::vector<const char*>{"Noargs"};
        // An ordinary user finds his way into the scratch folder, and no
        // further than its permission bits let him.
        chmodOrFail(".", 0755);
        c.makeFolders();
        const std::vector<std::string> filesBefore = plainFilesHere();
        const ChildOutcome outcome = runInChild([&c] {
            c.fault();
            std::fprintf(stderr, "said \"%s\"\n", writePostMortem("He froze to death.", 0).c_str());
        });
        chmodOrFail(".", 0700);
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << " " << outcome.signal;
        EXPECT_EQ(outcome.errors, "said \"" + c.said + "\"\n");
        EXPECT_EQ(plainFilesHere(), filesBefore) << "a post-mortem was left behind";
        for (const char* folder : {"Mortems", "Data/Tess", "Data"}) {
            std::error_code ignored;
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        }
        std::filesystem::remove_all("Mortems");
        std::filesystem::remove_all("Data");
    }
}

// A cut post-mortem is removed only while it is still the file the game
// made: one another player put at its name since (after moving the game's
// aside) stays as it is.
TEST_F(PostMortemTest, OnlyTheFileTheGameMadeIsRemoved) {
    programArgs = {"Noargs"};
    const std::string mortem = std::string("Mortems/") + StampedName;
    const ChildOutcome outcome = runInChild([&mortem] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(3);
        actBeforeCutPostMortemRemoval([&mortem] {
            std::filesystem::rename(mortem, "Mortems/moved aside.txt");
            std::ofstream(mortem) << "another player's";
        });
        (void)writePostMortem("He froze to death.", 0);
    });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << " " << outcome.signal;
    std::ifstream there(mortem);
    std::string bytes;
    std::getline(there, bytes);
    EXPECT_EQ(bytes, "another player's") << "the file at the name was removed";
    std::filesystem::remove_all("Mortems");
}

// A post-mortem in the common folder is for every player to read. In a
// game-group install, where it belongs to the player who died, it gets
// exactly 0644 whatever his umask: no other player may rewrite it. A
// personal install keeps the umask's rights and adds reading for all; a
// named player's post-mortem, in his own folder, keeps his umask's rights.
TEST_F(PostMortemTest, ThePostMortemsRightsFollowTheInstall) {
    struct Case {
        PostMortemInstall install;
        bool named;
        mode_t umask;
        mode_t rights;
    };
    const Case cases[] = {
        {PostMortemInstall::GameGroup, false, 0000, 0644}, {PostMortemInstall::GameGroup, false, 0022, 0644},
        {PostMortemInstall::GameGroup, false, 0077, 0644}, {PostMortemInstall::GameGroup, false, 0002, 0644},
        {PostMortemInstall::Personal, false, 0000, 0666},  {PostMortemInstall::Personal, false, 0022, 0644},
        {PostMortemInstall::Personal, false, 0077, 0644},  {PostMortemInstall::Personal, false, 0002, 0664},
        {PostMortemInstall::GameGroup, true, 0002, 0664},  {PostMortemInstall::GameGroup, true, 0077, 0600},
    };
    std::filesystem::create_directories("Data/Tess");
    const mode_t ownUmask = ::umask(0);
    for (const Case& c : cases) {
        char umaskText[8];
        std::snprintf(umaskText, sizeof umaskText, "%04o", static_cast<unsigned>(c.umask));
        SCOPED_TRACE(std::string(c.install == PostMortemInstall::GameGroup ? "game group" : "personal") +
                     (c.named ? ", named" : "") + ", umask " + umaskText);
        programArgs = c.named ? std::vector<const char*>{"-name", "Tess"} : std::vector<const char*>{"Noargs"};
        fixPostMortemInstall(c.install);
        ::umask(c.umask);
        EXPECT_EQ(writePostMortem("He froze to death.", 0), "");
        const std::string path = std::string(c.named ? "Data/Tess/" : "Mortems/") + StampedName;
        struct stat made {};
        EXPECT_EQ(::stat(path.c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, c.rights) << std::oct << (made.st_mode & 07777);
        std::filesystem::remove(path);
    }
    ::umask(ownUmask);
    fixPostMortemInstall(PostMortemInstall::AsRunning);
}

void addMonster(const char* name, char glyph, int x, int y, int floor) {
    auto* m = new Monster;
    std::strcpy(m->name, name);
    m->x = x;
    m->y = y;
    m->floor = floor;
    m->glyph = glyph;
    m->hitPoints = 3;
    appendMonster(m);
}

void addSage(int x, int y, int floor, bool seen) {
    cSage sage;
    sage.x = x;
    sage.y = y;
    sage.floor = floor;
    sage.seen = seen ? 1 : 0;
    sages.push_back(sage);
}

// The character of the golden death: floor index 12 of a game that reached no
// deeper, with a little of everything the file tells.
void setUpGoldenCharacter() {
    initSkillTable();
    skills[4].known = 1;  // two known skills, listed in table order
    skills[0].known = 1;
    player.floorIndex = 12;
    player.deepestFloorIndex = 12;
    player.turnCount = 4321;
    player.gold = 250;
    player.monstersSlain = 345;
    player.demonSlain[0] = 1;
    player.timesSaved = 2;
    player.experience = 100;
    player.experienceForNextLevel = 400;
    player.piety = 100;
    player.warmth = 3000;
    player.fightingStyle = StyleAggressive;
    player.poisonTurns = 5;
    player.strengthBoost = 3;
    player.goldPaidToSages = 120;
    player.goldPaidToSmiths = 80;
    player.prayersMade = 1;
    player.resurrections = 2;
    player.extraHp = 2;
    player.extraThrownDamage = 1;
    player.oneHandedProficiency = 12;
    player.throwingProficiency = 3;

    // Equipped: a sword with its prefix, a cuirass, a wet shirt, one
    // flintstone to throw and a bow ready for the swap; loose: three
    // firemeads, a potion he never identified and one he did.
    player.mainWeapon = EndOfGameTest::carry("iron broadsword", 1, 44);
    player.carriedItems[player.mainWeapon].prefixOrWetness = PrefixSturdy;
    player.carriedItems[player.mainWeapon].blessState = 1;
    player.chestArmour = EndOfGameTest::carry("leather cuirass", 1, 30);
    player.clothShirt = EndOfGameTest::carry("linen shirt", 1, 15);
    player.carriedItems[player.clothShirt].prefixOrWetness = 120;
    player.carriedItems[player.clothShirt].blessState = -1;
    player.thrownWeapon = EndOfGameTest::carry("flintstone", 1, 0);
    player.mainHandSwap = EndOfGameTest::carry("ironwood bow", 1, 60);
    EndOfGameTest::carry("firemead", 3, 0);
    const int healing = EndOfGameTest::carry("potion of healing", 1, 0);
    player.carriedItems[healing].identified = 0;
    const int vision = EndOfGameTest::carry("potion of vision", 2, 0);
    player.identifiedTypes[player.carriedItems[vision].type] = 1;

    // The last 45 lines of the message history, one of them only colour codes.
    for (int line = 0; line < 45; ++line) {
        messageLog.history[line] = "@CMessage line " + std::to_string(line) + " (" + std::to_string(44 - line) +
                                   " lines ago).@I";
    }
    messageLog.history[3] = "@R@C";

    // The floor: a room he remembers, a rat in view, a seen sage, an altar
    // and coins and an item on the floor.
    Floor& floor = dungeon[12];
    floor.kind = KindColdWalls;
    for (int x = 30; x <= 44; ++x) {
        for (int y = 5; y <= 11; ++y) {
            Cell& cell = floor.at(x, y);
            cell.glyph = (x == 30 || x == 44 || y == 5 || y == 11) ? '#' : '.';
            cell.remembered = 1;
            cell.visible = x < 40 ? 1 : 0;
        }
    }
    floor.at(33, 7).glyph = '_';
    floor.at(33, 7).colour = LightGrey;
    floor.at(35, 9).coins = 20;
    ItemData dagger;
    dagger.type = findItemType("crude copper sword");
    floor.at(36, 9).items.push_back(dagger);
    player.x = 34;
    player.y = 8;
    addMonster("rat", 'r', 37, 7, 12);
    addMonster("bat", 'b', 42, 7, 12);  // where he remembers the floor but cannot see
    addSage(42, 9, 12, true);
    addSage(10, 3, 4, false);
    // A smith he met on floor 6 and the cavern below the first demon.
    dungeon[5].at(20, 4).glyph = '@';
    dungeon[5].at(20, 4).remembered = 1;
    dungeon[7].layout = 3;
}

TEST_F(PostMortemTest, TheFileOfADeath) {
    setUpGoldenCharacter();
    writePostMortem("He was killed by a frost giant.", 0);
    const std::string text = readFile("Mortems/Tess's post-mortem (5.Mar.2011 0907).txt");
    expectGolden(text, "post_mortem_death.txt");
    // The statistics were made without the ailments, boosts and style.
    EXPECT_EQ(player.poisonTurns, 5);
    EXPECT_EQ(player.strengthBoost, 0);
    EXPECT_EQ(player.fightingStyle, StyleNormal);
}

TEST_F(PostMortemTest, TheFileOfAVictory) {
    setUpGoldenCharacter();
    player.floorIndex = -1;
    player.deepestFloorIndex = 34;
    player.x = -1;
    for (std::uint8_t& slain : player.demonSlain) slain = 1;
    player.bestEnding = 1;
    player.resurrectionInsured = 1;
    player.piety = 1500;
    dungeon[14].layout = 2;
    dungeon[21].layout = 4;
    writePostMortem("He saved the surface people and won!", 1);
    const std::string text = readFile("Mortems/Tess's post-mortem (5.Mar.2011 0907).txt");
    expectGolden(text, "post_mortem_victory.txt");
}

TEST_F(PostMortemTest, FormsOfTheSentences) {
    struct Case {
        const char* what;
        void (*setUp)();
        int victory;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"nothing explored", [] {}, 0,
         {"explore one floor of the Skarn Hollows before his death.\n",
          "After 0 turns, 1 floor below the surface, he had 0 pieces of gold.\n",
          "after saving the game 0 times.\n", "0 of those were major demons.\nHe froze to death.\n\n\n-----Map-----\n",
          "He found 0 altars and met 0 sages and 0 smiths.\n"},
         {"Below the normal dungeon"}},
        {"a victory", [] { player.floorIndex = -1; }, 1,
         {"before his victory.\n", "After 0 turns, one floor above the dungeon, he had 0 pieces of gold.\n",
          "After the quest his piety"},
         {"-----Map-----", "He died on"}},
        {"saved once, one point", [] { player.timesSaved = 1; player.level = 1; }, 0,
         {"He scored one point after saving the game once.\n"}, {}},
        {"one demon", [] { player.demonSlain[2] = 1; }, 0, {"1 of those was a major demon.\n"}, {}},
        {"the last demon, died deep",
         [] {
             player.demonSlain[4] = 1;
             player.bestEnding = 1;
             player.floorIndex = 20;
             player.deepestFloorIndex = 34;
         },
         0, {"He scored 55 points", "He saved Vudezi, but... He froze to death.\n"}, {}},
        {"the shortcut",
         [] {
             player.startMode = Shortcut;
             player.monstersSlain = 4;
             player.floorIndex = 8;
             player.deepestFloorIndex = 8;
             player.demonSlain[0] = 1;
             dungeon[3].at(5, 5).glyph = '@';
             dungeon[3].at(5, 5).remembered = 1;
             dungeon[8].at(5, 5).glyph = '@';
             dungeon[8].at(5, 5).remembered = 1;
         },
         0,
         {"He slew 5 monsters during the quest.\n",
          "He froze to death.\nThe first major demon was auto-killed, since he skipped the first 7 floors of the "
          "depths!\n\n\n-----Map-----",
          "and 2 smiths:\n    -The smiths on floors 9\n"},
         {}},
        {"one of each",
         [] {
             player.deepestFloorIndex = 2;
             player.floorIndex = 2;
             dungeon[1].at(5, 5).glyph = '_';
             dungeon[1].at(5, 5).colour = LightGrey;
             dungeon[1].at(5, 5).remembered = 1;
             dungeon[2].at(6, 5).glyph = '@';
             dungeon[2].at(6, 5).remembered = 1;
             addSage(3, 3, 0, true);
             dungeon[0].at(3, 3).remembered = 1;
         },
         0,
         {"He found one altar and met one sage and one smith:\n    -The sage on floor 1\n    -The smith on floor 3\n"
          "    -The altar on floor 2\n"},
         {}},
        {"a confusing floor counts what he cannot remember",
         [] {
             player.deepestFloorIndex = 1;
             dungeon[1].kind = KindConfusingPassages;
             dungeon[1].at(5, 5).glyph = '@';
             dungeon[1].at(6, 5).glyph = '@';
         },
         0, {"He found 0 altars and met 0 sages and 2 smiths:\nHe used"}, {}},
        {"three blocks deep",
         [] {
             player.deepestFloorIndex = 28;
             player.floorIndex = 28;
             dungeon[7].layout = 2;
             dungeon[14].layout = 3;
             dungeon[21].layout = 4;
         },
         0,
         {"Below the normal dungeon he found a roughly digged dungeon,\nafter that a cavern and then a corridor "
          "complex.\n"},
         {}},
        {"two blocks deep",
         [] {
             player.deepestFloorIndex = 14;
             dungeon[7].layout = 4;
             dungeon[14].layout = 2;
         },
         0, {"Below the normal dungeon he found a corridor complex and then a roughly digged dungeon.\n"}, {}},
        {"frostbite",
         [] {
             player.frostbite = 30;
             player.maxHitPoints = 40;
             player.frostbiteMaxHpLoss = 12;
         },
         0, {"Max hp: 40 (52 without frostbite)\n", "He had a frostbite.\n"}, {}},
        {"no experience needed", [] { player.experienceForNextLevel = 0; }, 0,
         {"He had 0% of the required experience"}, {}},
        {"an empty pack", [] {}, 0, {"\n\n-----Items-----\n\n\n\n-----Skills-----\nHe didn't know any special skills.\n"},
         {}},
        {"full piety at a death", [] { player.piety = 440; }, 0, {"Praying would have saved his life."}, {}},
        {"boiling", [] { player.warmth = 10001; }, 0, {"He was boiling.\n"}, {}},
        {"freezing", [] { player.warmth = 0; }, 0, {"He was freezing.\n"}, {}},
        {"a fever at death leaves the damage ranges whole",
         [] {
             player.strength = 40;
             player.mainWeapon = EndOfGameTest::carry("iron broadsword", 1, 44);
             player.thrownWeapon = EndOfGameTest::carry("flintstone", 1, 0);
             player.feverTurns = 20;
         },
         0, {"He had a fever.\n", "Melee damage: 6-39\nThrown damage: 2-20\n"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = player.name;
        resetGameState();
        dataVersion = 105;
        loadItemTypes(itemTypes);
        initItemPrefixes();
        std::strcpy(player.name, name.c_str());
        c.setUp();
        const std::string text = composePostMortem(player, "He froze to death.", c.victory);
        for (const std::string& part : c.present) EXPECT_TRUE(has(text, part)) << part << "\n---\n" << text;
        for (const std::string& part : c.absent) EXPECT_FALSE(has(text, part)) << part;
    }
}

// The piety's share of one prayer as the altar tells it after a quick
// sacrifice that brings the piety to the value: the number before its "%".
std::string altarShare(int piety) {
    player.carriedItems.clear();
    const int index = EndOfGameTest::carry("iron broadsword");
    player.piety = piety - itemSellValue(player, index);
    messageLog = MessageLog{};
    memterm::pushKeys("S");
    // The last item closes the list and leaves its text in the log.
    EXPECT_EQ(player.chooseSacrifice(), -1);
    EXPECT_EQ(player.piety, piety);
    std::string said;
    for (const std::string& line : messageLog.history) said += stripColourCodes(line) + " ";
    for (const std::string& line : messageLog.lines) said += stripColourCodes(line) + " ";
    std::smatch share;
    if (!std::regex_search(said, share, std::regex(R"(You sacrifice it\..*[ (]([-0-9]+)%)"))) {
        ADD_FAILURE() << "the altar told no share: " << said;
        return "";
    }
    return share[1];
}

// The share at the highest and the lowest piety a save takes, and where a
// hundred times the piety leaves an int: the post-mortem tells what the
// altar tells, at a death and after the quest, and the prayer it would have
// made.
TEST_F(PostMortemTest, ThePietyShareIsTheAltarsAtEveryPietyASaveHolds) {
    const NumberRange<Player>* range = nullptr;
    for (const NumberRange<Player>& r : playerNumberRanges())
        if (std::strcmp(r.field, "piety") == 0) range = &r;
    ASSERT_NE(range, nullptr);
    struct Case {
        const char* what;
        std::int64_t piety;
        const char* deathShare;  // at a death on the first floor, a prayer of 220
    };
    const Case cases[] = {
        {"the highest a save takes", range->top(), "454545454"},
        {"the lowest a save takes", range->bottom(), "-454545454"},
        {"the first a share in an int got wrong", 21'474'837, "9761289"},
        {"a hundred million", 100'000'000, "45454545"},
        {"one prayer", 220, "100"},
        {"none", 0, "0"},
    };
    for (const Case& c : cases) {
        for (const int victory : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (victory ? " after the quest" : " at a death"));
            openFloor(0, 10, 10);
            player.deepestFloorIndex = victory ? 34 : 0;
            player.demonSlain[4] = victory ? 1 : 0;
            const std::string altar = altarShare(static_cast<int>(c.piety));
            if (!victory) {
                EXPECT_EQ(altar, c.deathShare);
            }
            if (victory) player.floorIndex = -1;
            const std::string text = composePostMortem(player, "He froze to death.", victory);
            const std::string told = std::string(victory ? "After the quest" : "At the depth he died") +
                                     " his piety toward the Goddess was at " + altar + "%.\n";
            EXPECT_TRUE(has(text, told)) << told << "---\n" << text;
            const bool couldPray = c.piety >= (victory ? 1320 : 220);
            EXPECT_EQ(has(text, victory ? "The Goddess was watching over him." : "Praying would have saved his life."),
                      couldPray);
        }
    }
}

TEST_F(PostMortemTest, ArmourAndSpeed) {
    const struct {
        int armour, level, shown;
    } armour[] = {{30, 4, 18}, {13, 4, 13}, {14, 4, 13}, {16, 4, 14}, {5, 0, 1}, {0, 0, 0},
                  {100, 20, 68}};  // 20 x 2.65 in single precision falls just short of 53
    for (const auto& c : armour) EXPECT_EQ(capArmourValue(c.armour, c.level), c.shown) << c.armour << " " << c.level;
    const struct {
        int speed, cost, shown;
    } speed[] = {{10000, 10000, 100}, {10400, 10000, 104}, {9000, 10000, 90}, {10000, 0, 0}, {10000, -5, 0}};
    for (const auto& c : speed) EXPECT_EQ(speedPercent(c.speed, c.cost), c.shown) << c.speed << " " << c.cost;
}

TEST_F(PostMortemTest, ItemLines) {
    player.thrownWeapon = carry("flintstone", 1, 0);
    carry("firemead", 3, 0);
    carry("arrow", 205, 0);
    const int potion = carry("potion of healing", 1, 0);
    player.carriedItems[potion].identified = 0;
    carry("potion of vision", 2, 0);
    player.mainHandSwap = carry("crude copper sword", 1, 7);
    const std::string text = deathText();
    // A stack is named in the plural; the single thrown flintstone keeps its
    // count and the singular.
    EXPECT_TRUE(has(text, "-----Items-----\n1 flintstone equipped\nuncursed crude copper sword (7) prepared\n\n"
                          "3 bottles of firemead \n205 arrows \npotion of healing (unidentified)\n"
                          "2 potions of vision (unidentified)\n\n\n-----Skills-----"))
        << text;
}

TEST_F(PostMortemTest, TheHeaderFollowsTheDataVersion) {
    const struct {
        int version;
        const char* header;
    } cases[] = {
        {105, "Skarn Hollows version 1.05 post-mortem\n\nTess started as a dwarven warrior.\n"},
        {100, "Skarn Hollows version 1.00 post-mortem\n\n"},
        {99, "Skarn Hollows version 0.99 post-mortem\n\n"},
    };
    for (const auto& c : cases) {
        dataVersion = c.version;
        EXPECT_EQ(deathText().rfind(c.header, 0), 0u) << c.version;
    }
    dataVersion = 105;
}

}  // namespace post_mortem_tests

#include "core/death.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "character/skill_table.h"
#include "core/output.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/replacing_file.h"
#include "tests/core/upkeep_fixture.h"
#include "tests/lifecycle/end_of_game_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_at_exit.h"

namespace death_tests {

using namespace upkeep;

class Death : public UpkeepTest {};

TEST_F(Death, OneHitPointLeftIsNoDeath) {
    player.hitPoints = 1;
    player.checkDeath("He froze to death.", '#');
    EXPECT_EQ(player.hitPoints, 1);
    EXPECT_EQ(player.resurrections, 0);
    EXPECT_EQ(allText(), "");
}

TEST_F(Death, WonBetBringsThePlayerBackWhole) {
    player.resurrectionBet = 'o';
    player.warmth = 300;
    player.maxSpecialPoints = 12;
    player.specialPoints = 1;
    player.hitPoints = 0;
    memterm::pushKeys(" x ");
    player.checkDeath("He was killed by an orc.", 'o');
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.hitPoints, player.maxHitPoints);
    EXPECT_EQ(player.specialPoints, 12);
    EXPECT_EQ(player.warmth, 5000);
    EXPECT_EQ(player.resurrectionBet, '-');
    EXPECT_EQ(player.resurrections, 1);
    const std::string text = allText();
    EXPECT_EQ(text.rfind("You die... Press space. As you're fading into the darkness, a familiar mysterious voice "
                         "speaks again: \"Your prediction was accurate.",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("adventurer...\" Press space."), std::string::npos) << text;
}

TEST_F(Death, ResurrectionsAreTriedInTheirOrder) {
    struct Case {
        const char* what;
        int bet;
        int killer;
        bool amulet;
        bool insured;
        const char* used;  // start of the message
        int betAfter;
        bool amuletAfter;
        bool insuredAfter;
    };
    const std::vector<Case> cases = {
        {"bet before amulet", 'o', 'o', true, true, "As you're fading", '-', true, true},
        {"amulet before insurance", 'o', 'r', true, true, "But! Your amulet", 'o', false, true},
        {"a '#' death never matches a bet", 'o', '#', false, true, "Falling to the floor", 'o', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        player.resurrectionBet = c.bet;
        equip(player.mainWeapon, Sword);
        if (c.amulet) wearAccessory(1, AccessoryResurrection);
        equip(player.clothShirt, Shirt);
        player.resurrectionInsured = c.insured;
        player.hitPoints = -3;
        memterm::pushKeys(" x ");
        player.checkDeath("He was killed by a thing.", c.killer);
        EXPECT_NE(allText().find(std::string("You die... Press space. ") + c.used), std::string::npos) << allText();
        EXPECT_EQ(player.resurrectionBet, c.betAfter);
        EXPECT_EQ(player.amulet >= 0, c.amuletAfter);
        EXPECT_EQ(player.resurrectionInsured != 0, c.insuredAfter);
        if (c.amulet && !c.amuletAfter) {
            // The amulet left the pack and the other slots followed their
            // items through the sort.
            EXPECT_EQ(player.carriedItems.size(), 2u);
            EXPECT_EQ(player.carriedItems[player.clothShirt].type, Shirt);
            EXPECT_EQ(player.carriedItems[player.mainWeapon].type, Sword);
        }
        EXPECT_EQ(player.resurrections, 1);
        TearDown();
    }
}

TEST_F(Death, InsuranceGivesHalfTheMaximumAndKeepsWarmthInBounds) {
    struct Case {
        int warmthBefore;
        int warmthAfter;
    };
    for (const Case& c : std::vector<Case>{{20, 500}, {-4000, 500}, {6000, 6000}, {9800, 9500}}) {
        SCOPED_TRACE(c.warmthBefore);
        SetUp();
        player.resurrectionInsured = 1;
        player.maxHitPoints = 31;
        player.warmth = c.warmthBefore;
        player.hitPoints = 0;
        memterm::pushKeys(" x ");
        player.checkDeath("He froze to death.", '#');
        EXPECT_EQ(player.hitPoints, 15);
        EXPECT_EQ(player.warmth, c.warmthAfter);
        EXPECT_EQ(player.resurrectionInsured, 0);
        TearDown();
    }
}

TEST_F(Death, ResurrectionCuresAilmentsButNotTheRage) {
    player.resurrectionInsured = 1;
    int* counters[] = {&player.poisonTurns,     &player.bleedingTurns,   &player.feverTurns,
                       &player.sicknessTurns,   &player.confusionTurns,  &player.sleepTurns,
                       &player.paralysisTurns,  &player.clumsinessTurns, &player.slownessTurns,
                       &player.immobilisedTurns, &player.horrorTurns};
    for (int* counter : counters) *counter = 9;
    player.berserkState = BerserkFaster;
    player.berserkTurns = 12;
    player.frostbite = 40;
    player.maxHitPoints = 24;
    player.frostbiteMaxHpLoss = 6;
    player.frostbiteHpLoss = 2;
    player.hitPoints = 0;
    // A sleeping player is asked for space at every printed message as well.
    memterm::pushKeys("      ");
    player.checkDeath("He was killed by a thing.", 'g');
    for (int* counter : counters) EXPECT_EQ(*counter, 0);
    EXPECT_EQ(player.berserkState, BerserkFaster);
    EXPECT_EQ(player.berserkTurns, 12);
    EXPECT_EQ(player.frostbite, 0);
    EXPECT_EQ(player.frostbiteMaxHpLoss, 0);
    EXPECT_EQ(player.frostbiteHpLoss, 0);
    EXPECT_EQ(player.maxHitPoints, 30);
    EXPECT_EQ(player.hitPoints, 15);
}

// The screens after the message history, in the order of the print log: the
// index of the first print of each text at its place, -1 when it is missing.
int firstPrintAfter(std::size_t from, const std::string& text, int x, int y) {
    const auto& log = memterm::printLog();
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].text == text && log[i].x == x && log[i].y == y) return static_cast<int>(i);
    return -1;
}

TEST_F(Death, FinalDeathShowsTheEndAndLeaves) {
    ScratchDirectory scratch;  // the scores and the post-mortem go there
    EXPECT_EXIT(
        {
            initSkillTable();
            skills[3].known = 1;
            player.skillPoints = 1;
            defineKind(5, "murky potion", ClassPotion, 0, 0, 0);
            player.identifiedTypes[5] = 0;
            ItemData potion;
            potion.type = 5;
            player.carriedItems.push_back(potion);
            equip(player.mainWeapon, Sword);
            player.hitPoints = -2;
            // Space after "You die...", a key for the hall of fame, 'z' leaves
            // the inventory, 'z' the equipment, 'z' the message history, 'l'
            // learns nothing on the learning screen and 'z' leaves it, then a
            // key for each of the three character pages.
            memterm::pushKeys(" xzzzlzabc");
            std::atexit([] {
                const int history = firstPrintAfter(0, std::string(80, '-'), 0, 2);
                const int learning = firstPrintAfter(history + 1, "Skill points:", 33, 3);
                const int pages = firstPrintAfter(learning, "Character Info: ", 28, 0);
                const int memory = firstPrintAfter(pages, "Floor Memory", 34, 0);
                // No map is drawn after the last page: the player is not printed.
                const bool mapDrawn = firstPrintAfter(memory, "@", player.x, player.y) >= 0;
                int known = 0;
                for (const Skill& skill : skills) known += skill.known;
                // The post-mortem tells the kinds he knew before the final
                // screens showed him everything.
                const std::string text = postMortemText();
                const bool tagged = text.find("\nmurky potion (unidentified)\n") != std::string::npos;
                std::fprintf(stderr, "%s; map %d item %d keys %zu screens %d map %d known %d points %d\n",
                             endOfGameReport().c_str(),
                             text.find("He was killed by a thing.\n\n\n-----Map-----") != std::string::npos, tagged,
                             memterm::pendingKeys(), history >= 0 && learning > history && pages > learning && memory > pages,
                             mapDrawn, known, player.skillPoints);
            });
            player.checkDeath("He was killed by a thing.", 't');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^hall of fame: He was killed by a thing\\.; post-mortem: He was killed by a "
        "thing\\.; map 1 item 1 keys 0 screens 1 map 0 known 1 points 1");
}

TEST_F(Death, FinalDeathScreenSaysYouDie) {
    ScratchDirectory scratch;
    EXPECT_EXIT(
        {
            player.hitPoints = 0;
            // Keys before the space are ignored; then the hall of fame, the
            // equipment, the message history and the three character pages.
            memterm::pushKeys("ab xzz   ");
            std::atexit([] {
                bool ok = false;
                for (const std::string& line : messageLog.history) {
                    if (stripColourCodes(line).rfind("You die... Press space.", 0) == 0) ok = true;
                }
                std::fputs(ok ? "shown\n" : "missing\n", stderr);
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "shown");
}

// Another game holding the scores file for longer than the wait: this one
// ends all the same, after five seconds, telling the player his game is not
// in the hall of fame, and the file is left to the other game.
TEST_F(Death, AHallOfFameHeldByAnotherGameIsToldAndSkipped) {
    ScratchDirectory scratch;
    const int otherGame = takeFileLock(ScoresLockFileName, 0);
    ASSERT_GE(otherGame, 0);
    EXPECT_EXIT(
        {
            player.hitPoints = 0;
            memterm::pushKeys(" zz   ");
            static auto start = std::chrono::steady_clock::now();
            std::atexit([] {
                const auto waited = std::chrono::steady_clock::now() - start;
                // The text is longer than a line: "Press space." goes on to
                // the next one.
                bool told = false;
                for (const std::string& line : messageLog.history) {
                    const std::string text = stripColourCodes(line);
                    told = told || text.rfind("You die... The hall of fame could not be updated, so this game is "
                                              "not in it.  ", 0) == 0;
                }
                std::fprintf(stderr, "told %d waited %d file %d\n", told,
                             waited >= std::chrono::seconds(5) && waited < std::chrono::seconds(7),
                             std::filesystem::exists(ScoresFileName) ? 1 : 0);
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "told 1 waited 1 file 0");
    releaseFileLock(otherGame);
}

// A hall of fame that cannot be written (a full disk): the player is told
// his game is not in it, and the hall of fame shows the file as it stands,
// without his row, and stays as it was.
TEST_F(Death, AHallOfFameThatCannotBeWrittenIsToldAndShownAsTheFileHasIt) {
    ScratchDirectory scratch;
    hallOfFame[0].score = 90;
    hallOfFame[0].level = 9;
    hallOfFame[0].floorNumber = 4;
    hallOfFame[0].used = 1;
    std::snprintf(hallOfFame[0].name, sizeof hallOfFame[0].name, "Brom");
    std::snprintf(hallOfFame[0].race, sizeof hallOfFame[0].race, "human");
    std::snprintf(hallOfFame[0].training, sizeof hallOfFame[0].training, "archer");
    ASSERT_TRUE(saveHallOfFame());
    hallOfFame[0] = ScoreEntry{};
    const std::vector<std::uint8_t> before = readFileBytes(ScoresFileName);
    EXPECT_EXIT(
        {
            std::snprintf(player.name, sizeof player.name, "Tess");
            player.hitPoints = 0;
            injectWriteFault(WriteFault::Rename);
            // Space after the message, a key for the hall of fame, then the
            // final screens.
            memterm::pushKeys(" xzzzabc  ");
            std::atexit([] {
                bool told = false;
                for (const std::string& line : messageLog.history) {
                    const std::string text = stripColourCodes(line);
                    told = told || text.rfind("You die... The hall of fame could not be updated, so this game is "
                                              "not in it.  ", 0) == 0;
                }
                const int screen = firstPrintAfter(0, "Hall of Fame", 34, 0);
                const bool fileRow = firstPrintAfter(screen, "Brom the L9 human archer died on floor 4. He scored 90 points.",
                                                     3, 3) > screen;
                bool ownRow = false;
                for (const auto& print : memterm::printLog()) ownRow = ownRow || print.text.rfind("Tess the L", 0) == 0;
                std::fprintf(stderr, "told %d shown %d file's row %d own row %d", told, screen >= 0, fileRow, ownRow);
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "told 1 shown 1 file's row 1 own row 0");
    EXPECT_EQ(readFileBytes(ScoresFileName), before);
}

// A named player, Tess, dying for good with the post-mortem's stamp fixed
// at 5 March 2011 9:07. The keys of his final screens: space after "You
// die...", 'z' for the inventory, the equipment and the message history,
// and a key for each of the three pages (his game of no points shows no
// hall of fame).
const char* const FinalScreenKeys = " zzzabc";

void playNamedTess() {
    programArgs = {"-name", "Tess"};
    std::snprintf(player.name, sizeof player.name, "Tess");
    fixPostMortemTime(&EndOfGameTest::stampMoment());
    player.hitPoints = 0;
}

// The post-mortem is written after the last page: when it cannot be (here
// into a folder of the player's own that he may not write in), a cleared
// screen says why and waits for a key before the game ends, and no file is
// left. An ordinary user's rights make the folder refuse him: root's would
// not.
TEST_F(Death, APostMortemThatCannotBeWrittenIsToldAfterTheLastPage) {
    ScratchDirectory scratch;
    std::filesystem::create_directories("Data/Tess");
    // He writes the hall of fame beside his folder, not into it.
    ASSERT_EQ(::chmod(".", 0777), 0);
    ASSERT_EQ(::chmod("Data/Tess", 0555), 0);
    const std::string said =
        fileFailureText("write", "Data/Tess/Tess's post-mortem (5.Mar.2011 0907).txt", EACCES);
    EXPECT_EXIT(
        {
            if (!takeAnOrdinaryUsersRights()) std::_Exit(3);
            playNamedTess();
            memterm::pushKeys(std::string(FinalScreenKeys) + "q");
            expectScreenAtExit({{centredColumn(said), 11, said, Red}, {30, 13, "Press a key to exit.", Red}});
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), ScreenAsExpected);
    EXPECT_TRUE(std::filesystem::is_empty("Data/Tess"));
    EXPECT_EQ(::chmod("Data/Tess", 0755), 0);
    EXPECT_EQ(::chmod(".", 0700), 0);
}

// A named player who has not made his folder yet gets no post-mortem, and
// nothing is said of it: the game ends at the last page.
TEST_F(Death, ANamedPlayerWithoutAFolderOfHisOwnIsToldNothingOfThePostMortem) {
    ScratchDirectory scratch;
    EXPECT_EXIT(
        {
            playNamedTess();
            memterm::pushKeys(FinalScreenKeys);
            std::atexit([] {
                bool told = false;
                for (const auto& print : memterm::printLog())
                    told = told || print.text.find("post-mortem") != std::string::npos ||
                           print.text == "Press a key to exit.";
                std::fprintf(stderr, "told %d keys left %zu", told, memterm::pendingKeys());
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "told 0 keys left 0");
    EXPECT_FALSE(std::filesystem::exists("Data"));
}

}  // namespace death_tests

// The hall of fame: the score, the entry of an ending game, its place in the
// table, the scores file (also a damaged one) and the screen.
#include "lifecycle/hall_of_fame.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/output.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/replacing_file.h"
#include "tests/lifecycle/end_of_game_fixture.h"
#include "tests/support/kill_points.h"

namespace {

class HallOfFameTest : public EndOfGameTest {};

ScoreEntry row(int score, const char* name = "Ann") {
    ScoreEntry entry;
    entry.score = score;
    entry.level = 3;
    entry.floorNumber = 2;
    std::strcpy(entry.name, name);
    std::strcpy(entry.deathText, "He froze to death.");
    std::strcpy(entry.race, "human");
    std::strcpy(entry.training, "archer");
    entry.used = 1;
    return entry;
}

void fill(std::initializer_list<int> scores) {
    int index = 0;
    for (int score : scores) hallOfFame[index++] = row(score, ("R" + std::to_string(score)).c_str());
}

std::vector<int> scores() {
    std::vector<int> all;
    for (const ScoreEntry& entry : hallOfFame) all.push_back(entry.used ? entry.score : -1);
    return all;
}

TEST_F(HallOfFameTest, ScoreFormula) {
    struct Case {
        const char* what;
        int level;
        int deepest;
        int kills;
        int floorIndex;
        std::vector<int> demons;
        bool bestEnding;
        std::vector<const char*> pack;
        int startMode;
        int score;
    };
    const std::vector<Case> cases = {
        {"first demon slain", 7, 12, 345, 12, {1, 0, 0, 0, 0}, false, {}, MainEntrance, 27},
        {"the last demon slain, died on floor index 20", 20, 34, 1000, 20, {1, 1, 1, 1, 1}, true, {}, MainEntrance,
         109},
        {"won, two food items in the pack", 20, 34, 1000, -1, {1, 1, 1, 1, 1}, true,
         {"firemead", "flameroot", "crude copper sword"}, MainEntrance, 142},
        {"a new shortcut character", 4, 7, 0, 7, {1, 0, 0, 0, 0}, false, {}, Shortcut, 16},
        {"nothing done yet", 1, 0, 0, 0, {0, 0, 0, 0, 0}, false, {}, MainEntrance, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        player.level = c.level;
        player.deepestFloorIndex = c.deepest;
        player.monstersSlain = c.kills;
        player.floorIndex = c.floorIndex;
        for (int i = 0; i < 5; ++i) player.demonSlain[i] = static_cast<std::uint8_t>(c.demons[i]);
        player.bestEnding = c.bestEnding;
        player.startMode = c.startMode;
        for (const char* kind : c.pack) carry(kind, std::strcmp(kind, "firemead") == 0 ? 3 : 1);
        EXPECT_EQ(scoreFormula(player), c.score);
    }
}

TEST_F(HallOfFameTest, TheEntryOfTheEndingGame) {
    player.floorIndex = 12;
    player.deepestFloorIndex = 12;
    player.monstersSlain = 345;
    player.demonSlain[0] = 1;
    ScoreEntry entry = buildScoreEntry(player, "He froze to death.");
    EXPECT_EQ(entry.score, 27);
    EXPECT_EQ(entry.level, 7);
    EXPECT_EQ(entry.floorNumber, 13);
    EXPECT_STREQ(entry.race, "dwarven");
    EXPECT_STREQ(entry.training, "warrior");
    EXPECT_STREQ(entry.name, "Tess");
    EXPECT_STREQ(entry.deathText, "He froze to death.");
    EXPECT_EQ(entry.used, 1);

    player.floorIndex = -1;
    EXPECT_EQ(buildScoreEntry(player, "He saved the surface people and won!").floorNumber, 0);

    struct Words {
        int race;
        int training;
        const char* raceWord;
        const char* trainingWord;
    };
    const Words words[] = {
        {Human, Archer, "human", "archer"},
        {Elf, Ranger, "elven", "ranger"},
        {Dwarf, Warrior, "dwarven", "warrior"},
        {0, 4, " ", " "},
    };
    for (const Words& w : words) {
        player.race = w.race;
        player.training = w.training;
        entry = buildScoreEntry(player, "x");
        EXPECT_STREQ(entry.race, w.raceWord);
        EXPECT_STREQ(entry.training, w.trainingWord);
    }
}

TEST_F(HallOfFameTest, LongCausesAndNamesAreCutToTheirFields) {
    player.demonSlain[4] = 1;
    player.floorIndex = 20;
    EXPECT_STREQ(buildScoreEntry(player, "He froze to death.").deathText, "He saved Vudezi, but... He froze to death.");
    player.floorIndex = -1;
    EXPECT_STREQ(buildScoreEntry(player, "He saved the surface people and won!").deathText,
                 "He saved the surface people and won!");

    const std::string cause(100, 'c');
    player.floorIndex = 3;
    player.demonSlain[4] = 0;
    // Fills the 16 bytes with no room to spare: no terminating zero.
    std::memcpy(player.name, "Bartholomew Fitzgerald", sizeof player.name);
    player.name[15] = 'x';
    hallOfFame[0] = buildScoreEntry(player, cause.c_str());
    EXPECT_EQ(std::string(hallOfFame[0].deathText), cause.substr(0, 69));
    EXPECT_EQ(std::string(hallOfFame[0].name), "Bartholomew Fi");
    const std::vector<std::uint8_t> bytes = encodeHallOfFame(hallOfFame);
    EXPECT_EQ(bytes[28 + 68], 'c');
    EXPECT_EQ(bytes[97], 0);
    EXPECT_EQ(bytes[98 + 14], 0);
}

TEST_F(HallOfFameTest, InsertionKeepsTheTableSorted) {
    struct Case {
        const char* what;
        std::vector<int> before;
        int score;
        int row;
        std::vector<int> after;
    };
    const std::vector<Case> cases = {
        {"an empty table", {}, 5, 0, {5, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"equal scores: below the old one", {50, 40, 30}, 40, 2, {50, 40, 40, 30, -1, -1, -1, -1, -1}},
        {"beats only the last row", {90, 80, 70, 60, 50, 40, 30, 20, 10}, 15, 8, {90, 80, 70, 60, 50, 40, 30, 20, 15}},
        {"beats the first row", {90, 80, 70, 60, 50, 40, 30, 20, 10}, 95, 0, {95, 90, 80, 70, 60, 50, 40, 30, 20}},
        {"beats nothing in a full table", {90, 80, 70, 60, 50, 40, 30, 20, 10}, 10, -1,
         {90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {"beats nothing, a row is free", {90, 80, 70, 60, 50}, 10, 5, {90, 80, 70, 60, 50, 10, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (ScoreEntry& entry : hallOfFame) entry = ScoreEntry{};
        for (std::size_t i = 0; i < c.before.size(); ++i) hallOfFame[i] = row(c.before[i], "Old");
        ScoreEntry entry = row(c.score, "New");
        EXPECT_EQ(insertScoreEntry(hallOfFame, entry), c.row);
        EXPECT_EQ(scores(), c.after);
        if (c.row >= 0) {
            EXPECT_STREQ(hallOfFame[c.row].name, "New");
        }
    }
    // The old rows that moved down keep their order: the old row 0 is now row 1.
    fill({90, 80, 70, 60, 50, 40, 30, 20, 10});
    insertScoreEntry(hallOfFame, row(95, "New"));
    EXPECT_STREQ(hallOfFame[1].name, "R90");
    EXPECT_STREQ(hallOfFame[8].name, "R20");
}

TEST_F(HallOfFameTest, EnteringTheGameUsesThePlayerAndTheFileAsItIsNow) {
    // Another game ended after this one read the table at its start: the
    // entry goes into the file as that game left it.
    fill({90, 80, 70, 60, 50, 40, 30, 20, 10});
    saveHallOfFame();
    for (ScoreEntry& entry : hallOfFame) entry = row(5, "Stale");
    player.floorIndex = 12;
    player.deepestFloorIndex = 12;
    player.monstersSlain = 345;
    player.demonSlain[0] = 1;
    EXPECT_EQ(enterHallOfFame(nullptr, "He froze to death."), ScoreRecord::Entered);
    const std::vector<int> entered = {90, 80, 70, 60, 50, 40, 30, 27, 20};
    EXPECT_EQ(scores(), entered);
    EXPECT_STREQ(hallOfFame[7].name, "Tess");
    for (ScoreEntry& entry : hallOfFame) entry = ScoreEntry{};
    loadHallOfFame(hallOfFame);
    EXPECT_EQ(scores(), entered);

    // Too low a score leaves the file alone and the table as the file has it.
    const std::vector<std::uint8_t> before = readBytes(ScoresFileName);
    player.demonSlain[0] = 0;
    player.deepestFloorIndex = 0;
    player.level = 1;
    for (ScoreEntry& entry : hallOfFame) entry = row(5, "Stale");
    EXPECT_EQ(enterHallOfFame(nullptr, "He froze to death."), ScoreRecord::TooLow);
    EXPECT_EQ(scores(), entered);
    EXPECT_EQ(readBytes(ScoresFileName), before);

    // With no file yet the table starts empty.
    std::filesystem::remove(ScoresFileName);
    EXPECT_EQ(enterHallOfFame(nullptr, "He froze to death."), ScoreRecord::Entered);
    EXPECT_EQ(scores(), (std::vector<int>{4, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(readBytes(ScoresFileName).size(), ScoresFileBytes);
}

TEST_F(HallOfFameTest, TheEntryLetsGoOfTheLockAndALockOfADeadGameBlocksNothing) {
    EXPECT_EQ(recordScore(row(50)), ScoreRecord::Entered);
    EXPECT_TRUE(std::filesystem::exists(ScoresLockFileName));
    const int lock = takeFileLock(ScoresLockFileName, 0);
    EXPECT_GE(lock, 0) << "the entry kept the lock";
    releaseFileLock(lock);

    // A game killed while it held the lock.
    const pid_t child = fork();
    if (child == 0) {
        if (takeFileLock(ScoresLockFileName, 0) >= 0) std::raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not get the lock";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(recordScore(row(60)), ScoreRecord::Entered);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(scores(), (std::vector<int>{60, 50, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(HallOfFameTest, AFileThatCannotBeReadIsNotReplaced) {
    // A folder where the file should be stands for a file that cannot be read.
    std::filesystem::create_directory(ScoresFileName);
    fill({90});
    EXPECT_EQ(recordScore(row(50)), ScoreRecord::NotMade);
    EXPECT_EQ(scores(), (std::vector<int>{90, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(std::filesystem::is_directory(ScoresFileName));
}

// A scores file or lock that is there but cannot be opened (no right to read
// it, a failing device): no entry replaces the file, and the screen does not
// show the file as an empty hall of fame.
TEST_F(HallOfFameTest, AScoresFileOrLockThatCannotBeOpenedChangesNothing) {
    fill({90, 80});
    ASSERT_TRUE(saveHallOfFame());
    const std::vector<std::uint8_t> before = readBytes(ScoresFileName);
    for (const char* path : {ScoresFileName, ScoresLockFileName}) {
        for (int reason : {EACCES, EIO}) {
            SCOPED_TRACE(std::string(path) + ": " + std::strerror(reason));
            injectOpenFault(path, reason);
            for (ScoreEntry& entry : hallOfFame) entry = ScoreEntry{};
            EXPECT_EQ(recordScore(row(85, "New")), ScoreRecord::NotMade);
            EXPECT_EQ(readBytes(ScoresFileName), before);
            EXPECT_FALSE(hallOfFame[0].used);
            clearOpenFaults();
        }
    }

    injectOpenFault(ScoresFileName, EACCES);
    EXPECT_FALSE(loadHallOfFame(hallOfFame));
    memterm::pushKey('x');
    showHallOfFame(hallOfFame);
    EXPECT_TRUE(memterm::printed("Can't read scores.shd: Permission denied", 20, 10, Red));
    EXPECT_TRUE(memterm::printed("Press a key to return.", 29, 11, Red));
    EXPECT_FALSE(memterm::findText("No high scores yet."));
    EXPECT_TRUE(memterm::findText("Welcome to the Skarn Hollows!"));
    EXPECT_EQ(readBytes(ScoresFileName), before);
}

// A scores file that opens but whose read fails, at its start, within a row
// or at its end: no entry is made from the rows read before the failure,
// which would replace the file without the rest, the file keeps its bytes,
// the player is told his game is not in the hall of fame, and the screen
// does not show the file as an empty hall of fame.
TEST_F(HallOfFameTest, AScoresFileWhoseReadFailsIsNotRewrittenFromPartOfIt) {
    fill({90, 80, 70, 60, 50, 40, 30, 20, 10});
    ASSERT_TRUE(saveHallOfFame());
    const std::vector<std::uint8_t> before = readBytes(ScoresFileName);
    for (std::size_t bytes : {std::size_t{0}, std::size_t{500}, ScoresFileBytes - 1}) {
        SCOPED_TRACE(bytes);
        injectReadFault(ScoresFileName, EIO, bytes);
        for (ScoreEntry& entry : hallOfFame) entry = ScoreEntry{};
        const ScoreRecord record = recordScore(row(85, "New"));
        EXPECT_EQ(record, ScoreRecord::NotMade);
        EXPECT_TRUE(hallOfFameMissed(record));
        EXPECT_EQ(readBytes(ScoresFileName), before);
        EXPECT_EQ(scores(), std::vector<int>(9, -1));
        const int lock = takeFileLock(ScoresLockFileName, 0);
        EXPECT_GE(lock, 0) << "the refused entry kept the lock";
        releaseFileLock(lock);

        EXPECT_FALSE(loadHallOfFame(hallOfFame));
        memterm::reset();
        memterm::pushKey('x');
        showHallOfFame(hallOfFame);
        EXPECT_TRUE(memterm::printed("Can't read scores.shd: Input/output error", 19, 10, Red));
        EXPECT_FALSE(memterm::findText("No high scores yet."));
        clearOpenFaults();
    }
    EXPECT_EQ(recordScore(row(85, "New")), ScoreRecord::Entered);
}

TEST_F(HallOfFameTest, ADeathWhoseScoresFileCannotBeReadIsToldItIsNotEntered) {
    startNewGame(1);
    openFloor(3, 10, 10);
    player.deepestFloorIndex = 3;
    fill({90, 80, 70, 60, 50, 40, 30, 20, 10});
    ASSERT_TRUE(saveHallOfFame());
    static std::vector<std::uint8_t> scoresBeforeDeath;
    scoresBeforeDeath = readBytes(ScoresFileName);
    EXPECT_EXIT(
        {
            injectReadFault(ScoresFileName, EIO, 500);
            player.hitPoints = 0;
            // Space after "You die...", then 'z' leaves every list screen and
            // any key turns the pages: no hall of fame is shown.
            memterm::pushKeys(" zzzzzzzzzz");
            std::atexit([] {
                bool told = false;
                for (const std::string& line : messageLog.history) {
                    told = told || stripColourCodes(line).rfind(std::string("You die... ") + HallOfFameMissedText, 0) ==
                                       0;
                }
                std::fprintf(stderr, "told %d file kept %d\n", told, readBytes(ScoresFileName) == scoresBeforeDeath);
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "told 1 file kept 1");
}

// A full disk or a folder nobody may write in: the entry is not in the
// file, so it is in no table either; the table is the file's as it stands.
TEST_F(HallOfFameTest, AnEntryThatCannotBeWrittenLeavesTheFileAndTheTableAsTheFileHasThem) {
    fill({90, 80});
    ASSERT_TRUE(saveHallOfFame());
    const std::vector<std::uint8_t> before = readBytes(ScoresFileName);
    for (WriteFault fault : {WriteFault::AfterBytes, WriteFault::Sync, WriteFault::Close, WriteFault::Rename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        for (ScoreEntry& entry : hallOfFame) entry = row(5, "Stale");
        injectWriteFault(fault, 100);
        EXPECT_EQ(recordScore(row(85, "New")), ScoreRecord::NotWritten);
        EXPECT_EQ(readBytes(ScoresFileName), before);
        EXPECT_EQ(scores(), (std::vector<int>{90, 80, -1, -1, -1, -1, -1, -1, -1}));
        EXPECT_STREQ(hallOfFame[1].name, "R80");
        const int lock = takeFileLock(ScoresLockFileName, 0);
        EXPECT_GE(lock, 0) << "the failed entry kept the lock";
        releaseFileLock(lock);
    }
    EXPECT_EQ(recordScore(row(85, "New")), ScoreRecord::Entered);
}

// Its bytes need memory, which a player's own limit on it may deny: the entry
// fails as on a full disk, says why, and leaves no temporary file.
TEST_F(HallOfFameTest, AnEntryWithoutMemoryForItsBytesFailsAsAFullDiskDoes) {
    fill({90, 80});
    ASSERT_TRUE(saveHallOfFame());
    const std::vector<std::uint8_t> before = readBytes(ScoresFileName);
    actAtStep(ReplaceStep::Writing, [] { throw std::bad_alloc(); });
    const ScoreRecord record = recordScore(row(85, "New"));
    EXPECT_EQ(record, ScoreRecord::NotWritten);
    EXPECT_TRUE(hallOfFameMissed(record));
    EXPECT_EQ(hallOfFameFailureText(), "Can't write scores.shd.tmp: Cannot allocate memory");
    EXPECT_EQ(readBytes(ScoresFileName), before);
    EXPECT_FALSE(std::filesystem::exists("scores.shd.tmp"));
    EXPECT_EQ(scores(), (std::vector<int>{90, 80, -1, -1, -1, -1, -1, -1, -1}));
    const int lock = takeFileLock(ScoresLockFileName, 0);
    EXPECT_GE(lock, 0) << "the failed entry kept the lock";
    releaseFileLock(lock);
    EXPECT_EQ(recordScore(row(85, "New")), ScoreRecord::Entered);
}

// The death that meets it tells the player, with the reason, and the game
// ends as after any missed entry.
TEST_F(HallOfFameTest, ADeathWhoseEntryHasNoMemoryIsToldItIsNotEntered) {
    startNewGame(1);
    openFloor(3, 10, 10);
    player.deepestFloorIndex = 3;
    // Room for the entry.
    fill({90, 80});
    ASSERT_TRUE(saveHallOfFame());
    static std::vector<std::uint8_t> scoresBeforeDeath;
    scoresBeforeDeath = readBytes(ScoresFileName);
    EXPECT_EXIT(
        {
            actAtStep(ReplaceStep::Writing, [] { throw std::bad_alloc(); });
            player.hitPoints = 0;
            memterm::pushKeys(" zzzzzzzzzz");
            std::atexit([] {
                const std::string told = std::string("You die... ") + HallOfFameMissedText +
                                         " Can't write scores.shd.tmp: Cannot allocate memory. Press space.";
                // The message runs over more than one line: the lines are
                // read as one text, the oldest first, broken where they were
                // at blanks.
                std::string shown;
                for (int entry = MessageHistorySize - 1; entry >= 0; --entry) {
                    for (char c : stripColourCodes(messageLog.history[entry]) + " ") {
                        if (c != ' ' || (!shown.empty() && shown.back() != ' ')) shown += c;
                    }
                }
                const bool said = shown.find(told) != std::string::npos;
                std::fprintf(stderr, "told %d file kept %d temporary left %d\n", said,
                             readBytes(ScoresFileName) == scoresBeforeDeath,
                             std::filesystem::exists("scores.shd.tmp"));
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "told 1 file kept 1 temporary left 0");
}

// The lowest descriptor free now: one that a call left open takes it.
int lowestFreeDescriptor() {
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

// The bytes of the file's read need memory too: without it the file counts
// as one that cannot be read, its descriptor closed, and it is neither
// replaced nor shown as an empty hall of fame.
TEST_F(HallOfFameTest, AScoresFileWithoutMemoryForItsBytesIsUnreadableAndLeftClosed) {
    fill({90, 80});
    ASSERT_TRUE(saveHallOfFame());
    const std::vector<std::uint8_t> before = readBytes(ScoresFileName);
    const int freeBefore = lowestFreeDescriptor();
    const std::string said = "Can't read scores.shd: Cannot allocate memory";

    ScoreEntry table[HallOfFameSize];
    table[0] = row(7, "Kept");
    injectScoresReadMemoryFault();
    EXPECT_EQ(readHallOfFame(table), ENOMEM);
    EXPECT_EQ(table[0].score, 7);
    EXPECT_EQ(lowestFreeDescriptor(), freeBefore);

    injectScoresReadMemoryFault();
    EXPECT_EQ(recordScore(row(85, "New")), ScoreRecord::NotMade);
    EXPECT_EQ(hallOfFameFailureText(), said);
    EXPECT_EQ(readBytes(ScoresFileName), before);
    EXPECT_EQ(lowestFreeDescriptor(), freeBefore);

    for (ScoreEntry& entry : hallOfFame) entry = ScoreEntry{};
    injectScoresReadMemoryFault(2);
    EXPECT_FALSE(loadHallOfFame(hallOfFame));
    memterm::pushKey('x');
    showHallOfFame(hallOfFame);
    EXPECT_TRUE(memterm::printed(said, centredColumn(said), 10, Red));
    EXPECT_FALSE(memterm::findText("No high scores yet."));
    EXPECT_EQ(lowestFreeDescriptor(), freeBefore);

    EXPECT_EQ(recordScore(row(85, "New")), ScoreRecord::Entered);
}

// A FIFO where the scores file or its lock should be: nothing waits for a
// writer. The scores file counts as unreadable, and the lock file as one
// that cannot be opened (it is no plain file), so no entry is made.
TEST_F(HallOfFameTest, AScoresFileThatIsAFifoIsUnreadableAndNothingWaitsOnIt) {
    for (const char* fifo : {ScoresFileName, ScoresLockFileName}) {
        SCOPED_TRACE(fifo);
        std::filesystem::remove(ScoresFileName);
        std::filesystem::remove(ScoresLockFileName);
        ASSERT_EQ(mkfifo(fifo, 0600), 0);
        EXPECT_EXIT(
            {
                alarm(10);  // a wait on the FIFO ends the child here
                fill({90});
                const bool loaded = loadHallOfFame(hallOfFame);
                const ScoreRecord record = recordScore(row(50));
                std::fprintf(stderr, "loaded %d record %d rows %d", loaded, static_cast<int>(record),
                             static_cast<int>(hallOfFame[1].used));
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "loaded 0 record 2 rows 0");
        EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    }
}

TEST_F(HallOfFameTest, TheFileHoldsNineRowsOf116Bytes) {
    fill({90, 80});
    hallOfFame[1].level = -2;
    hallOfFame[1].floorNumber = 35;
    saveHallOfFame();
    const std::vector<std::uint8_t> bytes = readBytes(ScoresFileName);
    ASSERT_EQ(bytes.size(), 1044u);
    const std::size_t at = 116;  // row 1
    EXPECT_EQ(bytes[at + 0], 80);
    EXPECT_EQ(bytes[at + 1], 0);
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + at + 4, bytes.begin() + at + 8)),
              (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bytes[at + 8], 35);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at + 12])), "human");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at + 20])), "archer");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at + 28])), "He froze to death.");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at + 98])), "R80");
    EXPECT_EQ(bytes[at + 113], 1);
    EXPECT_EQ(bytes[at + 114], 0);
    EXPECT_EQ(bytes[at + 115], 0);
    // A free row is the default row: blanks for texts, not used.
    EXPECT_EQ(bytes[2 * 116 + 12], ' ');
    EXPECT_EQ(bytes[2 * 116 + 113], 0);

    // Load then save gives the same bytes.
    for (ScoreEntry& entry : hallOfFame) entry = ScoreEntry{};
    loadHallOfFame(hallOfFame);
    EXPECT_EQ(hallOfFame[1].level, -2);
    EXPECT_STREQ(hallOfFame[0].name, "R90");
    std::filesystem::remove(ScoresFileName);
    saveHallOfFame();
    EXPECT_EQ(readBytes(ScoresFileName), bytes);
}

TEST_F(HallOfFameTest, AMissingFileIsAnEmptyTable) {
    loadHallOfFame(hallOfFame);
    EXPECT_EQ(scores(), std::vector<int>(9, -1));
    EXPECT_STREQ(hallOfFame[0].name, " ");
}

TEST_F(HallOfFameTest, ADamagedFileKeepsWhatItCan) {
    fill({90, 80, 70, 60, 50, 40, 30, 20, 10});
    const std::vector<std::uint8_t> whole = encodeHallOfFame(hallOfFame);
    struct Case {
        const char* what;
        std::size_t size;
        int rowsKept;
    };
    const Case cases[] = {{"empty", 0, 0}, {"500 bytes", 500, 4}, {"1043 bytes", 1043, 8}, {"1500 bytes", 1500, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = whole;
        bytes.resize(c.size, 0xAB);
        scratch->write(ScoresFileName, bytes);
        for (ScoreEntry& entry : hallOfFame) entry = row(1, "Stale");
        loadHallOfFame(hallOfFame);
        for (int i = 0; i < HallOfFameSize; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(hallOfFame[i].used, i < c.rowsKept ? 1 : 0);
            EXPECT_EQ(hallOfFame[i].score, i < c.rowsKept ? 90 - 10 * i : 0);
        }
    }

    // Texts with no end in their field, and a used mark of 7.
    std::vector<std::uint8_t> bytes = whole;
    std::memset(&bytes[12], 'r', 8);
    std::memset(&bytes[20], 't', 8);
    std::memset(&bytes[28], 'd', 70);
    std::memset(&bytes[98], 'n', 15);
    bytes[116 + 113] = 7;
    scratch->write(ScoresFileName, bytes);
    loadHallOfFame(hallOfFame);
    EXPECT_EQ(std::string(hallOfFame[0].race), std::string(7, 'r'));
    EXPECT_EQ(std::string(hallOfFame[0].training), std::string(7, 't'));
    EXPECT_EQ(std::string(hallOfFame[0].deathText), std::string(69, 'd'));
    EXPECT_EQ(std::string(hallOfFame[0].name), std::string(14, 'n'));
    EXPECT_EQ(hallOfFame[1].used, 1);

    // The screen shows the rows within their lines.
    player.hitPoints = 0;
    memterm::pushKey('x');
    showHallOfFame(hallOfFame);
    EXPECT_EQ(memterm::textAt(3, 3, 15), std::string(14, 'n') + " ");
    EXPECT_EQ(memterm::textAt(3, 4, 70), std::string(69, 'd') + " ");
    EXPECT_EQ(memterm::textAt(0, 5, 2), "2.");

    // The next save writes the whole table back, the texts ended, the mark 1.
    saveHallOfFame();
    const std::vector<std::uint8_t> saved = readBytes(ScoresFileName);
    ASSERT_EQ(saved.size(), 1044u);
    EXPECT_EQ(saved[12 + 7], 0);
    EXPECT_EQ(saved[28 + 69], 0);
    EXPECT_EQ(saved[98 + 14], 0);
    EXPECT_EQ(saved[116 + 113], 1);
}

TEST_F(HallOfFameTest, AFailedSaveKeepsTheOldFileSilently) {
    fill({90});
    saveHallOfFame();
    const std::vector<std::uint8_t> before = readBytes(ScoresFileName);
    fill({90, 80});
    for (WriteFault fault : {WriteFault::AfterBytes, WriteFault::Sync, WriteFault::Rename}) {
        injectWriteFault(fault, 100);
        saveHallOfFame();
        EXPECT_EQ(readBytes(ScoresFileName), before);
        EXPECT_FALSE(std::filesystem::exists(std::string(ScoresFileName) + ".tmp"));
    }
    EXPECT_TRUE(memterm::printLog().empty());
    saveHallOfFame();
    EXPECT_NE(readBytes(ScoresFileName), before);
}

// A single point reads in the singular, whichever way the game ended.
TEST_F(HallOfFameTest, OnePointIsSingular) {
    const struct {
        int score;
        int floorNumber;
        const char* line;
    } cases[] = {
        {1, 2, "Ann the L3 human archer died on floor 2. He scored 1 point."},
        {1, 0, "Ann the L3 human archer overcame the frost! He scored 1 point."},
        {0, 2, "Ann the L3 human archer died on floor 2. He scored 0 points."},
        {2, 0, "Ann the L3 human archer overcame the frost! He scored 2 points."},
    };
    player.hitPoints = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        memterm::reset();
        hallOfFame[0] = row(c.score);
        hallOfFame[0].floorNumber = c.floorNumber;
        memterm::pushKey('x');
        showHallOfFame(hallOfFame);
        EXPECT_TRUE(memterm::printed(c.line, 3, 3, LightCyan));
    }
}

TEST_F(HallOfFameTest, TheScreenListsTheRows) {
    hallOfFame[0] = row(142, "Tess");
    hallOfFame[0].level = 20;
    hallOfFame[0].floorNumber = 0;
    std::strcpy(hallOfFame[0].deathText, "He saved the surface people and won!");
    hallOfFame[1] = row(27, "Tess");
    hallOfFame[1].level = 7;
    hallOfFame[1].floorNumber = 13;
    std::strcpy(hallOfFame[1].race, "dwarven");
    std::strcpy(hallOfFame[1].training, "warrior");
    hallOfFame[0].race[0] = 'h';
    std::strcpy(hallOfFame[0].training, "ranger");
    player.hitPoints = 0;
    memterm::pushKey('x');
    showHallOfFame(hallOfFame);
    EXPECT_TRUE(memterm::printed("Hall of Fame", 34, 0, Cyan));
    EXPECT_TRUE(memterm::printed("Press a key to exit", 30, 24, Cyan));
    EXPECT_TRUE(memterm::printed("1", 0, 3, White));
    EXPECT_TRUE(memterm::printed(".", 1, 3, White));
    EXPECT_TRUE(memterm::printed("Tess the L20 human ranger overcame the frost! He scored 142 points.", 3, 3, LightCyan));
    EXPECT_TRUE(memterm::printed("He saved the surface people and won!", 3, 4, LightCyan));
    EXPECT_TRUE(memterm::printed("2", 0, 5, White));
    EXPECT_TRUE(memterm::printed("Tess the L7 dwarven warrior died on floor 13. He scored 27 points.", 3, 5, LightCyan));
    EXPECT_TRUE(memterm::printed("He froze to death.", 3, 6, LightCyan));
    EXPECT_EQ(memterm::rowText(7), std::string(80, ' '));
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    // A dead player's screen stays after the key: no title screen.
    EXPECT_FALSE(memterm::findText("Welcome to the"));

    player.hitPoints = 5;
    memterm::pushKey('x');
    showHallOfFame(hallOfFame);
    EXPECT_TRUE(memterm::findText("Welcome to the Skarn Hollows!"));
    EXPECT_FALSE(memterm::findText("Hall of Fame"));
}

TEST_F(HallOfFameTest, AnEmptyTableSaysSoAndReturnsToTheTitle) {
    memterm::pushKey('x');
    showHallOfFame(hallOfFame);
    EXPECT_TRUE(memterm::printed("No high scores yet. Press a key to return.", 20, 10, Red));
    EXPECT_TRUE(memterm::printed("Press a key to exit", 30, 24, Cyan));
    EXPECT_TRUE(memterm::findText("Welcome to the Skarn Hollows!"));
    EXPECT_FALSE(memterm::findText("No high scores yet."));
}

TEST_F(HallOfFameTest, TheScoresStartEndsAfterOneKey) {
    EXPECT_EXIT(
        {
            programArgs = {"-scores"};
            memterm::pushKey('x');
            std::atexit([] {
                if (memterm::ended() && memterm::pendingKeys() == 0 && memterm::findText("Hall of Fame") &&
                    !memterm::findText("Welcome"))
                    std::fputs("left after the key", stderr);
            });
            showHallOfFame(hallOfFame);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "left after the key");
}

TEST_F(HallOfFameTest, TheFinalDeathEntersTheGameAndWritesItsPostMortem) {
    startNewGame(1);
    openFloor(3, 10, 10);
    player.deepestFloorIndex = 3;
    EXPECT_EXIT(
        {
            player.hitPoints = 0;
            // Space after "You die...", a key for the hall of fame, then 'z'
            // leaves every list screen and any key turns the pages.
            memterm::pushKeys(" xzzzzzzzzzz");
            std::atexit([] {
                std::vector<std::uint8_t> bytes = readBytes(ScoresFileName);
                ScoreEntry table[HallOfFameSize];
                decodeHallOfFame(bytes.data(), bytes.size(), table);
                const std::vector<std::string> files = filesIn("Mortems");
                const std::string text = files.size() == 1 ? readFile("Mortems/" + files[0]) : "";
                const bool causeAfterDemons =
                    text.find("0 of those were major demons.\nHe froze to death.\n\n\n-----Map-----\n") !=
                    std::string::npos;
                std::fprintf(stderr, "bytes %zu row 0 \"%s\" floor %d; %zu post-mortem; cause and map %d\n",
                             bytes.size(), table[0].deathText, table[0].floorNumber, files.size(), causeAfterDemons);
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "bytes 1044 row 0 \"He froze to death\\.\" floor 4; 1 post-mortem; cause and map 1");
}

}  // namespace

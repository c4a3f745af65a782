// A replaced file counts as written only when, after its rename, its name
// holds the very file written: something another player puts there between
// the rename and the check makes the save or the scores write a failure, and
// the next save replaces it. The files made are readable by the group
// whatever the umask. A failure names its file and its reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "core/message_log.h"
#include "core/output.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/victory.h"
#include "monsters/monster.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kill_points.h"
#include "tests/support/memory_terminal.h"

namespace rename_check_tests {

namespace fs = std::filesystem;

using RenameCheck = SaveTest;

constexpr const char* PrivateText = "a letter nobody else may read\n";

std::string privateFile() { return fs::absolute("elsewhere/private").string(); }

void writeText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

std::string readText(const std::string& path) {
    const Bytes bytes = SaveTest::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// What another player's game could put at a name between the rename and
// its check.
struct Swap {
    const char* what;
    void (*put)(const std::string& name);
    const char* reason;
};

const Swap everySwap[] = {
    {"a link", [](const std::string& name) { fs::remove(name), fs::create_symlink(privateFile(), name); },
     "Is a symbolic link"},
    {"a FIFO", [](const std::string& name) { fs::remove(name), (void)::mkfifo(name.c_str(), 0600); }, "Is a FIFO"},
    // Made while the file written still stands, so that it is another file.
    {"a file of its own",
     [](const std::string& name) {
         writeText(name + ".other", "someone else's\n");
         fs::rename(name + ".other", name);
     },
     "Is not the file written"},
    {"nothing", [](const std::string& name) { fs::remove(name); }, "No such file or directory"},
};

bool plainFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

Bytes unpack(const Bytes& packed) {
    Bytes raw;
    EXPECT_TRUE(rleDecode(packed.data(), packed.size(), raw));
    return raw;
}

ScoreEntry entryOf(int score) {
    ScoreEntry entry;
    entry.score = score;
    entry.level = 2;
    entry.floorNumber = 1;
    std::snprintf(entry.name, sizeof entry.name, "R%d", score);
    entry.used = 1;
    return entry;
}

TEST_F(RenameCheck, ASaveWhoseNameIsTakenAfterItsRenameFailedAndTheNextSaveReplacesIt) {
    fs::create_directory("elsewhere");
    writeText(privateFile(), PrivateText);
    for (const Swap& swap : everySwap) {
        SCOPED_TRACE(swap.what);
        fs::remove("Tess.shd");
        player.timesSaved = 2;
        actAtStep(ReplaceStep::Renamed, [&swap] { swap.put("Tess.shd"); });
        EXPECT_FALSE(writeSave());
        EXPECT_EQ(saveFailureText(), std::string("Can't write Tess.shd: ") + swap.reason);
        EXPECT_EQ(player.timesSaved, 2);
        EXPECT_EQ(readText(privateFile()), PrivateText);
        EXPECT_FALSE(fs::exists("Tess.shd.tmp"));

        // The game goes on, and its next save takes the name back.
        ASSERT_TRUE(writeSave());
        EXPECT_EQ(saveFailureText(), "");
        EXPECT_TRUE(plainFile("Tess.shd"));
        EXPECT_EQ(player.timesSaved, 3);
        EXPECT_TRUE(sameImage(image(), unpack(readFile("Tess.shd"))));
        EXPECT_EQ(readText(privateFile()), PrivateText);
    }
}

TEST_F(RenameCheck, AScoresFileWhoseNameIsTakenAfterItsRenameIsNotWritten) {
    fs::create_directory("elsewhere");
    writeText(privateFile(), PrivateText);
    for (const Swap& swap : everySwap) {
        SCOPED_TRACE(swap.what);
        fs::remove(ScoresFileName);
        actAtStep(ReplaceStep::Renamed, [&swap] { swap.put(ScoresFileName); });
        EXPECT_EQ(recordScore(entryOf(50)), ScoreRecord::NotWritten);
        EXPECT_EQ(hallOfFameFailureText(), std::string("Can't write scores.shd: ") + swap.reason);
        // The table is the file's as it was: empty.
        EXPECT_FALSE(hallOfFame[0].used);
        EXPECT_EQ(readText(privateFile()), PrivateText);
        const int lock = takeFileLock(ScoresLockFileName, 0);
        EXPECT_GE(lock, 0) << "the failed entry kept the lock";
        releaseFileLock(lock);
    }
}

TEST_F(RenameCheck, TheFilesMadeAreReadableByTheGroupWhateverTheUmask) {
    const struct {
        mode_t umask;
        unsigned mode;
    } cases[] = {{077, 0640}, {027, 0640}, {022, 0644}, {0, 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        fs::remove("Tess.shd");
        fs::remove(ScoresFileName);
        const mode_t before = ::umask(c.umask);
        const bool saved = writeSave();
        const bool scored = recordScore(entryOf(40)) == ScoreRecord::Entered;
        ::umask(before);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(scored);
        EXPECT_EQ(modeOf("Tess.shd"), c.mode);
        EXPECT_EQ(modeOf(ScoresFileName), c.mode);
    }
}

bool rowBlank(int row) { return memterm::rowText(row) == std::string(80, ' '); }

// The save command's failure on the message rows: the sentence kept as it
// was on row 19, the file and the reason on row 20, both gone after space.
TEST_F(RenameCheck, AFailedSaveSaysWhichFileAndWhy) {
    const struct {
        const char* what;
        WriteFault fault;
        std::size_t afterBytes;
        const char* reason;
    } faults[] = {
        {"a full disk", WriteFault::AfterBytes, 0, "Can't write Tess.shd.tmp: No space left on device"},
        {"the flush", WriteFault::Sync, 0, "Can't write Tess.shd.tmp: Input/output error"},
        {"the rename", WriteFault::Rename, 0, "Can't rename Tess.shd.tmp: Input/output error"},
        {"a folder that stays at the temporary's name", WriteFault::None, 0, "Can't write Tess.shd.tmp: File exists"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        fs::remove_all("Tess.shd.tmp");
        if (f.fault == WriteFault::None) {
            fs::create_directories("Tess.shd.tmp/inside");
        }
        memterm::reset();
        memterm::pushKeys("y ");
        injectWriteFault(f.fault, f.afterBytes);
        EXPECT_EQ(saveAndQuitCommand(player), 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(memterm::printed("Saving failed, so the game goes on. Press space.", 0, 19, Red));
        EXPECT_TRUE(memterm::printed(f.reason, 0, 20, Red));
        EXPECT_LE(std::strlen(f.reason), 80u);
        EXPECT_TRUE(rowBlank(19));
        EXPECT_TRUE(rowBlank(20));
    }
    fs::remove_all("Tess.shd.tmp");
}

TEST_F(RenameCheck, ADeathLeftOutOfTheHallOfFameIsToldWhy) {
    // The new game starts a monster list of its own: the small game's goes
    // first, or the death's exit finds it lost.
    if (monsterList) freeMonsterList();
    startNewGame(1);
    openFloor(3, 10, 10);
    fs::create_directory("elsewhere");
    writeText(privateFile(), PrivateText);
    fs::create_symlink(privateFile(), ScoresFileName);
    EXPECT_EXIT(
        {
            ::alarm(20);
            player.hitPoints = 0;
            memterm::pushKeys(" zzzzzzzzzz");
            std::atexit([] {
                std::string said;
                // The history keeps its newest line first.
                for (auto line = std::rbegin(messageLog.history); line != std::rend(messageLog.history); ++line)
                    said += stripColourCodes(*line) + " ";
                // Rows of the log end in blanks of their own.
                for (std::size_t twice; (twice = said.find("  ")) != std::string::npos;) said.erase(twice, 1);
                const std::string told = std::string("You die... ") + HallOfFameMissedText +
                                         " Can't read scores.shd: Is a symbolic link. Press space.";
                std::fprintf(stderr, "told %d\n", said.find(told) != std::string::npos);
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "told 1");
    EXPECT_EQ(readText(privateFile()), PrivateText);
}

TEST_F(RenameCheck, AVictoryLeftOutOfTheHallOfFameIsToldWhy) {
    player.floorIndex = -1;
    player.hitPoints = 20;
    player.bestEnding = 1;
    const struct {
        const char* what;
        std::function<int()> block;  // answers a lock to let go of, or -1
        const char* reason;
    } cases[] = {
        {"a lock held by another game", [] { return takeFileLock(ScoresLockFileName, 0); },
         "scores.lock was held by another game."},
        {"a FIFO at the lock's name",
         [] {
             fs::remove(ScoresLockFileName);
             return ::mkfifo(ScoresLockFileName, 0600) == 0 ? -1 : -2;
         },
         "Can't open scores.lock: Is a FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int held = c.block();
        ASSERT_NE(held, -2);
        memterm::reset();
        memterm::pushKeys("5");
        // The wait after the message has no key left: the screen stays as
        // the player sees it then.
        EXPECT_THROW(showEnding(), std::runtime_error);
        EXPECT_TRUE(memterm::printed(HallOfFameMissedText, 7, 23, Red));
        EXPECT_TRUE(memterm::printed("Press a key.", 34, 24, Red));
        const std::string reason = c.reason;
        EXPECT_TRUE(memterm::printed(reason, centredColumn(reason), 20, Red));
        // The ending's own lines stay whole.
        EXPECT_EQ(memterm::textAt(0, 19, 43), "know that without you, they wouldn't exist.");
        EXPECT_EQ(memterm::textAt(0, 21, 20), "Congratulations, you");
        if (held >= 0) releaseFileLock(held);
        fs::remove(ScoresLockFileName);
    }
}

}  // namespace rename_check_tests

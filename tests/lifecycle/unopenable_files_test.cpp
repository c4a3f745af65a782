// Files that are there but cannot be opened (no right to read them, a failing
// device): a name's lock file counts as held, and a save as one that cannot be
// read, refused with its reason and left as it is. The tests run as root,
// whom permissions refuse nothing, so the game's opens are made to fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "core/startup.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/save_game.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/screen_at_exit.h"

namespace {

using UnopenableFiles = SaveTest;

// Reasons an open fails for although the file is there.
constexpr int OpenFailures[] = {EACCES, EIO, EPERM};

std::string cannotReadText(const char* path, int reason) {
    return std::string("Can't read ") + path + ": " + std::strerror(reason);
}

int centredColumn(const std::string& text) { return (80 - static_cast<int>(text.size())) / 2; }

// The start of "skarn -name <name>" once the name is claimed.
void startNamedAs(const char* name) {
    programArgs = {"-name", name};
    initGame();
}

TEST_F(UnopenableFiles, ANamesLockFileThatCannotBeOpenedIsHeld) {
    for (int reason : OpenFailures) {
        SCOPED_TRACE(std::strerror(reason));
        // A name of its own: the claims of this process outlive a test.
        const std::string name = "Lk" + std::to_string(reason);
        scratch->write(nameLockPath(name), std::string());
        injectOpenFault(nameLockPath(name), reason);
        EXPECT_EQ(takeFileLock(nameLockPath(name), 0), LockUnopenable);
        EXPECT_FALSE(claimPlayerName(name)) << "the player who may hold it could lose his save";
        injectOpenFault(nameLockPath(name), 0);
        EXPECT_TRUE(claimPlayerName(name));
    }
    // A lock file that is missing and cannot be made (a folder nobody may
    // write in) is held by nobody either.
    injectOpenFault(nameLockPath("Nolock"), ENOENT);
    EXPECT_EQ(takeFileLock(nameLockPath("Nolock"), 0), LockUnavailable);
    EXPECT_TRUE(claimPlayerName("Nolock"));
}

TEST_F(UnopenableFiles, ALockFileIsMadeReadableByEveryPlayerWhateverTheUmask) {
    const mode_t old = ::umask(077);
    const int made = takeFileLock("Umask.lock", 0);
    ::umask(old);
    ASSERT_GE(made, 0);
    releaseFileLock(made);
    struct stat info {};
    ASSERT_EQ(::stat("Umask.lock", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);

    // A lock file that is there keeps the mode it has: it may be another
    // player's.
    ASSERT_EQ(::chmod("Umask.lock", 0600), 0);
    const int again = takeFileLock("Umask.lock", 0);
    ASSERT_GE(again, 0);
    releaseFileLock(again);
    ASSERT_EQ(::stat("Umask.lock", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(UnopenableFiles, ASaveThatCannotBeOpenedIsRefusedWithItsReasonAndKept) {
    writePackedSave("Sam", image());
    const Bytes file = readFile("Sam.shd");
    for (int reason : OpenFailures) {
        SCOPED_TRACE(std::strerror(reason));
        resetGameState();
        dataVersion = 105;
        programArgs = {"Noargs"};
        const Bytes running = image();
        injectOpenFault("Sam.shd", reason);
        EXPECT_TRUE(fileExists("Sam.shd")) << "a save that cannot be opened was taken for no save";
        memterm::reset();
        memterm::pushKey('k');
        EXPECT_FALSE(loadGame("Sam"));
        const std::string text = cannotReadText("Sam.shd", reason);
        EXPECT_TRUE(memterm::printed(text, centredColumn(text), 5, Red));
        EXPECT_TRUE(memterm::printed("The file is left untouched. Press a key to return to the main menu", 7, 6, Red));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(readFile("Sam.shd"), file);
        EXPECT_TRUE(sameImage(running, image()));
        EXPECT_EQ(saveName, "");
        const int lock = takeFileLock(nameLockPath("Sam"), 0);
        EXPECT_GE(lock, 0) << "the refused load kept the name";
        releaseFileLock(lock);
    }
    // The save itself is whole: once it opens, it loads.
    clearOpenFaults();
    resetGameState();
    dataVersion = 105;
    programArgs = {"-name", "Sam"};
    EXPECT_TRUE(loadGame("Sam"));
}

TEST_F(UnopenableFiles, ANamedStartWithASaveThatCannotBeOpenedEndsAndKeepsIt) {
    writePackedSave("Sam", image());
    const Bytes file = readFile("Sam.shd");
    const std::vector<ExpectedText> refusal = {{21, 5, "Can't read Sam.shd: Input/output error", Red},
                                               {16, 6, "The file is left untouched. Press a key to exit.", Red},
                                               {60, 24, "Version 1.05", DarkGrey}};
    EXPECT_EXIT(
        {
            resetGameState();
            memterm::reset();
            memterm::pushKey('k');
            injectOpenFault("Sam.shd", EIO);
            expectScreenAtExit(refusal);
            startNamedAs("Sam");
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), ScreenAsExpected);
    EXPECT_EQ(readFile("Sam.shd"), file);
}

}  // namespace

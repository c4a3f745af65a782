// Files that are there but cannot be opened or read (no right to read them, a
// failing device): a name's lock file is refused with its reason, and a save
// as one that cannot be read, refused with its reason and left as it is. The
// tests run as root, whom permissions refuse nothing, so the game's opens and
// reads are made to fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

unsigned modeOf(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 ? info.st_mode & 07777 : 0;
}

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
    injectCreateFault(nameLockPath("Nolock"), EACCES);
    EXPECT_EQ(takeFileLock(nameLockPath("Nolock"), 0), NoLockPossible);
    EXPECT_TRUE(claimPlayerName("Nolock"));
}

TEST_F(UnopenableFiles, ALockFileIsMadeReadableByEveryPlayerWhateverTheUmask) {
    const mode_t old = ::umask(077);
    const int made = takeFileLock("Umask.lock", 0);
    ::umask(old);
    ASSERT_GE(made, 0);
    releaseFileLock(made);
    EXPECT_EQ(modeOf("Umask.lock"), 0644u);
}

// A lock file left narrower by an older game keeps the other players of the
// folder out: the game that may change it (its owner, or root) gives it the
// shared mode when it takes it. A link at the lock's name may lead to
// anybody's file, whose mode is left alone: a hard link is a plain file and
// takes the lock, a symbolic link is not followed and takes none.
TEST_F(UnopenableFiles, ALockFileLeftNarrowIsGivenTheSharedModeButNoFileALinkLeadsTo) {
    scratch->write("Private", std::string("somebody's own file"));
    const struct {
        const char* what;
        const char* lock;
        int (*make)(const char* lock);
        const char* narrowed;
        unsigned mode;
        bool taken;
    } cases[] = {
        {"a plain file", "Plain.lock", [](const char* lock) { return ::close(::open(lock, O_CREAT | O_WRONLY, 0600)); },
         "Plain.lock", 0644, true},
        {"a symbolic link", "Symbolic.lock", [](const char* lock) { return ::symlink("Private", lock); }, "Private",
         0600, false},
        {"a hard link", "Hard.lock", [](const char* lock) { return ::link("Private", lock); }, "Private", 0600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.make(c.lock), 0);
        ASSERT_EQ(::chmod(c.narrowed, 0600), 0);
        const int lock = takeFileLock(c.lock, 0);
        if (c.taken) {
            EXPECT_GE(lock, 0);
        } else {
            EXPECT_EQ(lock, LockUnopenable);
        }
        EXPECT_EQ(modeOf(c.narrowed), c.mode);
        releaseFileLock(lock);
    }
}

// A lock file this game may not open is refused with the file and the
// reason, at the load screen as at a named start (NameClaim) and at the name
// screen of a new character (CharacterCreation), not as a name another game
// plays: a player could wait for ever for that game to end. A lock another
// game holds is refused as that again afterwards.
TEST_F(UnopenableFiles, ALockFileThatCannotBeOpenedIsRefusedWithItsReason) {
    writePackedSave("Same", image());
    const Bytes file = readFile("Same.shd");
    injectOpenFault(nameLockPath("Same"), EACCES);
    programArgs = {"Noargs"};
    memterm::pushKey('k');
    EXPECT_FALSE(loadGame("Same"));
    const std::string text = "Can't open Same.shd.lock: Permission denied";
    EXPECT_TRUE(memterm::printed(text, centredColumn(text), 5, Red));
    EXPECT_TRUE(memterm::printed("Press a key to return to the main menu", 19, 6, Red));
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(readFile("Same.shd"), file);

    injectOpenFault(nameLockPath("Same"), 0);
    const int otherGame = takeFileLock(nameLockPath("Same"), 0);
    ASSERT_GE(otherGame, 0);
    memterm::reset();
    memterm::pushKey('k');
    EXPECT_FALSE(loadGame("Same"));
    EXPECT_TRUE(memterm::printed("Same is already playing here.", 25, 5, Red));
    releaseFileLock(otherGame);
    EXPECT_EQ(readFile("Same.shd"), file);
}

// A save that opens but whose read fails, at its start, in its middle or
// at its end, is refused as one that cannot be read, not as a damaged one:
// the file may be whole on the disk.
TEST_F(UnopenableFiles, ASaveThatCannotBeOpenedOrReadIsRefusedWithItsReasonAndKept) {
    writePackedSave("Sam", image());
    const Bytes file = readFile("Sam.shd");
    struct Fault {
        bool atRead;
        int reason;
        std::size_t bytesBefore;
    };
    std::vector<Fault> faults;
    for (int reason : OpenFailures) faults.push_back({false, reason, 0});
    for (std::size_t bytes : {std::size_t{0}, file.size() / 2, file.size()}) faults.push_back({true, EIO, bytes});
    for (const Fault& fault : faults) {
        SCOPED_TRACE(std::string(fault.atRead ? "read after " + std::to_string(fault.bytesBefore) + " bytes: "
                                              : "open: ") +
                     std::strerror(fault.reason));
        resetGameState();
        dataVersion = 105;
        programArgs = {"Noargs"};
        const Bytes running = image();
        if (fault.atRead) {
            injectReadFault("Sam.shd", fault.reason, fault.bytesBefore);
        } else {
            injectOpenFault("Sam.shd", fault.reason);
        }
        EXPECT_TRUE(somethingAtPath("Sam.shd")) << "a save that cannot be opened was taken for no save";
        memterm::reset();
        memterm::pushKey('k');
        EXPECT_FALSE(loadGame("Sam"));
        const std::string text = cannotReadText("Sam.shd", fault.reason);
        EXPECT_TRUE(memterm::printed(text, centredColumn(text), 5, Red));
        EXPECT_TRUE(memterm::printed("The file is left untouched. Press a key to return to the main menu", 7, 6, Red));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(readFile("Sam.shd"), file);
        EXPECT_TRUE(sameImage(running, image()));
        EXPECT_EQ(saveName, "");
        const int lock = takeFileLock(nameLockPath("Sam"), 0);
        EXPECT_GE(lock, 0) << "the refused load kept the name";
        releaseFileLock(lock);
        clearOpenFaults();
    }
    // The save itself is whole: once it opens and reads, it loads.
    resetGameState();
    dataVersion = 105;
    programArgs = {"-name", "Sam"};
    EXPECT_TRUE(loadGame("Sam"));
}

TEST_F(UnopenableFiles, ANamedStartWithASaveThatCannotBeOpenedOrReadEndsAndKeepsIt) {
    writePackedSave("Sam", image());
    const Bytes file = readFile("Sam.shd");
    const std::vector<ExpectedText> refusal = {{21, 5, "Can't read Sam.shd: Input/output error", Red},
                                               {16, 6, "The file is left untouched. Press a key to exit.", Red},
                                               {60, 24, "Version 1.05", DarkGrey}};
    for (const bool atRead : {false, true}) {
        SCOPED_TRACE(atRead ? "read" : "open");
        EXPECT_EXIT(
            {
                resetGameState();
                memterm::reset();
                memterm::pushKey('k');
                if (atRead) {
                    injectReadFault("Sam.shd", EIO, 100);
                } else {
                    injectOpenFault("Sam.shd", EIO);
                }
                expectScreenAtExit(refusal);
                startNamedAs("Sam");
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), ScreenAsExpected);
        EXPECT_EQ(readFile("Sam.shd"), file);
    }
}

}  // namespace

// One game per name: the lock of a name held for the game, a second named
// start refused before the terminal is taken, and the load screen's refusal.
#include "lifecycle/name_claim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/output.h"
#include "core/startup.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/save_game.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

// The claims of this process outlive a test, so every test claims names of
// its own.
class NameClaim : public GameTest {};

TEST_F(NameClaim, ANameIsHeldForTheGameAndGivenUpForAnother) {
    EXPECT_TRUE(claimPlayerName("Ann"));
    EXPECT_TRUE(SaveTest::exists("Ann.shd.lock"));
    EXPECT_TRUE(claimPlayerName("Ann")) << "a game's own name is free to it";
    EXPECT_EQ(takeFileLock("Ann.shd.lock", 0), LockBusy) << "another game could take the name";

    // The lock goes by the name as a character carries it.
    EXPECT_TRUE(claimPlayerName("Abcdefghijkl"));
    EXPECT_TRUE(SaveTest::exists("Abcdefghi.shd.lock"));
    const int ann = takeFileLock("Ann.shd.lock", 0);
    EXPECT_GE(ann, 0) << "the first name was not given up";
    releaseFileLock(ann);

    // A name another game holds, then lets go of.
    const int other = takeFileLock("Bea.shd.lock", 0);
    ASSERT_GE(other, 0);
    EXPECT_FALSE(claimPlayerName("Bea"));
    releaseFileLock(other);
    EXPECT_TRUE(claimPlayerName("Bea"));
    EXPECT_FALSE(claimPlayerName("../Bea"));
}

TEST_F(NameClaim, AGameThatWasKilledHoldsNoName) {
    const pid_t child = fork();
    if (child == 0) {
        if (claimPlayerName("Cy")) std::raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not get the name";
    EXPECT_TRUE(SaveTest::exists("Cy.shd.lock"));
    EXPECT_TRUE(claimPlayerName("Cy"));
}

TEST_F(NameClaim, TakingANameRemovesTheTemporarySaveAKilledGameLeft) {
    // A game killed while it wrote its save.
    scratch->write("Fay.shd", std::string("a saved game"));
    scratch->write("Fay.shd.tmp", std::string(600, 'x'));
    EXPECT_TRUE(claimPlayerName("Fay"));
    EXPECT_FALSE(SaveTest::exists("Fay.shd.tmp"));
    EXPECT_TRUE(SaveTest::exists("Fay.shd"));

    // The temporary save of a game that plays the name is that game's.
    const int running = takeFileLock("Gus.shd.lock", 0);
    ASSERT_GE(running, 0);
    scratch->write("Gus.shd.tmp", std::string("half a save"));
    EXPECT_FALSE(claimPlayerName("Gus"));
    EXPECT_TRUE(SaveTest::exists("Gus.shd.tmp"));
    releaseFileLock(running);
}

// A FIFO is no lock file: another player may have put it there. The name is
// refused, with the reason, and nothing waits for a writer.
TEST_F(NameClaim, ALockFileThatIsAFifoRefusesTheNameWithoutWaiting) {
    ASSERT_EQ(mkfifo("Hal.shd.lock", 0600), 0);
    EXPECT_EXIT(
        {
            alarm(10);  // a wait on the FIFO ends the child here
            if (claimPlayerName("Hal")) std::exit(2);
            std::fputs(nameRefusalText("Hal").c_str(), stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^Can't open Hal\\.shd\\.lock: Is a FIFO$");
}

TEST_F(NameClaim, ASecondNamedStartIsRefusedBeforeTheTerminalIsTaken) {
    scratch->write("Dee.shd", std::string("a saved game"));
    const int running = takeFileLock("Dee.shd.lock", 0);
    ASSERT_GE(running, 0);
    EXPECT_EXIT(
        {
            memterm::reset();
            const int status = runNamedGame("Dee");
            if (memterm::started() || !memterm::printLog().empty()) std::fputs("the terminal was used\n", stderr);
            std::exit(status);
        },
        ::testing::ExitedWithCode(1), "^Dee is already playing here\\.\n$");
    releaseFileLock(running);
    const std::string saved = "a saved game";
    EXPECT_EQ(SaveTest::readFile("Dee.shd"), Bytes(saved.begin(), saved.end()));
}

// A lock file this game may not open (left at mode 600 by another player's
// older game) is no proof of a game playing the name: the refusal names the
// file and the reason, before the terminal is taken.
TEST_F(NameClaim, ANamedStartWithALockFileItCannotOpenSaysWhy) {
    scratch->write("Same.shd", std::string("a saved game"));
    injectOpenFault(nameLockPath("Same"), EACCES);
    EXPECT_EXIT(
        {
            memterm::reset();
            const int status = runNamedGame("Same");
            if (memterm::started() || !memterm::printLog().empty()) std::fputs("the terminal was used\n", stderr);
            std::exit(status);
        },
        ::testing::ExitedWithCode(1), "^Can't open Same\\.shd\\.lock: Permission denied\n$");
    const std::string saved = "a saved game";
    EXPECT_EQ(SaveTest::readFile("Same.shd"), Bytes(saved.begin(), saved.end()));
}

TEST_F(NameClaim, TheLoadScreenRefusesANameAnotherGamePlays) {
    programArgs = {"Noargs"};
    scratch->write("Eve.shd", std::string("a saved game"));
    const int running = takeFileLock("Eve.shd.lock", 0);
    ASSERT_GE(running, 0);
    memterm::pushKey('k');
    EXPECT_FALSE(loadGame("Eve"));
    EXPECT_TRUE(memterm::printed("Eve is already playing here.", 26, 5, Red));
    EXPECT_TRUE(memterm::printed("Press a key to return to the main menu", 19, 6, Red));
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_TRUE(SaveTest::exists("Eve.shd")) << "the other game's save was taken";
    releaseFileLock(running);
}

}  // namespace

// The named-player mode ("-name"): the name cut once for the look-up, the
// save, the quit and the death; a damaged or unreadable save at the start;
// and the terminate road, which saves a living character.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "core/startup.h"
#include "core/tick_loop.h"
#include "lifecycle/character_name.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/termination.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/screen_at_exit.h"

namespace {

void nameOnCommandLine(const char* name) { programArgs = {"-name", name}; }

class NamedPlayer : public GameTest {
protected:
    // The real start of a named player, as "skarn -name <name>" runs it.
    void start(const char* name) {
        resetGameState();
        memterm::reset();
        nameOnCommandLine(name);
        // A new character is created from the keys, with no name screen.
        if (!somethingAtPath(saveFilePath(cutName(name)).c_str())) memterm::pushKeys(RangerWithBow);
        rng.seed(5);
        initGame();
    }
};

TEST_F(NamedPlayer, ALongNameIsCutOnceForEveryFile) {
    start("Abcdefghijkl");
    EXPECT_STREQ(player.name, "Abcdefghi");
    EXPECT_EQ(saveName, "Abcdefghi");
    const int x = player.x;
    ASSERT_TRUE(writeSave());
    EXPECT_TRUE(SaveTest::exists("Abcdefghi.shd"));

    // The next start finds the save under the cut name, and keeps it.
    start("Abcdefghijkl");
    EXPECT_TRUE(memterm::printed("Loading...", 30, 5, 3));
    EXPECT_EQ(player.timesSaved, 1);
    EXPECT_EQ(player.x, x);
    EXPECT_TRUE(SaveTest::exists("Abcdefghi.shd"));

    // Death removes it.
    EXPECT_EXIT(
        {
            player.hitPoints = 0;
            memterm::pushKeys(" zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz");
            player.checkDeath("He froze to death.", '#');
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_FALSE(SaveTest::exists("Abcdefghi.shd"));
}

TEST_F(NamedPlayer, ADamagedSaveEndsTheStartAndIsKept) {
    // The version word and then nothing.
    const Bytes cut = {105, 0, 0, 0, 1, 2};
    Bytes packed;
    rleEncode(cut.data(), cut.size(), packed);
    scratch->write("Tess.shd", packed);
    const Bytes file = SaveTest::readFile("Tess.shd");
    const std::vector<ExpectedText> damageScreen = {{23, 5, "The saved game's data is damaged!", 4},
                                                    {30, 6, "Press a key to exit.", 4},
                                                    {60, 24, "Version 1.05", 8}};
    EXPECT_EXIT(
        {
            memterm::reset();
            memterm::pushKey('k');
            expectScreenAtExit(damageScreen);
            nameOnCommandLine("Tess");
            initGame();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), ScreenAsExpected);
    EXPECT_EQ(SaveTest::readFile("Tess.shd"), file);

    // The terminate signal at that screen ends it too, writing nothing.
    EXPECT_EXIT(
        {
            memterm::reset();
            memterm::pushSignal(SIGTERM);
            nameOnCommandLine("Tess");
            initGame();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(SaveTest::readFile("Tess.shd"), file);
    EXPECT_FALSE(SaveTest::exists("Tess.shd.tmp"));
}

TEST_F(NamedPlayer, AnUnreadableSaveEndsTheStart) {
    // A folder of that name holds no save, and is refused by what it is.
    ASSERT_EQ(std::system("mkdir Tess.shd"), 0);
    const std::vector<ExpectedText> missingScreen = {
        {22, 5, "Can't read Tess.shd: Is a directory", 4},
        {16, 6, "The file is left untouched. Press a key to exit.", 4},
        {60, 24, "Version 1.05", 8}};
    EXPECT_EXIT(
        {
            memterm::reset();
            memterm::pushKey('k');
            expectScreenAtExit(missingScreen);
            nameOnCommandLine("Tess");
            initGame();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), ScreenAsExpected);
}

TEST_F(NamedPlayer, TheTerminateSignalSavesALivingCharacter) {
    start("Rin");
    const int turns = player.turnCount;
    EXPECT_EXIT(
        {
            terminateRequested = 1;
            runTick();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "");
    ASSERT_TRUE(SaveTest::exists("Rin.shd"));
    EXPECT_FALSE(SaveTest::exists("Rin.shd.tmp"));
    start("Rin");
    EXPECT_EQ(player.timesSaved, 1);
    EXPECT_EQ(player.turnCount, turns);
}

TEST_F(NamedPlayer, AFailedSaveOnTheTerminateRoadEndsSilently) {
    start("Rin");
    scratch->write("Rin.shd", std::string("the old save"));
    const Bytes old = SaveTest::readFile("Rin.shd");
    EXPECT_EXIT(
        {
            memterm::reset();
            injectWriteFault(WriteFault::Sync);
            terminateRequested = 1;
            actOnTerminateRequest();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(SaveTest::readFile("Rin.shd"), old);
    EXPECT_FALSE(SaveTest::exists("Rin.shd.tmp"));
}

}  // namespace

// Start-up with the real data files: the screens in order, and the errors of
// data that is missing or lacks what the game needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/globals.h"
#include "core/item_type.h"
#include "core/startup.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

using StartupDataTest = GameTest;

TEST_F(StartupDataTest, ANewGameShowsItsScreensInOrder) {
    startNewGame(3);
    EXPECT_TRUE(memterm::printed("Initializing game, please wait... ", 20, 10, 15));
    EXPECT_TRUE(memterm::printed("Version 1.05", 60, 24, 8));
    EXPECT_TRUE(memterm::printed("Generating dungeon, please wait...", 23, 10, 15));
    for (int floor = 0; floor < FloorCount; ++floor)
        EXPECT_TRUE(memterm::printed(".", 22 + floor, 12, 11)) << "dot of floor " << floor;
    // The order: initializing, version, generating, the map.
    const auto& log = memterm::printLog();
    auto indexOf = [&log](const std::string& text) {
        // The whole text must match, blanks included, so the first message is found only with its
        // trailing blank. The earliest match wins, and no match gives -1.
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].text == text) return static_cast<long>(i);
        return -1L;
    };
    long initializing = indexOf("Initializing game, please wait... ");
    long version = indexOf("Version 1.05");
    long generating = indexOf("Generating dungeon, please wait...");
    EXPECT_LT(initializing, version);
    EXPECT_LT(version, generating);
    // A text that was not printed has index -1, which would pass the first comparison as its
    // smaller side. With this check and the two strict rises, all three texts must have been
    // found.
    EXPECT_GE(initializing, 0);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(StartupDataTest, ItemsWithoutAnArrowStopStartUp) {
    std::string items = readAll("items.shd");
    bool renamed = false;
    for (int row = 0; row < ItemTypeCount && !renamed; ++row) {
        // The name is read 16 bytes into a record, and the records follow 4 leading bytes, so row
        // 0 is compared from byte 20.
        std::size_t at = 4 + static_cast<std::size_t>(row) * ItemRecordSize + 16;
        if (std::strcmp(items.c_str() + at, "arrow") == 0) {
            // The last letter is replaced, giving "arrox". The length stays the same, so the
            // records behind it keep their offsets.
            items[at + 4] = 'x';
            renamed = true;
        }
    }
    // With no row renamed, the child would start from unchanged data and its result would say
    // nothing about a missing arrow.
    ASSERT_TRUE(renamed);
    scratch->write("items.shd", items);
    memterm::pushKeys("k");
    programArgs.push_back("Noargs");
    // If initGame returns, the child leaves with 0, so a start-up that carries on without an arrow
    // fails the expected code 1.
    EXPECT_EXIT(
        {
            dup2(2, 1);  // standard output into the death test's view
            initGame();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "Error no arrow data found\\. Press a key\\.");
}

TEST_F(StartupDataTest, WithBothFilesMissingOnlyTheMonstersScreenShows) {
    std::remove("items.shd");
    std::remove("monsters.shd");
    memterm::pushKeys("k");
    programArgs.push_back("Noargs");
    EXPECT_EXIT(
        {
            std::atexit([] {
                // This runs during the child's exit, while the last screen can still be read. The
                // verdict goes to stderr because the parent matches only that and the exit code.
                // The 37 is the length of the expected text.
                bool monsters = memterm::textAt(22, 2, 37) == "You don't have the monsters.shd file!";
                bool items = memterm::findText("items.shd");
                bool prompt = memterm::textAt(28, 18, 20) == "Press a key to exit.";
                std::fputs(monsters && !items && prompt ? "monsters screen only\n" : "unexpected screen\n", stderr);
            });
            initGame();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "monsters screen only");
}

}  // namespace

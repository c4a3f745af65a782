// The generation driver: its draws, its failures, and a new game's dungeon
// on the in-memory terminal.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/tick_loop.h"
#include "dungeon/generation.h"
#include "dungeon/layout.h"
#include "tests/support/dungeon_fixture.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/screen_at_exit.h"

namespace {

using GenerationDriverTest = DungeonTest;

TEST_F(GenerationDriverTest, PremadeIndicesComeFromTheFirstFiveDraws) {
    player.startMode = MainEntrance;
    rng.seed(99);
    // Each answer is added to the first index of its pair of floors: 2 + 1 = 3, 9 + 0 = 9, 16 + 1
    // = 17, 23 + 0 = 23, 30 + 1 = 31. Layout 5 marks a premade floor, and the other floor of each
    // pair must not have it.
    scriptRandomAnswers({1, 0, 1, 0, 1});
    generateDungeon();
    const int premade[] = {3, 9, 17, 23, 31};
    for (int f : premade) EXPECT_EQ(dungeon[f].layout, 5) << f;
    for (int f : {2, 10, 16, 24, 30}) EXPECT_NE(dungeon[f].layout, 5) << f;
    EXPECT_EQ(std::vector<int>(scriptedDrawRequests().begin(), scriptedDrawRequests().end()),
              (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST_F(GenerationDriverTest, FirstLayoutChoosesTheBuildersOfTheMiddleBlocks) {
    // The first draw picks from 2, 3, 4 and the second from the two left over: draws 1, 1 take 3,
    // then 4 out of 2 and 4, and leave 2 for the last of the three blocks.
    struct Row {
        int first, second;
        int codes[3];
    } rows[] = {
        {0, 0, {2, 3, 4}}, {1, 1, {3, 4, 2}}, {2, 0, {4, 2, 3}}, {2, 1, {4, 3, 2}},
    };
    for (const Row& row : rows) {
        resetDungeon();
        rng.seed(3);
        // Block 0 is always a region floor; the two draws come first, and
        // the third block takes what is left without a draw.
        scriptRandomAnswers({row.first, row.second});
        dungeon[0].generateLayout(0);
        EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{3, 2}));
        EXPECT_EQ(layoutsUnchosen, 0);
        for (int b = 0; b < 3; ++b) EXPECT_EQ(blockLayouts[b], row.codes[b]);
        EXPECT_EQ(dungeon[0].layout, 1);
        // Later calls keep the choice and draw nothing for it.
        clearScriptedAnswers();
        // Floor index 8 lies in the first middle block and so must use codes[0].
        dungeon[8].generateLayout(8);
        EXPECT_EQ(dungeon[8].layout, row.codes[0]);
    }
}

TEST_F(GenerationDriverTest, LastBlockDrawsItsBuilderPerFloor) {
    // With the choice marked as done, generateLayout spends no draw on it and the first answer
    // reaches the builder pick, where 0 to 3 give layouts 1 to 4.
    layoutsUnchosen = 0;
    for (int pick = 0; pick < 4; ++pick) {
        clearScriptedAnswers();
        rng.seed(11);
        scriptRandomAnswers({pick, 17});
        dungeon[29].generateLayout(29);
        EXPECT_EQ(dungeon[29].layout, 1 + pick);
        EXPECT_EQ(scriptedDrawRequests().front(), 4);
        // Rooms and corridors draw their attempt count 2000 + below(2000).
        if (pick == 1) {
            EXPECT_EQ(scriptedDrawRequests().at(1), 2000);
        }
    }
}

TEST_F(GenerationDriverTest, ForcedAltarOrSageSkipsThePremadeFloor) {
    const int premade[PremadeBlocks] = {2, 9, 16, 23, 30};
    for (int f = 0; f < FloorCount; ++f) dungeon[f].at(40, 9).glyph = '.';
    auto open = [](int f) {
        for (int x = 1; x < MapWidth - 1; ++x)
            for (int y = 1; y < MapHeight - 1; ++y) dungeon[f].at(x, y).glyph = '.';
    };
    open(11);
    dungeon[10].at(2, 2).glyph = '_';  // the altar's distance stays small
    // g = 12 - 3 = 9 is premade: drawn again, 12 - 1 = 11; 1 gives an altar.
    scriptRandomAnswers({3, 1, 1, 5, 20, 5});
    forceAltarOrSage(12, premade);
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_EQ(dungeon[11].at(20, 5).glyph, '_');
    EXPECT_EQ(altarsPlaced, 1);
    // 0 gives a sage, on floor g itself.
    clearScriptedAnswers();
    open(4);
    // 5 - 1 = 4 isn't premade, so no second draw of the floor follows. The 9 becomes x = 10, and
    // the 5 is the row.
    scriptRandomAnswers({1, 0, 5, 9, 4});
    forceAltarOrSage(5, premade);
    ASSERT_EQ(sages.size(), 1u);
    EXPECT_EQ(sages[0].floor, 4);
    EXPECT_EQ(sages[0].x, 10);
    EXPECT_EQ(dungeon[4].at(10, 5).occupied, 1);
}

TEST_F(GenerationDriverTest, BuilderFailureEndsTheStartWithTheFloorNumber) {
    // EXPECT_EXIT runs the block in a child process. Allowing no starts makes the very first floor
    // fail, which the message counts from 1 although its index is 0; the queued x answers the
    // closing prompt.
    EXPECT_EXIT(
        {
            layoutLimits.floorStarts = 0;
            rng.seed(1);
            memterm::pushKeys("x");
            expectScreenAtExit({{20, 20, "The dungeon couldn't be generated (floor 1)!", 4},
                                {28, 5, "Press a key to exit.", 4}});
            generateDungeon();
        },
        ::testing::ExitedWithCode(1), ScreenAsExpected);
    layoutLimits = LayoutLimits{};
}

TEST_F(GenerationDriverTest, MissingFloorsFileEndsTheStart) {
    // Removed before the child process starts, so generateDungeon finds no file there and must end
    // with exit code 1.
    std::remove("floors.shd");
    EXPECT_EXIT(
        {
            rng.seed(1);
            memterm::pushKeys("x");
            generateDungeon();
        },
        ::testing::ExitedWithCode(1), "");
}

class NewGameDungeonTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Checks first that the floors file can be opened, so its absence shows up here and not as
        // a program exit during startNewGame.
        std::FILE* in = std::fopen((std::string(SKARN_GAME_DIR) + "/floors.shd").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::fclose(in);
    }
    void standOn(int f, char glyph) {
        for (int x = 0; x < MapWidth; ++x)
            for (int y = 0; y < MapHeight; ++y)
                if (dungeon[f].at(x, y).glyph == glyph) {
                    // The old cell is freed while player still points at it, then the new one is
                    // marked; once the player's fields had changed, the flag on the old cell could
                    // no longer be found through them.
                    dungeon[player.floorIndex].at(player.x, player.y).occupied = 0;
                    player.floorIndex = f;
                    player.x = x;
                    player.y = y;
                    dungeon[f].at(x, y).occupied = 1;
                    return;
                }
        FAIL() << "no " << glyph << " on floor " << f;
    }
    // Taken from keyBindings when called, so the tests follow the current binding.
    static std::string descendKey() { return std::string(1, static_cast<char>(keyBindings[11])); }
};

TEST_F(NewGameDungeonTest, NewGameShowsTheBannerDotsAndThePlayerOnTheStairs) {
    startNewGame(4242);
    int banners = 0;
    for (const auto& print : memterm::printLog())
        if (print.text == "Generating dungeon, please wait...") {
            ++banners;
            EXPECT_EQ(print.x, 23);
            EXPECT_EQ(print.y, 10);
        }
    EXPECT_EQ(banners, 1);
    EXPECT_TRUE(memterm::printed("Generating dungeon, please wait...", 23, 10, 15));
    // One dot for each floor, side by side: floor index 3 prints at column 25.
    for (int f = 0; f < FloorCount; ++f) EXPECT_TRUE(memterm::printed(".", 22 + f, 12, 11)) << f;
    EXPECT_EQ(player.floorIndex, 0);
    EXPECT_EQ(dungeon[0].at(player.x, player.y).glyph, '<');
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
    EXPECT_FALSE(std::filesystem::exists("Mortems/tmpdata")) << "the floors file is unpacked in memory";
}

TEST_F(NewGameDungeonTest, DescendingShowsTheNextFloorAndItsKind) {
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        resetGameState();
        memterm::reset();
        startNewGame(31);
        // Set after startNewGame, since the new game builds the dungeon afresh and would not keep
        // a kind set earlier.
        dungeon[1].kind = kind;
        standOn(0, '>');
        // Kind 1 has an announcement that waits for a space; for kind 0 nothing is queued beyond
        // the stairs key.
        memterm::pushKeys(descendKey() + (kind ? " " : ""));
        playScriptedKeys();
        EXPECT_EQ(player.floorIndex, 1);
        EXPECT_EQ(dungeon[1].at(player.x, player.y).glyph, '<');
        EXPECT_NE(memterm::rowText(24).find("DL: 2"), std::string::npos);
        // The message rows as they were printed, piece by piece.
        std::string printedMessages;
        for (const auto& print : memterm::printLog())
            if (print.y >= 19 && print.y <= 21) printedMessages += print.text;
        // A prompt may wrap onto the next row: compare with the padding gone.
        std::string words;
        // Runs of blanks shrink to one, so "Press", padding and "space." on the next row read as
        // "Press space.".
        for (char c : printedMessages)
            if (c != ' ' || words.empty() || words.back() != ' ') words += c;
        printedMessages = words;
        EXPECT_EQ(printedMessages.find("Press space.") != std::string::npos, kind != 0) << printedMessages;
    }
}

TEST_F(NewGameDungeonTest, DemonHoldsTheStairsOfItsFloor) {
    startNewGame(7);
    standOn(6, '>');
    memterm::pushKeys(descendKey());
    playScriptedKeys();
    EXPECT_EQ(player.floorIndex, 6);
    // The player has to stay on index 6, and the refusal is looked for both in the log and in the
    // printed pieces.
    std::string all;
    for (const std::string& line : messageLog.lines) all += line;
    for (const auto& print : memterm::printLog()) all += print.text;
    EXPECT_NE(all.find("A demonic power stops you!"), std::string::npos);
}

}  // namespace

// The title menu, the tutorial pages and the help screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/output.h"
#include "core/startup.h"
#include "lifecycle/help.h"
#include "lifecycle/run_length.h"
#include "lifecycle/title_menu.h"
#include "lifecycle/tutorial.h"
#include "tests/support/game_fixture.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

// Looks through the print log, not the screen, so a text still counts after a later screen has
// replaced it. The whole logged string has to match; lastPrint takes a part of one.
bool printedAnywhere(const std::string& text, std::size_t from = 0) {
    const auto& log = memterm::printLog();
    // A start at or past the end of the log runs no step, and the answer is false.
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].text == text) return true;
    return false;
}

// The index of the last print that holds the text; -1 when there is none.
long lastPrint(const std::string& text) {
    const auto& log = memterm::printLog();
    // The index is signed so that the backward scan can pass 0 and stop; an empty log starts it at
    // -1 and it ends at once.
    for (long i = static_cast<long>(log.size()) - 1; i >= 0; --i)
        if (log[i].text.find(text) != std::string::npos) return i;
    return -1;
}

// Whether the row starts, at the column, with the text.
bool rowHas(int x, int y, const std::string& text) {
    // Reads the screen as it stands now, unlike the log searches above; x is the column and y the
    // row, and the text's length decides how many cells are compared.
    return memterm::textAt(x, y, static_cast<int>(text.size())) == text;
}

// Plays the menu from scripted keys: a test queues every key first, runs the menu, then checks
// that none is left, which shows that each wait took the key meant for it.
class TitleMenu : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadShippedItemTypes();
        loadKeyBindings();
        // Set after the base fixture's own setup. The named-mode test replaces it with "-name" and
        // a name.
        programArgs = {"Noargs"};
    }
};

TEST_F(TitleMenu, NewAdventureCreatesACharacter) {
    // Keys of no entry do nothing; Escape too.
    memterm::pushKeys("6a\n");
    memterm::pushKey(27);
    memterm::pushKey('1');
    memterm::pushKeys(DwarfWarrior);
    memterm::pushKeys("Tess\n");
    EXPECT_TRUE(runTitleMenu());
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_STREQ(player.name, "Tess");
    EXPECT_EQ(saveName, "Tess");
}

TEST_F(TitleMenu, SubScreensComeBackToTheTitle) {
    // A failed load, a damaged save, the hall of fame and the tutorial, each
    // back to the title screen, which then has no version text; then a new
    // adventure.
    const std::vector<std::uint8_t> cut = {105, 0, 0, 0, 1, 2};  // the version word and then nothing
    // The bytes are run-length encoded like a real save, so unpacking works and the load fails on
    // the contents: after the four-byte version only two bytes remain.
    std::vector<std::uint8_t> packed;
    rleEncode(cut.data(), cut.size(), packed);
    scratch->write("Cut.shd", packed);
    // Each piece is one visit: '2', a name and Enter try a load, and 'k' dismisses the message;
    // '3' shows the empty hall of fame and 'k' leaves it; '4' opens the tutorial and "123" turns
    // its three pages; the last '1' starts the new adventure.
    memterm::pushKeys("2Nope\nk" "2Cut\nk" "3k" "4123" "1");
    memterm::pushKeys(DwarfWarrior);
    memterm::pushKeys("Tess\n");
    // Checked before the menu runs, since the later check that the folder exists proves something
    // only if it was missing here.
    ASSERT_FALSE(std::filesystem::exists("Mortems"));
    EXPECT_TRUE(runTitleMenu());
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_TRUE(printedAnywhere("Couldn't open the save file. Are you sure that it exists?"));
    EXPECT_TRUE(printedAnywhere("The saved game's data is damaged!"));
    EXPECT_TRUE(std::filesystem::exists("Cut.shd")) << "the damaged save is kept";
    EXPECT_TRUE(printedAnywhere("No high scores yet. Press a key to return."));
    EXPECT_TRUE(memterm::printed("Tutorial", 35, 0, Cyan));
    EXPECT_TRUE(std::filesystem::is_directory("Mortems")) << "the tutorial entry makes the post-mortem folder";
    const long lastTitle = lastPrint("What would you like");
    // lastPrint gives -1 for a text never printed, so the index is checked before it is compared
    // with another.
    ASSERT_GE(lastTitle, 0);
    EXPECT_FALSE(printedAnywhere("Version 1.05", static_cast<std::size_t>(lastPrint("Loading..."))));
    EXPECT_GT(lastTitle, lastPrint("Tutorial")) << "the title screen is drawn again after the tutorial";
}

TEST_F(TitleMenu, QuitEndsAtOnce) {
    // The statement runs in a child process, so the menu can end it without ending the test run.
    // Code 1 has to come from the menu itself: if runTitleMenu returned, the child would exit with
    // 3 and the test would fail.
    EXPECT_EXIT(
        {
            memterm::pushKey('5');
            runTitleMenu();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(TitleMenu, OnlyTheFirstNewGameInAFolderShowsTheFirstRunTutorial) {
    // The fixture answers the tutorial's three pages in a folder without
    // "Mortems": they are read only when the tutorial comes.
    startNewGame(1, DwarfWarrior);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_TRUE(memterm::printed("Tutorial", 35, 0, Cyan));

    // "Mortems" is there now: no tutorial keys, and no tutorial waits.
    resetGameState();
    // Empties the print log as well; otherwise the first game's "Tutorial" would still be found
    // below. The "Mortems" folder is on disk and outlasts both resets.
    memterm::reset();
    startNewGame(2, DwarfWarrior);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_FALSE(memterm::printed("Tutorial", 35, 0, Cyan));
}

TEST_F(TitleMenu, TheNamedModeNeverShowsTheTutorial) {
    programArgs = {"-name", "Tess"};
    // Only the character's keys are queued: the name comes from the arguments, and no tutorial
    // digits are there to answer a page.
    memterm::pushKeys(DwarfWarrior);
    rng.seed(3);
    initGame();
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_FALSE(memterm::printed("Tutorial", 35, 0, Cyan));
}

// Calls the tutorial directly, without the game fixture, and sets just the four bindings its pages
// are checked for.
class Tutorial : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameState();
        memterm::reset();
        // These letters differ from the shipped keys the help screen test lists (w, 5, l and ?),
        // so a page with a fixed key in its text would fail.
        keyBindings[QuickMove] = 'j';
        keyBindings[Rest] = 'r';
        keyBindings[Look] = 'k';
        keyBindings[Help] = 'h';
    }
    void TearDown() override { resetGameState(); }
    // The screen of the page the tutorial waits on once the keys are read.
    static void showUntilKeysRunOut(bool fromMenu, const std::string& keys) {
        // The number of right digits picks the page left on the screen: none leaves page 1, "1"
        // page 2 and "12" page 3. The next read finds no key and throws, which ends the tutorial
        // before it can clear the screen. All three digits would let it finish.
        memterm::pushKeys(keys);
        try {
            showTutorial(fromMenu);
        } catch (const std::exception&) {
            // The page waits for its digit.
        }
    }
};

TEST_F(Tutorial, ThePagesAndTheBoundKeys) {
    showUntilKeysRunOut(false, "");
    EXPECT_EQ(memterm::textAt(35, 0, 8), "Tutorial");
    EXPECT_EQ(memterm::colourAt(35, 0), Cyan);
    EXPECT_TRUE(rowHas(0, 2, "  This seems to be your first time playing Skarn Hollows! Here's a few tips "));
    EXPECT_TRUE(rowHas(11, 24, " Read the page, then press '1' to continue the tutorial. "));
    struct Key {
        char key;
        int x, y;
    };
    // Two places each for the quick move and rest keys, as column and row on page 1.
    for (const Key& k : {Key{'j', 63, 8}, Key{'j', 30, 13}, Key{'r', 32, 11}, Key{'r', 14, 14}}) {
        EXPECT_EQ(memterm::charAt(k.x, k.y), k.key) << k.x << "," << k.y;
        EXPECT_EQ(memterm::colourAt(k.x, k.y), White);
    }
    EXPECT_EQ(memterm::charAt(39, 11), '.') << "the dot beside the rest key stays";

    // The other pages' digits and space do not turn page 1.
    memterm::reset();
    // '2', '3' and the space are passed over and the '1' turns the page, so page 2 is the one
    // checked below.
    showUntilKeysRunOut(false, "23 1");
    EXPECT_TRUE(memterm::findText("     -All equippable items except throwing weapons have a color-coded status:"));
    EXPECT_EQ(memterm::charAt(38, 8), 'k');
    EXPECT_EQ(memterm::charAt(26, 11), 'h');
    EXPECT_EQ(memterm::colourAt(26, 11), White);

    memterm::reset();
    showUntilKeysRunOut(false, "12");
    EXPECT_TRUE(rowHas(11, 24, "     Read the page, then press '3' to start playing.     "));
    EXPECT_EQ(memterm::textAt(35, 0, 8), "Tutorial");
}

// The flag changes two lines: the greeting on the first page, and the foot of the last, which
// offers to return instead of to start playing.
TEST_F(Tutorial, TheMenuWording) {
    showUntilKeysRunOut(true, "");
    EXPECT_TRUE(rowHas(0, 2, "  Welcome to the short beginner tutorial of Skarn Hollows! Here's a few tips "));
    memterm::reset();
    showUntilKeysRunOut(true, "12");
    EXPECT_TRUE(rowHas(15, 24, "     Read the page, then press '3' to return.     "));
    memterm::reset();
    memterm::pushKeys("123");
    // Called without the helper, because all three digits are queued and the tutorial has to
    // return by itself; an exception here fails the test.
    showTutorial(true);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(memterm::rowText(2), std::string(80, ' ')) << "the tutorial ends with the screen cleared";
}

// Opens a floor with the player at 10, 10, so that there is a map to come back to when the help
// screen closes.
class HelpScreen : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadKeyBindings();
        openFloor(0, 10, 10);
    }
};

TEST_F(HelpScreen, EveryCommandWithItsKey) {
    struct Line {
        const char* text;
        int x, y, colour;
    };
    // The keys shown are those loadKeyBindings set. Commands start at column 3 or 43, and the
    // notes under them five columns further in, on either side of the divider at column 39.
    const Line lines[] = {
        {"Help Screen", 34, 0, Cyan},
        {"Movement:", 1, 1, Cyan},
        {"7 = Move/attack northwest", 3, 2, LightCyan},
        {"8 = Move/attack north", 3, 3, LightCyan},
        {"9 = Move/attack northeast", 3, 4, LightCyan},
        {"6 = Move/attack east", 3, 5, LightCyan},
        {"3 = Move/attack southeast", 3, 6, LightCyan},
        {"2 = Move/attack south", 3, 7, LightCyan},
        {"1 = Move/attack southwest", 3, 8, LightCyan},
        {"4 = Move/attack west", 3, 9, LightCyan},
        {"5 = Rest one turn", 3, 10, LightCyan},
        {"> = Descend stairs", 3, 11, LightCyan},
        {"< = Ascend stairs", 3, 12, LightCyan},
        {"w = Quick move/quick rest", 3, 13, LightCyan},
        {"-Follow the corridor", 8, 14, Cyan},
        {"-Rest 50 turns or until healed", 8, 15, Cyan},
        {"Ranged combat:", 1, 17, Cyan},
        {"f = Shoot with a bow", 3, 18, LightCyan},
        {"t = Throw", 3, 19, LightCyan},
        {"T = Change ranged target", 3, 20, LightCyan},
        {"a = Toggle auto pick up of ammo", 3, 21, LightCyan},
        {"x = Swap to readied weapon(s)", 3, 22, LightCyan},
        {"General:", 41, 1, Cyan},
        {"i = Inventory", 43, 2, LightCyan},
        {"-Use and drop items", 48, 3, Cyan},
        {"e = Equipment screen", 43, 4, LightCyan},
        {"-Equip items. Check upgrades", 48, 5, Cyan},
        {"g = Pick something up", 43, 6, LightCyan},
        {"u = Use a dungeon feature under you", 43, 7, LightCyan},
        {"-Includes sacrificing on altars", 48, 8, Cyan},
        {"c = Chat with a sage/smith", 43, 9, LightCyan},
        {"F = Change fighting style", 43, 10, LightCyan},
        {"p = Pray", 43, 11, LightCyan},
        {"l = Look", 43, 12, LightCyan},
        {"m = Message buffer", 43, 13, LightCyan},
        {"C = Character info & floor memory", 43, 14, LightCyan},
        {"? = This screen", 43, 15, LightCyan},
        {"S = Save the game", 43, 16, LightCyan},
        {"X = Quit without saving", 43, 17, LightCyan},
        {"Skills:", 41, 19, Cyan},
        {"L = Learn skills", 43, 20, LightCyan},
        {"s = Use skills", 43, 21, LightCyan},
        {"q = Quick use selected skill", 43, 22, LightCyan},
        {"Q = Cycle selected quick skill", 43, 23, LightCyan},
        {"Press a key to exit", 30, 24, Cyan},
    };
    // Kept to show that reading the help costs no turn.
    const int turns = player.turnCount;
    memterm::reset();
    memterm::pushKey(keys::Up);  // any key, an arrow key too, leaves
    helpCommand(player);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    // The log is asked because the map has already replaced the help screen by now.
    for (const Line& line : lines) EXPECT_TRUE(memterm::printed(line.text, line.x, line.y, line.colour)) << line.text;
    for (int y = 1; y <= 23; ++y) EXPECT_TRUE(memterm::printed("|", 39, y, Cyan)) << y;
    // The map is back, with the player seen where he stands.
    EXPECT_EQ(memterm::charAt(10, 10), '@');
    // Searches the screen, where the heading must be gone although the log still holds it.
    EXPECT_FALSE(memterm::findText("Help Screen"));
    EXPECT_EQ(player.turnCount, turns);
}

TEST_F(HelpScreen, TheLinesShowTheBoundKeys) {
    // Changed after the fixture loaded the bindings, so the line can show 'h' in place of '?' only
    // if the screen looks the key up as it draws.
    keyBindings[Help] = 'h';
    memterm::reset();
    memterm::pushKey('z');
    helpCommand(player);
    EXPECT_TRUE(memterm::printed("h = This screen", 43, 15, LightCyan));
}

}  // namespace

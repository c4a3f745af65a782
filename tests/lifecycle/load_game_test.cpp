// Loading a saved game: the load screen, a missing save, another version,
// and damaged images, which are refused with nothing of the running program
// changed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "character/skill_table.h"
#include "core/output.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/memory_reserve.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "lifecycle/termination.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/dungeon_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/screen_at_exit.h"

namespace {

using LoadGame = SaveTest;

// A second game in the globals, so that a refused load can be seen to
// leave it as it was; its floors are blank, as they are before any load.
void makeRunningGame() {
    resetGameState();
    dataVersion = 105;
    std::snprintf(player.name, sizeof player.name, "Other");
    player.gold = 5;
    sages.push_back(cSage{});
    potionAppearances[3].name = "murky";
    initSkillTable();
    skills[7].known = 1;
    auto* m = new Monster;
    m->floor = 9;
    appendMonster(m);
}

TEST_F(LoadGame, TheScreenAsksForTheNameAndEchoesIt) {
    // A remembered stair on the player's floor, to be drawn after the load.
    dungeon[3].at(2, 2).remembered = 1;
    dungeon[3].at(2, 2).memoryGlyph = '>';
    dungeon[3].at(2, 2).memoryColour = 7;
    writePackedSave("Tess", image());
    resetGameState();
    dataVersion = 105;
    memterm::reset();
    // The tenth key shows nothing; a Backspace takes back the wrong letter.
    memterm::pushKeys("Tesx");
    memterm::pushKey(keys::Backspace);
    memterm::pushKeys("sabcdef");
    memterm::pushKey('\n');
    // "Tessabcde" has no save: the missing-file screen takes its key.
    memterm::pushKey(' ');
    EXPECT_FALSE(promptLoadGame());
    EXPECT_TRUE(memterm::printed("What is the name of the saved character?", 19, 5, 15));
    EXPECT_TRUE(memterm::printed("(The relevant save file's name without .shd)", 17, 6, 15));
    const char* shown = "Tessabcde";
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(memterm::printed(std::string(1, shown[i]), 32 + i, 8, 11)) << i;
    EXPECT_FALSE(memterm::printed("f", 41, 8, 11));
    EXPECT_TRUE(memterm::printed("Loading...", 30, 5, 3));
    EXPECT_TRUE(memterm::printed("Couldn't open the save file. Are you sure that it exists?", 11, 5, 4));
    EXPECT_TRUE(memterm::printed("Press a key to return to the main menu", 19, 6, 4));
    EXPECT_TRUE(exists("Tess.shd"));

    memterm::reset();
    memterm::pushKeys("Tesx");
    memterm::pushKey(127);
    memterm::pushKeys("s\n");
    ASSERT_TRUE(promptLoadGame());
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_STREQ(player.name, "Tess");
    // The remembered map of the player's floor is drawn, on a cleared screen.
    EXPECT_EQ(memterm::charAt(2, 2), '>');
    EXPECT_FALSE(memterm::findText("Loading..."));
}

TEST_F(LoadGame, MissingOrUnusableNamesChangeNothing) {
    writePackedSave("Tess", image());
    makeRunningGame();
    const Bytes before = image();
    const std::uint64_t hashBefore = dungeonHash();
    for (const char* name : {"Nobody", "", "../x", ".shd", "a/b"}) {
        SCOPED_TRACE(name);
        memterm::reset();
        memterm::pushKey('x');
        EXPECT_FALSE(loadGame(name));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(memterm::printed("Couldn't open the save file. Are you sure that it exists?", 11, 5, 4));
        EXPECT_TRUE(memterm::printed("Press a key to return to the main menu", 19, 6, 4));
        EXPECT_TRUE(sameImage(before, image()));
        EXPECT_EQ(dungeonHash(), hashBefore);
        EXPECT_EQ(saveName, "");
    }
    // Only a name whose save is there is claimed.
    EXPECT_FALSE(exists("Nobody.shd.lock"));
}

// Something of the save's name that is no file (here a FIFO, whose open
// would wait for a writer for ever): refused with its reason, and left
// where it is.
TEST_F(LoadGame, ASaveThatIsNoFileIsRefusedWithItsReasonWithoutWaiting) {
    ASSERT_EQ(mkfifo("Tess.shd", 0600), 0);
    EXPECT_EXIT(
        {
            alarm(10);  // a wait on the FIFO ends the child here
            resetGameState();
            dataVersion = 105;
            memterm::reset();
            memterm::pushKey('k');
            expectScreenAtExit({{25, 5, "Can't read Tess.shd: Is a FIFO", 4},
                                {7, 6, "The file is left untouched. Press a key to return to the main menu", 4}});
            std::exit(loadGame("Tess") ? 3 : 1);
        },
        ::testing::ExitedWithCode(1), ScreenAsExpected);
    EXPECT_EQ(std::filesystem::status("Tess.shd").type(), std::filesystem::file_type::fifo);
}

TEST_F(LoadGame, ANormalLoadRemovesTheSaveANamedOneKeepsIt) {
    writePackedSave("Tess", image());
    resetGameState();
    dataVersion = 105;
    memterm::reset();
    ASSERT_TRUE(loadGame("Tess"));
    EXPECT_FALSE(exists("Tess.shd"));
    EXPECT_EQ(saveName, "Tess");
    // The training's starting skill is marked again for the loaded game.
    int marked = 0;
    for (const Skill& skill : skills) marked += skill.description.find("starting skill") != std::string::npos;
    EXPECT_EQ(marked, 1);
    memterm::pushKey(' ');
    EXPECT_FALSE(loadGame("Tess"));

    makeSmallGame();
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    resetGameState();
    dataVersion = 105;
    programArgs = {"-name", "Tess"};
    ASSERT_TRUE(loadGame("Tess"));
    EXPECT_EQ(readFile("Tess.shd"), file);
}

TEST_F(LoadGame, ARenamedSaveIsSavedUnderItsNewName) {
    writePackedSave("Renamed", image());
    resetGameState();
    dataVersion = 105;
    programArgs = {"-name", "Renamed"};
    ASSERT_TRUE(loadGame("Renamed"));
    EXPECT_STREQ(player.name, "Tess");  // shown as saved
    EXPECT_EQ(saveName, "Renamed");
    ASSERT_TRUE(writeSave());
    EXPECT_FALSE(exists("Tess.shd"));
}

// A read of the file that fails part-way (a failing device), and a floor
// damaged late in the file: the load is refused and the file kept. The
// floors before the fault are in the dungeon by then, so the dungeon is
// left blank, as it is before a game starts, the only time a game loads;
// nothing else changes.
TEST_F(LoadGame, AFaultPartWayIsRefusedKeepsTheFileAndLeavesTheDungeonBlank) {
    constexpr std::size_t Stretch = RunLengthReader::FileStretchSize;
    // Stacks that pack poorly on every floor, for a save of many stretches.
    for (int f = 0; f < FloorCount; ++f) {
        std::vector<ItemData>& pile = dungeon[f].at(10, 5).items;
        pile.resize(400);
        for (std::size_t i = 0; i < pile.size(); ++i) {
            pile[i].type = 1 + static_cast<int>(i % 50);
            pile[i].durability = static_cast<std::int32_t>(i * 7919 % 1000);
            pile[i].quantity = 1 + static_cast<std::int32_t>(i % 37);
        }
    }
    const Bytes good = image();
    // Where the last floor's cells end, before its four words.
    const std::size_t lastCellsEnd = monstersOffset(good) - 16;
    writePackedSave("Tess", good);
    const Bytes file = readFile("Tess.shd");
    ASSERT_GT(file.size(), 3 * Stretch);
    makeRunningGame();
    const Bytes blanked = image();
    for (std::size_t into : {std::size_t{1}, Stretch, 2 * Stretch + 5, file.size() - 1}) {
        SCOPED_TRACE("the read fails after " + std::to_string(into) + " bytes");
        makeRunningGame();
        memterm::reset();
        memterm::pushKey('k');
        injectReadFault("Tess.shd", EIO, into);
        EXPECT_FALSE(loadGame("Tess"));
        const std::string text = unreadableFileText("Tess.shd", EIO);
        EXPECT_TRUE(memterm::printed(text, (80 - static_cast<int>(text.size())) / 2, 5, 4));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(readFile("Tess.shd"), file);
        EXPECT_TRUE(sameImage(blanked, image()));
        EXPECT_EQ(saveName, "");
        clearOpenFaults();
    }
    // A trap kind out of its range in the last cell of the last floor, and
    // the file cut in the last floor: every floor before it is read. From
    // the title menu a damaged save leads back to the menu.
    Bytes badLastCell = good;
    setField(badLastCell, lastCellsEnd - CellImageSize + 21, 4, 19);
    Bytes cutInTheLastFloor = good;
    cutInTheLastFloor.resize(lastCellsEnd - 100);
    for (const Bytes* damaged : {&badLastCell, &cutInTheLastFloor}) {
        SCOPED_TRACE(damaged == &badLastCell ? "a bad trap kind in the last cell" : "cut in the last floor");
        writePackedSave("Tess", *damaged);
        const Bytes damagedFile = readFile("Tess.shd");
        makeRunningGame();
        memterm::reset();
        memterm::pushKey('k');
        EXPECT_FALSE(loadGame("Tess"));
        EXPECT_TRUE(memterm::printed("The saved game's data is damaged!", 23, 5, 4));
        EXPECT_TRUE(memterm::printed("Press a key to return to the main menu", 19, 6, 4));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(readFile("Tess.shd"), damagedFile);
        EXPECT_TRUE(sameImage(blanked, image()));
        EXPECT_EQ(saveName, "");
    }
    // Read whole, the save loads.
    writePackedSave("Tess", good);
    makeRunningGame();
    programArgs = {"-name", "Tess"};
    EXPECT_TRUE(loadGame("Tess"));
    EXPECT_EQ(dungeon[FloorCount - 1].at(10, 5).items.size(), 400u);
}

// The parts of an image that a damaged save gets wrong, as changes to the
// small game's image.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> change;
    ImageVerdict verdict;
};

std::vector<Damage> damages() {
    using V = ImageVerdict;
    auto cut = [](std::function<std::size_t(const Bytes&)> at) { return [at](Bytes& b) { b.resize(at(b)); }; };
    auto set = [](std::function<std::size_t(const Bytes&)> at, int width, std::int64_t value) {
        return [at, width, value](Bytes& b) { SaveTest::setField(b, at(b), width, value); };
    };
    auto inPlayer = [](std::size_t offset) { return [offset](const Bytes&) { return SaveTest::playerOffset() + offset; }; };
    auto name = [](const char* text, std::size_t length) {
        return [text, length](Bytes& b) {
            std::memset(b.data() + SaveTest::playerOffset(), 0, 15);
            std::memcpy(b.data() + SaveTest::playerOffset(), text, length);
        };
    };
    const std::size_t pack = 5;
    const auto floors = [](const Bytes&) { return SaveTest::floorsOffset(); };
    const auto monsters = [](const Bytes& b) { return SaveTest::monstersOffset(b); };
    const auto cellCount = [](const Bytes&) { return SaveTest::floorsOffset() + 32; };
    return {
        {"empty", cut([](const Bytes&) { return 0; }), V::Damaged},
        {"cut inside the version", cut([](const Bytes&) { return 3; }), V::Damaged},
        {"cut after the version", cut([](const Bytes&) { return 4; }), V::Damaged},
        {"cut after the sage count", cut([](const Bytes&) { return 8; }), V::Damaged},
        {"cut after the sages", cut([](const Bytes&) { return 8 + 60; }), V::Damaged},
        {"cut after the appearances", cut([](const Bytes&) { return SaveTest::playerOffset() - 45; }), V::Damaged},
        {"cut after the learned skills", cut(inPlayer(0)), V::Damaged},
        {"cut inside the player", cut(inPlayer(400)), V::Damaged},
        {"cut inside the pack", cut(inPlayer(736 + 30)), V::Damaged},
        {"cut after the player", cut(floors), V::Damaged},
        {"cut after the first floor", cut([](const Bytes&) { return SaveTest::floorsOffset() + 54736 + 72; }),
         V::Damaged},
        {"cut before the monster block", cut(monsters), V::MonstersDamaged},
        {"cut inside a monster", cut([](const Bytes& b) { return b.size() - 100; }), V::MonstersDamaged},
        {"pack count 0x7fffffff", set(inPlayer(732), 4, 0x7fffffff), V::Damaged},
        {"cell item count 1,000,000", set(cellCount, 4, 1000000), V::Damaged},
        {"sage count 2^31 - 1", set([](const Bytes&) { return 4; }, 4, 0x7fffffff), V::Damaged},
        {"monster count beyond the bytes", set(monsters, 4, 4), V::MonstersDamaged},
        {"pack item type 250", set(inPlayer(736), 4, 250), V::Damaged},
        {"pack item type -2", set(inPlayer(736), 4, -2), V::Damaged},
        // The stack of (10, 10) on floor 0, after 200 cells without items.
        {"cell item type 250", set([](const Bytes&) { return SaveTest::floorsOffset() + 200 * 36 + 36; }, 4, 250),
         V::Damaged},
        {"slot equal to the pack count", set(inPlayer(35), 4, pack), V::Damaged},
        {"slot -2", set(inPlayer(99), 4, -2), V::Damaged},
        {"floor index 35", set(inPlayer(23), 4, 35), V::Damaged},
        {"floor index -1", set(inPlayer(23), 4, -1), V::Damaged},
        {"deepest floor 35", set(inPlayer(27), 4, 35), V::Damaged},
        {"x 80", set(inPlayer(15), 4, 80), V::Damaged},
        {"y 19", set(inPlayer(19), 4, 19), V::Damaged},
        {"quickSkill 45", set(inPlayer(639), 4, 45), V::Damaged},
        {"preparedAttack 46", set(inPlayer(607), 4, 46), V::Damaged},
        {"race 0", set(inPlayer(503), 4, 0), V::Damaged},
        {"training 4", set(inPlayer(507), 4, 4), V::Damaged},
        {"fighting style 6", set(inPlayer(598), 4, 6), V::Damaged},
        {"start mode 2", set(inPlayer(728), 4, 2), V::Damaged},
        {"berserk state 10", set(inPlayer(566), 4, 10), V::Damaged},
        {"level 0", set(inPlayer(123), 4, 0), V::Damaged},
        {"experience for the next level 0", set(inPlayer(487), 8, 0), V::Damaged},
        {"last thrown type 250", set(inPlayer(672), 4, 250), V::Damaged},
        {"the name \"\"", name("", 0), V::Damaged},
        {"the name \"a/b\"", name("a/b", 3), V::Damaged},
        {"the name \"Abcdefghij\"", name("Abcdefghij", 10), V::Damaged},
        {"the name \".x\"", name(".x", 2), V::Damaged},
        {"a name without NUL", name("AAAAAAAAAAAAAAA", 15), V::Damaged},
        {"appearance item type 250", set([](const Bytes&) { return 8 + 60; }, 4, 250), V::Damaged},
        {"sage floor 35", set([](const Bytes&) { return 8 + 8; }, 4, 35), V::Damaged},
        {"sage x 80", set([](const Bytes&) { return 8; }, 4, 80), V::Damaged},
        {"trap kind 19", set([](const Bytes&) { return SaveTest::floorsOffset() + 21; }, 4, 19), V::Damaged},
        {"floor kind 18", set([](const Bytes&) { return SaveTest::floorsOffset() + 54736 + 72 - 12; }, 4, 18),
         V::Damaged},
        {"floor layout 6", set([](const Bytes&) { return SaveTest::floorsOffset() + 54736 + 72 - 8; }, 4, 6),
         V::Damaged},
        {"weather 3", set([](const Bytes&) { return SaveTest::floorsOffset() + 54736 + 72 - 4; }, 4, 3),
         V::Damaged},
        {"a monster off the map", set([](const Bytes& b) { return SaveTest::monstersOffset(b) + 4; }, 4, 80),
         V::MonstersDamaged},
        {"version 104", set([](const Bytes&) { return 0; }, 4, 104), V::WrongVersion},
    };
}

TEST_F(LoadGame, DamagedImagesAreRefusedAndChangeNothing) {
    const Bytes good = image();
    {
        SavedGame game;
        ASSERT_EQ(parseSaveImage(good.data(), good.size(), game), ImageVerdict::Loaded);
    }
    makeRunningGame();
    const Bytes before = image();
    const std::uint64_t hashBefore = dungeonHash();
    // The damages are written against the small game's layout.
    resetGameState();
    makeSmallGame();
    std::vector<std::pair<std::string, Bytes>> damaged;
    for (const Damage& d : damages()) {
        Bytes bytes = good;
        d.change(bytes);
        damaged.emplace_back(d.what, bytes);
    }
    makeRunningGame();
    std::size_t row = 0;
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        const Bytes& bytes = damaged[row++].second;
        SavedGame game;
        EXPECT_EQ(parseSaveImage(bytes.data(), bytes.size(), game), d.verdict);
        EXPECT_TRUE(sameImage(before, image()));
        EXPECT_EQ(dungeonHash(), hashBefore);
    }
}

TEST_F(LoadGame, HarmlessOddsLoad) {
    const std::size_t pack = player.carriedItems.size();
    // A cell without items: (0, 1) of floor 0.
    const std::size_t emptyCellCount = floorsOffset() + 36 + 32;
    ASSERT_EQ(pack, 5u);
    const struct {
        const char* what;
        std::function<void(Bytes&)> change;
        std::function<void()> check;
    } cases[] = {
        {"a cell item count of -5", [=](Bytes& b) { setField(b, emptyCellCount, 4, -5); },
         [] { EXPECT_TRUE(dungeon[0].at(0, 1).items.empty()); }},
        {"an appearance name without NUL",
         [](Bytes& b) { std::memset(b.data() + 8 + 60 + 7, 'n', 80); },
         [] { EXPECT_EQ(potionAppearances[0].name, std::string(79, 'n')); }},
        {"bytes after the monster block", [](Bytes& b) { b.insert(b.end(), 1000, 0xAB); },
         [] { EXPECT_STREQ(monsterList->next->next->name, "Vir've"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        makeSmallGame();
        Bytes bytes = image();
        c.change(bytes);
        writePackedSave("Tess", bytes);
        resetGameState();
        dataVersion = 105;
        memterm::reset();
        ASSERT_TRUE(loadGame("Tess"));
        c.check();
    }
}

// The refusal screens wait for one key and keep the save: another version
// ends the program, a damaged save goes back to the title menu with the
// running game as it was and the name free again.
TEST_F(LoadGame, RefusalsShowTheirTextWaitForAKeyAndKeepTheSave) {
    const Bytes good = image();
    Bytes wrongVersion = good;
    setField(wrongVersion, 0, 4, 104);
    Bytes cut = good;
    cut.resize(1000);
    Bytes badMonster = good;
    setField(badMonster, monstersOffset(good) + 4 + 97, 4, 35);
    Bytes badSlot = good;
    setField(badSlot, playerOffset() + 35, 4, 5);
    // Pairs of (0, 255) unpack to 256 zero bytes each: past 64 MiB.
    Bytes hugePacked;
    for (int i = 0; i < (64 << 20) / 256 + 1; ++i) {
        hugePacked.push_back(0);
        hugePacked.push_back(255);
    }
    const ExpectedText backToTheMenu = {19, 6, "Press a key to return to the main menu", 4};
    const struct {
        const char* what;
        Bytes file;
        bool packed;
        std::vector<ExpectedText> screen;
        bool ends;
    } cases[] = {
        {"another version", wrongVersion, false,
         {{10, 5, "The save file's version and the game's version don't match", 4},
          {25, 6, "Press a key to exit.", 4}},
         true},
        {"a cut image", cut, false, {{23, 5, "The saved game's data is damaged!", 4}, backToTheMenu}, false},
        {"a bad slot", badSlot, false, {{23, 5, "The saved game's data is damaged!", 4}, backToTheMenu}, false},
        {"a monster beyond the dungeon", badMonster, false,
         {{19, 5, "The saved game's monster data is damaged!", 4}, backToTheMenu}, false},
        {"a packed file too big", hugePacked, true,
         {{23, 5, "The saved game's data is damaged!", 4}, backToTheMenu}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.packed) {
            scratch->write("Tess.shd", c.file);
        } else {
            writePackedSave("Tess", c.file);
        }
        const Bytes file = readFile("Tess.shd");
        if (c.ends) {
            EXPECT_EXIT(
                {
                    resetGameState();
                    dataVersion = 105;
                    memterm::reset();
                    memterm::pushKey('k');
                    expectScreenAtExit(c.screen);
                    loadGame("Tess");
                    std::exit(3);
                },
                ::testing::ExitedWithCode(1), ScreenAsExpected);
        } else {
            makeRunningGame();
            const Bytes running = image();
            const std::uint64_t runningHash = dungeonHash();
            memterm::reset();
            memterm::pushKey('k');
            EXPECT_FALSE(loadGame("Tess"));
            EXPECT_EQ(memterm::pendingKeys(), 0u);
            for (const ExpectedText& line : c.screen) {
                EXPECT_TRUE(memterm::printed(line.text, line.x, line.y, line.colour)) << line.text;
            }
            EXPECT_TRUE(sameImage(running, image()));
            EXPECT_EQ(dungeonHash(), runningHash);
            EXPECT_EQ(saveName, "");
            const int lock = takeFileLock(nameLockPath("Tess"), 0);
            EXPECT_GE(lock, 0) << "the refused load kept the name";
            releaseFileLock(lock);
        }
        EXPECT_EQ(readFile("Tess.shd"), file);
    }
}

// What stands wrong on the screen of a refusal: a line that runs past the
// 80 columns, or one of the lines expected (from row 5 down, centred) that
// is not there.
std::string refusalScreenFault(const std::vector<std::string>& lines) {
    std::string wrong;
    for (const memterm::Print& print : memterm::printLog()) {
        if (print.x + print.text.size() > 80) wrong += "past 80 columns: " + print.text + "; ";
    }
    int row = 5;
    for (const std::string& line : lines) {
        if (!memterm::printed(line, centredColumn(line), row++, Red)) wrong += "not shown: " + line + "; ";
    }
    return wrong;
}

// A title-menu load takes the save away, so it goes ahead only where the
// game's next save can be written whole. Where it cannot (a file size limit
// below the save's size, a full disk, a failing device) the load is refused
// with the failed write and what the save needs, and the save, the name and
// the running game stay as they were; the figure advised lets it through.
// Once a save can be written, the load takes the save and leaves no
// temporary file. A named player's load keeps its save and needs no write.
TEST_F(LoadGame, ATitleMenuLoadThatCouldNotBeSavedAgainIsRefusedAndKept) {
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    const std::size_t size = file.size();
    // A limit the save does not fit under, in bytes.
    const rlim_t underTheSave = size / 2;
    const std::string notLoaded = "The game could not be saved again, so it is not loaded.";
    const std::string next = "The file is left untouched. Press a key to return to the main menu";
    const struct {
        const char* what;
        std::function<void()> fault;
        std::string failure;
        // The advice's words around its figure, "" for none.
        const char* advice;
        bool named = false;
    } cases[] = {
        {"a file size limit",
         [underTheSave] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{underTheSave, RLIM_INFINITY};
             if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
         },
         "Can't write Tess.shd.tmp: File too large", "The save needs about %zu KB: raise ulimit -f to %zu or more."},
        {"a full disk", [] { injectWriteFault(WriteFault::AfterBytes, 0); },
         "Can't write Tess.shd.tmp: No space left on device", "The save needs about %zu KB free on its disk."},
        {"a full disk part-way", [size] { injectWriteFault(WriteFault::AfterBytes, size - 1); },
         "Can't write Tess.shd.tmp: No space left on device", "The save needs about %zu KB free on its disk."},
        {"a failing device", [] { injectWriteFault(WriteFault::Sync); },
         "Can't write Tess.shd.tmp: Input/output error", ""},
        // A network file system may tell of a full disk or a quota only when
        // the file is closed.
        {"a failing close", [] { injectWriteFault(WriteFault::Close); },
         "Can't write Tess.shd.tmp: Input/output error", ""},
        {"a named player under a file size limit",
         [underTheSave] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{underTheSave, RLIM_INFINITY};
             if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
         },
         "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch->write("Tess.shd", file);
        // In a child: the limit on the file size is the process's.
        const ChildOutcome outcome = runInChild([&c, &file, size, &notLoaded, &next] {
            makeRunningGame();
            if (c.named) programArgs = {"-name", "Tess"};
            const Bytes running = image();
            const std::uint64_t runningHash = dungeonHash();
            memterm::reset();
            memterm::pushKey('k');
            c.fault();
            std::string wrong;
            if (c.named) {
                if (!loadGame("Tess")) wrong += "the named load refused; ";
                if (readFile("Tess.shd") != file) wrong += "the named load changed the save; ";
                std::fputs(wrong.c_str(), stderr);
                return;
            }
            if (loadGame("Tess")) wrong += "loaded; ";
            if (memterm::pendingKeys() != 0) wrong += "no key read; ";
            std::vector<std::string> lines = {c.failure};
            std::size_t about = 0;
            std::size_t figure = 0;
            if (c.advice[0] != '\0') {
                int row = 0;
                if (!memterm::findText("The save needs about ", nullptr, &row) ||
                    std::sscanf(memterm::rowText(row).c_str() + memterm::rowText(row).find("The"), c.advice, &about,
                                &figure) < 1) {
                    wrong += "no advice; ";
                }
                // The size said is the save's, rounded up.
                if (about * 1024 < size || about * 1024 > size + 100 * 1024) wrong += "the size said is wrong; ";
                char advice[120];
                std::snprintf(advice, sizeof advice, c.advice, about, figure);
                lines.push_back(advice);
            }
            lines.push_back(notLoaded);
            lines.push_back(next);
            wrong += refusalScreenFault(lines);
            if (!sameImage(running, image()) || dungeonHash() != runningHash) wrong += "the running game changed; ";
            if (saveName != "") wrong += "the name kept as the save's; ";
            if (readFile("Tess.shd") != file) wrong += "the save changed; ";
            if (exists("Tess.shd.tmp")) wrong += "the temporary file left; ";
            const int lock = takeFileLock(nameLockPath("Tess"), 0);
            if (lock < 0) wrong += "the name kept; ";
            releaseFileLock(lock);
            // Under the figure advised, or once the fault is used, it loads.
            if (figure != 0) {
                const rlimit raised{static_cast<rlim_t>(figure) * 1024, RLIM_INFINITY};
                if (::setrlimit(RLIMIT_FSIZE, &raised) != 0) std::_Exit(3);
            }
            memterm::reset();
            if (!loadGame("Tess")) wrong += "not loaded once it can be saved; ";
            if (exists("Tess.shd")) wrong += "the loaded save kept; ";
            if (exists("Tess.shd.tmp")) wrong += "the trial's temporary file left; ";
            std::fputs(wrong.c_str(), stderr);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << " " << outcome.errors;
        EXPECT_EQ(outcome.errors, "");
    }
}

// The game a save holds needs memory, which a player's own limit on it may
// deny once its floors are read: the load is refused with the reason, as a
// save that cannot be read, the file and the name are left as they were and
// the dungeon is blank. From the title menu the player goes back to it; a
// named player's key ends his game (startNamedPlayer).
TEST_F(LoadGame, ASaveWhoseGameFindsNoMemoryIsRefusedAndKept) {
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    makeRunningGame();
    const Bytes blanked = image();
    const std::string text = "Can't read Tess.shd: Cannot allocate memory";
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named player" : "title menu");
        makeRunningGame();
        programArgs = named ? std::vector<const char*>{"-name", "Tess"} : std::vector<const char*>{"Noargs"};
        memterm::reset();
        memterm::pushKey('k');
        injectLoadMemoryFault();
        EXPECT_FALSE(loadGame("Tess"));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        const std::string next = named ? "The file is left untouched. Press a key to exit."
                                       : "The file is left untouched. Press a key to return to the main menu";
        EXPECT_TRUE(memterm::printed(text, centredColumn(text), 5, Red));
        EXPECT_TRUE(memterm::printed(next, centredColumn(next), 6, Red));
        EXPECT_EQ(readFile("Tess.shd"), file);
        EXPECT_TRUE(sameImage(blanked, image()));
        EXPECT_EQ(saveName, "");
        const int lock = takeFileLock(nameLockPath("Tess"), 0);
        EXPECT_GE(lock, 0) << "the refused load kept the name";
        releaseFileLock(lock);
    }
    // With the memory, the same save loads.
    makeRunningGame();
    ASSERT_TRUE(loadGame("Tess"));
    EXPECT_STREQ(player.name, "Tess");
}

// A load whose need finds no memory while the reserve is held draws on it
// and finishes, but the game it loaded could not be saved again: it is
// refused as one that finds none, its floors blanked, and the game goes on
// past the shortage, the reserve taken again and its request taken back,
// so that the refusal's key leads on instead of ending the program. A
// title-menu load whose trial of its next save draws on the reserve is
// refused the same way, before the save is taken away: the running game is
// put back, the save stays whole and the name is free.
TEST_F(LoadGame, ALoadThatDrewOnTheReserveIsRefusedAndTheGameGoesOn) {
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    const struct {
        const char* what;
        bool named;
        void (*fault)();
    } cases[] = {
        {"the title menu's load", false, [] { injectLoadMemoryFault(true); }},
        {"a named player's load", true, [] { injectLoadMemoryFault(true); }},
        {"the title menu's trial save", false, [] { injectTrialMemoryFault(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In a child: a shortage's request left standing ends the program at
        // the refusal's key.
        const ChildOutcome outcome = runInChild([&c] {
            makeRunningGame();
            programArgs = c.named ? std::vector<const char*>{"-name", "Tess"} : std::vector<const char*>{"Noargs"};
            const Bytes running = image();
            const std::uint64_t runningHash = dungeonHash();
            memterm::reset();
            memterm::pushKey('k');
            c.fault();
            const std::string text = "Can't read Tess.shd: Cannot allocate memory";
            std::string wrong;
            if (loadGame("Tess")) wrong += "loaded; ";
            if (!memterm::printed(text, centredColumn(text), 5, Red)) wrong += "no refusal; ";
            if (memterm::pendingKeys() != 0) wrong += "no key read; ";
            if (!sameImage(running, image()) || dungeonHash() != runningHash) wrong += "the running game changed; ";
            if (saveName != "") wrong += "the name kept as the save's; ";
            if (memoryShortageRequest() || terminateRequested) wrong += "the request stands; ";
            // Looked at here: the child's end would give the name back.
            const int lock = takeFileLock(nameLockPath("Tess"), 0);
            if (lock < 0) wrong += "the name kept; ";
            releaseFileLock(lock);
            // Held again, the reserve meets the next need that finds no
            // memory instead of letting it fail.
            try {
                onAllocationFailure();
            } catch (const std::bad_alloc&) {
                wrong += "the reserve not taken again; ";
            }
            std::fputs(wrong.c_str(), stderr);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << " " << outcome.errors;
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(readFile("Tess.shd"), file);
        EXPECT_FALSE(exists("Tess.shd.tmp"));
    }
}

}  // namespace

// Character creation: its screens, the race and training tables, the random
// character, the name screen and the shortcut.
#include "lifecycle/character_creation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "core/random.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/save_game.h"
#include "tests/support/child_process.h"
#include "tests/support/game_fixture.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CharacterCreation : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadShippedItemTypes();
        programArgs = {"Noargs"};
    }
    void TearDown() override {
        clearScriptedAnswers();
        GameTest::TearDown();
    }
    // Creates a character from the keys, the name's keys included.
    static void create(const std::string& keys) {
        memterm::pushKeys(keys);
        createCharacter();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }
    static bool printedAnywhere(const std::string& text) {
        for (const memterm::Print& print : memterm::printLog())
            if (print.text == text) return true;
        return false;
    }
};

TEST_F(CharacterCreation, EachScreenShowsItsTexts) {
    create("111112Tess\n");
    struct Text {
        const char* text;
        int x, y, colour;
    };
    const Text texts[] = {
        {"There is a known shortcut that leads deeper into the dungeon complex.", 5, 5, 15},
        {"Only experienced and well-equipped fighters are allowed to risk it.", 6, 6, 15},
        {"Are you a battle-hardened veteran?", 22, 7, 15},
        {"( ) No, take me to the main entrance", 18, 9, 11},
        {"1", 19, 9, 3},
        {"( ) Yes, let's kickstart this adventure", 18, 10, 11},
        {"2", 19, 10, 3},
        {"Using the shortcut skips the first 7 floors of the dungeon, including all", 1, 15, 3},
        {"the helpful treasures that lie there. Newbies should pick the main entrance,", 1, 16, 3},
        {"the shortcut is for experienced players who think they can survive with worse", 1, 17, 3},
        {"starting equipment and without the useful magical items when the big monsters", 1, 18, 3},
        {"come running to get them. (You start with bronze grade weapons, leather armor,", 1, 19, 3},
        {"linen clothes, a little more food and character level 4)", 1, 20, 3},
        {"Would you like to play a specific character or a randomly chosen one?", 5, 5, 15},
        {"( ) Specific", 31, 9, 11},
        {"( ) Random", 31, 10, 11},
        {"Select your race", 11, 5, 15},
        {"( ) Dwarf", 14, 10, 11},
        {"( ) Human", 14, 11, 11},
        {"( ) Elf", 14, 12, 11},
        {"3", 15, 12, 3},
        {"Dwarves:", 42, 2, 15},
        {" *Ideal archers", 42, 20, 3},
        {"Select your training", 9, 5, 15},
        {"( ) Warrior", 13, 10, 11},
        {"( ) Ranger", 13, 11, 11},
        {"( ) Archer", 13, 12, 11},
        {"Warriors:", 42, 1, 15},
        {"Archers:", 42, 17, 15},
        {" *1st skill: Archer's rending shot", 42, 23, 3},
        {"Select your starting weaponry", 21, 5, 15},
        {"( ) Two-handed weapon", 20, 10, 11},
        {"( ) One-handed weapon + shield", 20, 11, 11},
        {"Select an attribute", 10, 4, 15},
        {"to boost with extra training", 5, 5, 15},
        {"( ) Strength", 12, 10, 11},
        {"( ) Stamina", 12, 14, 11},
        {"5", 13, 14, 3},
        {"Strength increases:", 42, 2, 15},
        {" *SP regeneration", 42, 22, 3},
        {"What is your name?", 29, 5, 15},
    };
    for (const Text& t : texts) {
        EXPECT_TRUE(memterm::printed(t.text, t.x, t.y, t.colour)) << t.text;
    }
    EXPECT_EQ(memterm::rowText(5), std::string(80, ' ')) << "creation returns with the screen cleared";
}

TEST_F(CharacterCreation, OnlyTheScreensDigitsAct) {
    // '3' is no start mode; 'a' and Enter no choice anywhere.
    create("3a\n1a\n1a\n1a\n1a\n1a\n2Tess\n");
    EXPECT_EQ(player.startMode, MainEntrance);
    EXPECT_EQ(player.race, Dwarf);
    EXPECT_EQ(player.training, Warrior);
    EXPECT_EQ(player.vitality, 15);
}

TEST_F(CharacterCreation, RaceAndTrainingTable) {
    // The bonus goes to dexterity, which no point total uses.
    struct Row {
        const char* name;
        char race, training;
        int strength, vitality, dexterity, agility, stamina, hitPoints, specialPoints;
    };
    const Row rows[] = {
        {"Dwarf Warrior", '1', '1', 13, 13, 8, 9, 9, 23, 10},  {"Dwarf Ranger", '1', '2', 11, 12, 9, 10, 10, 22, 11},
        {"Dwarf Archer", '1', '3', 10, 11, 11, 9, 11, 21, 12}, {"Human Warrior", '2', '1', 12, 12, 9, 10, 10, 21, 12},
        {"Human Ranger", '2', '2', 10, 11, 10, 11, 11, 20, 13}, {"Human Archer", '2', '3', 9, 10, 12, 10, 12, 19, 14},
        {"Elf Warrior", '3', '1', 11, 11, 10, 9, 11, 19, 14},  {"Elf Ranger", '3', '2', 9, 10, 11, 10, 12, 18, 15},
        {"Elf Archer", '3', '3', 8, 9, 13, 9, 13, 17, 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        player = Player{};
        memterm::reset();
        create(std::string("11") + r.race + r.training + "13Tess\n");
        const int bonus = r.race == '2' ? 1 : 2;
        EXPECT_EQ(player.strength, r.strength);
        EXPECT_EQ(player.vitality, r.vitality);
        EXPECT_EQ(player.dexterity, r.dexterity + bonus);
        EXPECT_EQ(player.agility, r.agility);
        EXPECT_EQ(player.stamina, r.stamina);
        EXPECT_EQ(player.maxHitPoints, r.hitPoints);
        EXPECT_EQ(player.hitPoints, r.hitPoints);
        EXPECT_EQ(player.maxSpecialPoints, r.specialPoints);
        EXPECT_EQ(player.specialPoints, r.specialPoints);
    }
}

TEST_F(CharacterCreation, TheWorkedExamples) {
    struct Example {
        const char* keys;
        int race;
        int strength, vitality, dexterity, agility, stamina, hitPoints, specialPoints;
    };
    const Example examples[] = {{"111112Tess\n", Dwarf, 13, 15, 8, 9, 9, 25, 10},
                                {"112112Tess\n", Human, 12, 13, 9, 10, 10, 22, 12}};
    for (const Example& e : examples) {
        SCOPED_TRACE(e.keys);
        player = Player{};
        create(e.keys);
        EXPECT_EQ(player.race, e.race);
        EXPECT_EQ(player.training, Warrior);
        EXPECT_EQ(player.strength, e.strength);
        EXPECT_EQ(player.vitality, e.vitality);
        EXPECT_EQ(player.dexterity, e.dexterity);
        EXPECT_EQ(player.agility, e.agility);
        EXPECT_EQ(player.stamina, e.stamina);
        EXPECT_EQ(player.hitPoints, e.hitPoints);
        EXPECT_EQ(player.specialPoints, e.specialPoints);
        EXPECT_EQ(player.oneHandedProficiency, 2);
        EXPECT_EQ(player.twoHandedProficiency, 3);
        EXPECT_EQ(player.shieldProficiency, 2);
        EXPECT_EQ(player.throwingProficiency, 1);
        EXPECT_EQ(player.rangedProficiency, 1);
        EXPECT_EQ(player.twoWeaponProficiency, 1);
        EXPECT_EQ(player.glyphColour, 6);
        EXPECT_EQ(player.startMode, MainEntrance);
        EXPECT_EQ(player.gold, 0);
        EXPECT_EQ(player.floorIndex, 0);
    }
    player = Player{};
    player.autoPickUpAmmo = 0;
    create("111312Tess\n");
    EXPECT_EQ(player.training, Archer);
    EXPECT_EQ(player.autoPickUpAmmo, 1);
}

TEST_F(CharacterCreation, ARandomCharacterDrawsEveryChoiceAndShowsItsSentence) {
    struct Case {
        std::vector<int> answers;
        const char* sentence;
        int x;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, "A dwarf warrior wielding a two-handed weapon, trained in strength.", 7},
        {{1, 0, 1, 2}, "A human warrior wielding a one-handed weapon and a shield, trained in dexterity.", 0},
        // A race word starting with a vowel takes "An".
        {{2, 2, 0, 4}, "An elf archer wielding only a bow, trained in stamina.", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        player = Player{};
        memterm::reset();
        scriptRandomAnswers(c.answers);
        memterm::pushKeys("12Tess\n");
        createCharacter();
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{3, 3, 2, 5}));
        EXPECT_TRUE(memterm::printed(c.sentence, c.x, 15, Cyan));
        // The sentence runs to the edge and no further: nothing on row 16 of
        // the name screen.
        bool nameScreen = false;
        for (const memterm::Print& print : memterm::printLog()) {
            nameScreen = nameScreen || print.text == "What is your name?";
            if (nameScreen) { EXPECT_NE(print.y, 16) << print.text; }
        }
        for (const char* screen : {"Select your race", "Select your training", "Select your starting weaponry",
                                   "Select an attribute"}) {
            EXPECT_FALSE(printedAnywhere(screen)) << screen;
        }
        clearScriptedAnswers();
    }
    EXPECT_EQ(std::string(cases[1].sentence).size(), 80u);
}

TEST_F(CharacterCreation, TheNameScreen) {
    scratch->write("Tess.shd", "a save");
    // An empty line asks again; a saved character's name and names that
    // could lead out of the folder are refused with two red lines.
    create("111112\nTess\nka/b\nk.x\nka\\b\nkAbcdefghi\n");
    EXPECT_TRUE(memterm::printed("What is your name?", 29, 5, White));
    EXPECT_STREQ(player.name, "Abcdefghi");
    EXPECT_EQ(saveName, "Abcdefghi");

    auto count = [](const std::string& text, int x, int y, int colour) {
        int n = 0;
        const TerminalAttr attr = colourAttribute(static_cast<std::uint16_t>(colour));
        for (const memterm::Print& print : memterm::printLog())
            if (print.text == text && print.x == x && print.y == y && print.attr == attr) ++n;
        return n;
    };
    EXPECT_EQ(count("You can't use a saved character's name.", 20, 17, Red), 1);
    EXPECT_EQ(count("Rename the save file or move it elsewhere.", 19, 18, Red), 1);
    EXPECT_EQ(count("That name can't be used.", 28, 17, Red), 3);
    EXPECT_EQ(count("A name can't contain slashes or start with a dot.", 15, 18, Red), 3);
    // Each refusal blanks the input row and its own two message rows, and
    // leaves the sentence's rows alone.
    EXPECT_EQ(count(std::string(80, ' '), 0, 10, Black), 4);
    for (int row : {15, 16}) EXPECT_EQ(count(std::string(80, ' '), 0, row, Black), 0) << row;
    for (int row : {17, 18}) EXPECT_EQ(count(std::string(80, ' '), 0, row, Black), 4) << row;
    EXPECT_EQ(fileText("Tess.shd"), "a save") << "the test only reads the save";
}

TEST_F(CharacterCreation, NamesOfTheHallOfFameAndOfAnotherGameAreRefused) {
    // Another game in the folder plays Rin: it holds the name's lock.
    const int held = open("Rin.shd.lock", O_CREAT | O_RDWR, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    // Una's lock file is another player's that this game may not open.
    scratch->write("Una.shd.lock", "");
    injectOpenFault("Una.shd.lock", EACCES);
    create("111112\nscores\nkRin\nkUna\nkTess\n");
    close(held);
    EXPECT_STREQ(player.name, "Tess");
    EXPECT_TRUE(memterm::printed("The hall of fame's file has that name.", 21, 18, Red));
    EXPECT_TRUE(memterm::printed("Rin is already playing here.", 26, 17, Red));
    EXPECT_TRUE(memterm::printed("Can't open Una.shd.lock: Permission denied", 19, 17, Red));
    EXPECT_FALSE(printedAnywhere("Una is already playing here."));
    EXPECT_EQ(std::count_if(memterm::printLog().begin(), memterm::printLog().end(),
                            [](const memterm::Print& print) {
                                return print.text == "Choose another name." && print.x == 30 && print.y == 18;
                            }),
              2);
    EXPECT_FALSE(somethingAtPath("scores.shd")) << "nothing is written for the refused name";
}

// The save of a typed name is looked for before the name's lock is taken: a
// saved character's name is refused as that whatever its lock is (held by
// the saved character's own game, a file this game may not open), and
// takes no lock, so makes no lock file. The refusal waits for a key;
// meanwhile the name's lock is free, or the saved character's own game
// could not start. A save that cannot be opened is a saved character's too.
TEST_F(CharacterCreation, ASavedNameIsLookedForBeforeItsLockIsTaken) {
    for (const char* save : {"Eve.shd", "Sam.shd", "Rin.shd", "Una.shd"}) scratch->write(save, "a save");
    // The copy a title-menu load keeps while its game plays is a save too.
    scratch->write("Vic.shd.loaded", "a save");
    injectOpenFault("Sam.shd", EACCES);
    const int rinsGame = open("Rin.shd.lock", O_CREAT | O_RDWR, 0644);
    ASSERT_GE(rinsGame, 0);
    ASSERT_EQ(flock(rinsGame, LOCK_EX | LOCK_NB), 0);
    scratch->write("Una.shd.lock", "");
    injectOpenFault("Una.shd.lock", EACCES);
    const struct {
        const char* name;
        bool lockFileBefore;
    } cases[] = {{"Eve", false}, {"Sam", false}, {"Rin", true}, {"Una", true}, {"Vic", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memterm::reset();
        memterm::pushKeys(std::string("111112") + c.name + "\n");
        try {
            createCharacter();
        } catch (const std::exception&) {
            // No key is scripted for the refusal: it waits here.
        }
        EXPECT_TRUE(memterm::printed("You can't use a saved character's name.", 20, 17, Red));
        EXPECT_FALSE(printedAnywhere("Choose another name.")) << "the lock was tried before the save";
        const std::string lockFile = nameLockPath(c.name);
        EXPECT_EQ(somethingAtPath(lockFile.c_str()), c.lockFileBefore) << "a saved name made its lock file";
        if (c.lockFileBefore) continue;
        const int lock = takeFileLock(lockFile, 0);
        EXPECT_GE(lock, 0) << "the refusal holds the name's lock";
        releaseFileLock(lock);
    }
    close(rinsGame);
}

// A game of the name may save and end between the look for its save and
// the taking of its lock: the save is looked for again once the lock is
// this game's, and the refusal gives the lock back before it waits.
TEST_F(CharacterCreation, ASaveFoundOnceTheLockIsTakenGivesTheLockBack) {
    scratch->write("Ivy.shd", "a save");
    // The first look finds no save; the one after the lock finds it.
    injectOpenFault("Ivy.shd", ENOENT, 1);
    memterm::pushKeys("111112Ivy\n");
    try {
        createCharacter();
    } catch (const std::exception&) {
        // The refusal waits for a key here.
    }
    EXPECT_TRUE(memterm::printed("You can't use a saved character's name.", 20, 17, Red));
    EXPECT_TRUE(somethingAtPath("Ivy.shd.lock")) << "the lock was not taken between the two looks";
    const int lock = takeFileLock(nameLockPath("Ivy"), 0);
    EXPECT_GE(lock, 0) << "the refusal holds the name's lock";
    releaseFileLock(lock);
    EXPECT_EQ(fileText("Ivy.shd"), "a save");
}

// A save that cannot be looked for, for want of a descriptor under the
// player's own limit on open files, is no saved character: the name is
// refused naming the limit to raise where it is below the game's need (and
// asking for another where it is not), and its lock is given back. Under a
// limit that low a look after the lock was taken finds none left.
TEST_F(CharacterCreation, ANameWhoseSaveFindsNoDescriptorIsRefusedNamingTheLimit) {
    const struct {
        const char* what;
        rlim_t openFiles;
        const char* second;
    } cases[] = {
        {"under a limit below the need", 60, "The game needs about 64 open files: raise ulimit -n to 64 or more."},
        {"under a limit above it", 1024, "Choose another name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildOutcome outcome = runInChild([&c] {
            const rlimit limit{c.openFiles, c.openFiles};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(3);
            memterm::reset();
            injectOpenFault("Ivy.shd", EMFILE, 1);
            memterm::pushKeys("111112Ivy\n");
            try {
                createCharacter();
            } catch (const std::exception&) {
                // The refusal waits for a key here.
            }
            std::string wrong;
            const std::string first = "Can't read Ivy.shd: Too many open files";
            if (!memterm::printed(first, centredColumn(first), 17, Red)) wrong += "no first line; ";
            if (!memterm::printed(c.second, centredColumn(c.second), 18, Red)) wrong += "no second line; ";
            if (memterm::findText("saved character")) wrong += "refused as a saved character's; ";
            const int lock = takeFileLock(nameLockPath("Ivy"), 0);
            if (lock < 0) wrong += "the refusal holds the name's lock; ";
            // The memory terminal says on standard error that the refusal
            // waited for a key: the faults go after a mark of their own.
            if (!wrong.empty()) std::fprintf(stderr, "wrong: %s", wrong.c_str());
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode;
        EXPECT_EQ(outcome.errors.find("wrong: "), std::string::npos) << outcome.errors;
    }
}

// Every refusal stands under the random character's sentence, and the
// sentence is still whole once the refusal is gone.
TEST_F(CharacterCreation, RefusedNamesKeepTheRandomSentence) {
    scratch->write("Tess.shd", "a save");
    const int held = open("Rin.shd.lock", O_CREAT | O_RDWR, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const struct {
        const char* name;
        const char* first;
        const char* second;
    } cases[] = {
        {"scores", "That name can't be used.", "The hall of fame's file has that name."},
        {"a/b", "That name can't be used.", "A name can't contain slashes or start with a dot."},
        {"Rin", "Rin is already playing here.", "Choose another name."},
        {"Tess", "You can't use a saved character's name.", "Rename the save file or move it elsewhere."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memterm::reset();
        // The longest sentence, which fills row 15 to its last column.
        scriptRandomAnswers({1, 0, 1, 2});
        memterm::pushKeys(std::string("12") + c.name + "\nk");
        try {
            createCharacter();
        } catch (const std::exception&) {
            // No second name is scripted: the name screen waits for it.
        }
        clearScriptedAnswers();
        EXPECT_TRUE(printedAnywhere(c.first));
        EXPECT_TRUE(printedAnywhere(c.second));
        EXPECT_EQ(memterm::rowText(15),
                  "A human warrior wielding a one-handed weapon and a shield, trained in dexterity.");
        for (int row : {10, 16, 17, 18}) EXPECT_EQ(memterm::rowText(row), std::string(80, ' ')) << row;
    }
    close(held);
}

TEST_F(CharacterCreation, ANamedPlayerIsNotAskedHisName) {
    scratch->write("Abcdefghi.shd", "a save");
    programArgs = {"-name", "Abcdefghijkl"};
    create("111112");
    EXPECT_STREQ(player.name, "Abcdefghi");
    EXPECT_FALSE(printedAnywhere("What is your name?"));
    EXPECT_FALSE(printedAnywhere("You can't use a saved character's name."));
}

TEST_F(CharacterCreation, TheShortcut) {
    // Each of the three level-ups: an attribute, a trait, and the spaces
    // that pass their screens.
    create("211121Tess\n" "4 d 4 d 4 d ");
    EXPECT_EQ(player.startMode, Shortcut);
    EXPECT_EQ(player.gold, 350);
    EXPECT_EQ(player.demonSlain[0], 1);
    EXPECT_EQ(player.floorIndex, 7);
    EXPECT_EQ(player.deepestFloorIndex, 7);
    EXPECT_EQ(player.level, 4);
    EXPECT_EQ(player.oneHandedProficiency, 4);
    EXPECT_EQ(player.twoHandedProficiency, 3);
    EXPECT_EQ(player.shieldProficiency, 4);
    EXPECT_EQ(player.throwingProficiency, 2);
    EXPECT_EQ(player.rangedProficiency, 2);
    EXPECT_EQ(player.twoWeaponProficiency, 2);
}

}  // namespace

// The files the game reads (the scores file, a save, the key bindings, the
// data files, the accessibility marker) are read only when a plain file
// stands at their name: a link (to a file or dangling), a FIFO or a folder
// there is refused with the file and the reason, nothing is read through it,
// nothing waits on it and it is left as it is. The reads that could wait run
// in a child with a watchdog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/item_type.h"
#include "core/key_bindings.h"
#include "core/monster_type.h"
#include "core/output.h"
#include "core/startup.h"
#include "dungeon/premade.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/save_game.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/screen_at_exit.h"

namespace plain_file_reads_tests {

namespace fs = std::filesystem;

using PlainFileReads = SaveTest;

enum class Kind { LinkToFile, DanglingLink, Fifo, Folder };

struct Planted {
    const char* what;
    Kind kind;
    const char* reason;
};

const Planted everyPlant[] = {
    {"a link to a file", Kind::LinkToFile, "Is a symbolic link"},
    {"a dangling link", Kind::DanglingLink, "Is a symbolic link"},
    {"a FIFO", Kind::Fifo, "Is a FIFO"},
    {"a folder", Kind::Folder, "Is a directory"},
};

// Where a planted link leads: a file of the same kind, with content the game
// would take for its own if it read through the link.
constexpr const char* Elsewhere = "elsewhere";

std::string elsewhereFile(const std::string& name) {
    return (fs::absolute(Elsewhere) / fs::path(name).filename()).string();
}

// Puts the thing at the name, in place of what was there. A link leads to
// the file of that name elsewhere, or beside it when dangling.
void plant(const std::string& name, const Planted& planted) {
    fs::remove_all(name);
    switch (planted.kind) {
        case Kind::LinkToFile: fs::create_symlink(elsewhereFile(name), name); break;
        case Kind::DanglingLink: fs::create_symlink(elsewhereFile(name) + ".gone", name); break;
        case Kind::Fifo: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); break;
        case Kind::Folder: fs::create_directory(name); break;
    }
}

// What stands at the name, and where a link leads.
std::string whatIsAt(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return "nothing";
    if (S_ISLNK(info.st_mode)) return "link to " + fs::read_symlink(name).string();
    if (S_ISFIFO(info.st_mode)) return "FIFO";
    if (S_ISDIR(info.st_mode)) return "folder";
    return S_ISREG(info.st_mode) ? "file" : "other";
}

std::string refusal(const std::string& name, const Planted& planted) {
    return "Can't read " + name + ": " + planted.reason;
}

// What a child found wrong, one line each.
struct Findings {
    std::string lines;
    void expect(bool holds, const std::string& what) {
        if (!holds) lines += what + "\n";
    }
};

// Runs the body in a child whose watchdog ends a wait on a FIFO; the body
// answers what it found wrong.
void expectAllHoldsInChild(const std::function<std::string()>& body) {
    const ChildOutcome outcome = runInChild([&body] { std::fputs(body().c_str(), stderr); });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << "the child ended by signal " << outcome.signal;
    EXPECT_EQ(outcome.errors, "");
}

ScoreEntry linkedRow() {
    ScoreEntry entry;
    entry.score = 90;
    entry.level = 3;
    entry.floorNumber = 2;
    std::snprintf(entry.name, sizeof entry.name, "Linked");
    std::snprintf(entry.deathText, sizeof entry.deathText, "He froze to death.");
    entry.used = 1;
    return entry;
}

ScoreEntry newRow() {
    ScoreEntry entry = linkedRow();
    entry.score = 50;
    std::snprintf(entry.name, sizeof entry.name, "New");
    return entry;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

TEST_F(PlainFileReads, AScoresFileThatIsNoPlainFileIsRefusedWithItsReasonAndKept) {
    fs::create_directory(Elsewhere);
    ScoreEntry linked[HallOfFameSize];
    linked[0] = linkedRow();
    const std::string linkedFile = elsewhereFile(ScoresFileName);
    writeBytes(linkedFile, encodeHallOfFame(linked));
    const Bytes linkedBytes = readFile(linkedFile);
    for (const Planted& planted : everyPlant) {
        SCOPED_TRACE(planted.what);
        plant(ScoresFileName, planted);
        const std::string before = whatIsAt(ScoresFileName);
        const std::string text = refusal(ScoresFileName, planted);
        expectAllHoldsInChild([&] {
            Findings found;
            ScoreEntry table[HallOfFameSize];
            found.expect(unreadableFileText(ScoresFileName, readHallOfFame(table)) == text, "the read's reason");
            found.expect(!table[0].used, "the linked file's rows were read");
            for (ScoreEntry& entry : hallOfFame) entry = ScoreEntry{};
            found.expect(recordScore(newRow()) == ScoreRecord::NotMade, "an entry was made");
            found.expect(hallOfFameFailureText() == text, "the entry's reason: " + hallOfFameFailureText());
            found.expect(!hallOfFame[0].used, "the table holds rows");
            memterm::reset();
            memterm::pushKey('x');
            showHallOfFame(hallOfFame);
            found.expect(memterm::printed(text, centredColumn(text), 10, Red), "the screen's refusal");
            found.expect(!memterm::findText("Linked") && !memterm::findText("No high scores yet."),
                         "the screen shows rows or no rows");
            return found.lines;
        });
        EXPECT_EQ(whatIsAt(ScoresFileName), before);
        EXPECT_EQ(readFile(linkedFile), linkedBytes);
        EXPECT_FALSE(fs::exists(std::string(ScoresFileName) + ".tmp"));
    }
    // No scores file at all is still an empty table, which the entry starts.
    fs::remove_all(ScoresFileName);
    EXPECT_EQ(recordScore(newRow()), ScoreRecord::Entered);
    EXPECT_EQ(whatIsAt(ScoresFileName), "file");
    EXPECT_EQ(hallOfFameFailureText(), "");
}

// The start of "skarn -name <name>".
void startNamedAs(const char* name) {
    programArgs = {"-name", name};
    initGame();
}

TEST_F(PlainFileReads, ASaveThatIsNoPlainFileIsRefusedKeptAndItsNameGivenBack) {
    fs::create_directory(Elsewhere);
    // A sound save of another name elsewhere, for the link to lead to.
    writePackedSave(std::string(Elsewhere) + "/Sam", image());
    const Bytes linkedSave = readFile(elsewhereFile("Sam.shd"));
    for (const Planted& planted : everyPlant) {
        SCOPED_TRACE(planted.what);
        plant("Sam.shd", planted);
        const std::string before = whatIsAt("Sam.shd");
        const std::string text = refusal("Sam.shd", planted);
        expectAllHoldsInChild([&] {
            Findings found;
            resetGameState();
            dataVersion = 105;
            programArgs = {"Noargs"};
            const Bytes running = image();
            found.expect(somethingAtPath("Sam.shd"), "taken for no save");
            memterm::reset();
            memterm::pushKey('k');
            found.expect(!loadGame("Sam"), "loaded");
            found.expect(memterm::printed(text, centredColumn(text), 5, Red), "the refusal");
            found.expect(memterm::printed("The file is left untouched. Press a key to return to the main menu", 7, 6,
                                          Red),
                         "the way back");
            found.expect(!memterm::findText("Couldn't open the save file"), "called missing");
            found.expect(static_cast<bool>(sameImage(running, image())), "the running game changed");
            found.expect(saveName.empty(), "the name was taken");
            const int lock = takeFileLock(nameLockPath("Sam"), 0);
            found.expect(lock >= 0, "the refused load kept the name");
            releaseFileLock(lock);
            return found.lines;
        });
        EXPECT_EQ(whatIsAt("Sam.shd"), before);

        // A named player is refused the same way, and no new character is
        // made that his first save would put in its place.
        EXPECT_EXIT(
            {
                ::alarm(10);
                resetGameState();
                memterm::reset();
                memterm::pushKey('k');
                expectScreenAtExit({{centredColumn(text), 5, text, Red},
                                    {16, 6, "The file is left untouched. Press a key to exit.", Red},
                                    {60, 24, "Version 1.05", DarkGrey}});
                startNamedAs("Sam");
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), ScreenAsExpected);
        EXPECT_EQ(whatIsAt("Sam.shd"), before);
        EXPECT_FALSE(fs::exists("Sam.shd.tmp"));
        EXPECT_EQ(readFile(elsewhereFile("Sam.shd")), linkedSave);
    }
}

TEST_F(PlainFileReads, KeyBindingsThatAreNoPlainFileEndTheStartWithTheirReason) {
    fs::create_directory(Elsewhere);
    const Bytes common = readFile("Keybindings.txt");
    fs::create_directories("Data/Bob");
    for (const bool own : {false, true}) {
        const std::string name = own ? "Data/Bob/Keybindings.txt" : "Keybindings.txt";
        // Bindings that would load, for the link to lead to.
        writeBytes(elsewhereFile(name), Bytes(common));
        programArgs = own ? std::vector<const char*>{"-name", "Bob"} : std::vector<const char*>{"Noargs"};
        for (const Planted& planted : everyPlant) {
            SCOPED_TRACE(name + ": " + planted.what);
            plant(name, planted);
            const std::string before = whatIsAt(name);
            const std::string text = refusal(name, planted);
            EXPECT_EXIT(
                {
                    ::alarm(10);
                    memterm::pushKey('k');
                    expectScreenAtExit({{centredColumn(text), 20, text, Red}, {28, 5, "Press a key to exit.", Red}});
                    loadKeyBindings();
                    std::exit(3);
                },
                ::testing::ExitedWithCode(1), ScreenAsExpected);
            EXPECT_EQ(whatIsAt(name), before);
        }
        fs::remove_all(name);
        writeBytes("Keybindings.txt", common);
    }
    // A named player without bindings of his own has the common ones.
    loadKeyBindings();
    EXPECT_NE(keyBindings[Rest], 0);
}

TEST_F(PlainFileReads, DataFilesThatAreNoPlainFileEndTheStartWithTheirReason) {
    fs::create_directory(Elsewhere);
    struct DataFile {
        const char* name;
        int row;
        int exitColour;
        void (*load)();
    };
    const DataFile files[] = {
        {"items.shd", 20, Red, [] { loadItemTypes(itemTypes); }},
        {"monsters.shd", 4, Red, [] { loadMonsterTypes(monsterTypes); }},
        {"floors.shd", 20, Red,
         [] {
             std::string floors;
             unpackFloorsFile("floors.shd", floors);
         }},
    };
    for (const DataFile& file : files) {
        fs::copy_file(file.name, elsewhereFile(file.name));
        for (const Planted& planted : everyPlant) {
            SCOPED_TRACE(std::string(file.name) + ": " + planted.what);
            plant(file.name, planted);
            const std::string before = whatIsAt(file.name);
            const std::string text = refusal(file.name, planted);
            EXPECT_EXIT(
                {
                    ::alarm(10);
                    memterm::pushKey('k');
                    expectScreenAtExit({{centredColumn(text), file.row, text, Red},
                                        {28, 5, "Press a key to exit.", file.exitColour}});
                    file.load();
                    std::exit(3);
                },
                ::testing::ExitedWithCode(1), ScreenAsExpected);
            EXPECT_EQ(whatIsAt(file.name), before);
        }
        fs::remove_all(file.name);
        fs::copy_file(elsewhereFile(file.name), file.name);
    }
}

TEST_F(PlainFileReads, OnlyAPlainFileMarksAccessibility) {
    fs::create_directory(Elsewhere);
    writeBytes(elsewhereFile("sokeille.txt"), Bytes{});
    writeBytes("sokeille.txt", Bytes{});
    EXPECT_TRUE(accessibilityFileExists());
    for (const Planted& planted : everyPlant) {
        SCOPED_TRACE(planted.what);
        plant("sokeille.txt", planted);
        expectAllHoldsInChild([] {
            Findings found;
            found.expect(!accessibilityFileExists(), "taken for the marker");
            return found.lines;
        });
    }
}

}  // namespace plain_file_reads_tests

// A name belongs to a player where the game runs for a game group: another
// player's save or Data/ folder refuses the name on every road (the claim,
// the named start, the load screen, the name screen) before anything of it
// is touched, and a game the player runs himself is as it always was.
#include "lifecycle/name_claim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "core/startup.h"
#include "lifecycle/character_creation.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/save_game.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/users.h"

namespace name_owner_test {

namespace fs = std::filesystem;

// The player playing, and a stranger sharing the install with him: a user
// the system knows (daemon, on every system), for a save of a user it does
// not know is nobody's.
constexpr uid_t Playing = 1000;
constexpr uid_t Stranger = 1;


// Gives what stands at the path (a link itself, never what it leads to) to
// the user.
void giveTo(const std::string& path, uid_t owner) { ASSERT_EQ(::lchown(path.c_str(), owner, -1), 0) << path; }

// Everything in the folder: each path with what it is, its owner and, for a
// plain file, its bytes. Equal twice, nothing was made, removed or changed.
using Contents = std::map<std::string, std::string>;

Contents folderContents() {
    Contents contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::string what = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " ";
        if (S_ISREG(info.st_mode)) {
            const Bytes bytes = SaveTest::readFile(entry.path());
            what.append(bytes.begin(), bytes.end());
        }
        contents[entry.path().string()] = what;
    }
    return contents;
}

// The claims of this process outlive a test, so every test claims names of
// its own.
class NameOwners : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "files of another owner can be made by root only";
        loadShippedItemTypes();
        programArgs = {"Noargs"};
        checkNamesAsGameGroupPlayer(Playing);
    }
    void TearDown() override {
        checkNamesAsGameGroupPlayer(std::nullopt);
        SaveTest::TearDown();
    }
    // A save of the small game under the name, of the owner.
    void saveOf(const std::string& name, uid_t owner) {
        writePackedSave(name, image());
        giveTo(saveFilePath(name), owner);
    }
    // A named player's folder Data/<argument>/, of the owner.
    static void dataFolderOf(const std::string& argument, uid_t owner) {
        fs::create_directories("Data/" + argument);
        giveTo("Data/" + argument, owner);
    }
};

TEST_F(NameOwners, WhatMakesANameAnotherPlayers) {
    saveOf("Ada", Stranger);
    saveOf("Adalberto", Stranger);
    dataFolderOf("Annemarie2", Stranger);
    dataFolderOf("Bob", 0);
    saveOf("Cy", Playing);
    dataFolderOf("Cy", Playing);
    // Saves nobody may play: root's, and a removed user's.
    saveOf("Ros", 0);
    saveOf("Uma", userTheSystemDoesNotKnow());
    // A link of the stranger's to the player's own save, and one of the
    // player's to the stranger's: the link is looked at, never followed.
    ASSERT_EQ(::symlink("Cy.shd", "Dee.shd"), 0);
    giveTo("Dee.shd", Stranger);
    ASSERT_EQ(::symlink("Ada.shd", "Eve.shd"), 0);
    giveTo("Eve.shd", Playing);
    // The copy a title-menu load keeps while its game plays stands for the
    // save it took away.
    saveOf("Gil", Stranger);
    fs::rename("Gil.shd", "Gil.shd.loaded");
    saveOf("Hal", Playing);
    fs::rename("Hal.shd", "Hal.shd.loaded");
    // Data/ reached through a link reserves nothing.
    fs::create_directories("elsewhere/Fay");
    giveTo("elsewhere/Fay", Stranger);
    const struct {
        const char* name;
        bool anotherPlayers;
        const char* refusal;
    } cases[] = {
        {"Ada", true, "The name Ada belongs to another player."},
        {"Adalberto12", true, "The name Adalberto belongs to another player."},
        {"Annemarie", true, "The name Annemarie belongs to another player."},
        {"Annemarie7", true, "The name Annemarie belongs to another player."},
        {"Dee", true, "The name Dee belongs to another player."},
        {"Ros", true, "Ros.shd belongs to root: the operator must give it to its player."},
        {"Uma", true, "Uma.shd belongs to no user: the operator must give it to its player."},
        {"Gil", true, "The name Gil belongs to another player."},
        {"Hal", false, nullptr},
        {"Bob", false, nullptr},
        {"Cy", false, nullptr},
        {"Eve", false, nullptr},
        {"Newcomer", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameOfAnotherPlayer(c.name), c.anotherPlayers);
        const bool noPlayers = c.refusal != nullptr && std::string(c.refusal).starts_with(c.name + std::string(".shd"));
        EXPECT_EQ(nameOfNoPlayerText(c.name), noPlayers ? c.refusal : "");
    }
    fs::rename("Data", "Data.real");
    ASSERT_EQ(::symlink("elsewhere", "Data"), 0);
    EXPECT_FALSE(nameOfAnotherPlayer("Fay")) << "Data/ was followed through its link";
    fs::remove("Data");
    fs::rename("Data.real", "Data");

    // The claim refuses another's name before its lock file is made, and
    // takes a free one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = folderContents();
        EXPECT_EQ(claimPlayerName(c.name), !c.anotherPlayers);
        if (!c.anotherPlayers) continue;
        EXPECT_TRUE(claimRefusedAsNotThePlayersName());
        EXPECT_EQ(nameRefusalText(c.name), c.refusal);
        EXPECT_EQ(folderContents(), before);
    }

    // A game the player runs himself leaves every name to whoever plays it.
    checkNamesAsGameGroupPlayer(std::nullopt);
    EXPECT_FALSE(namesHaveOwners());
    for (const char* name : {"Ada", "Annemarie", "Dee"}) EXPECT_FALSE(nameOfAnotherPlayer(name)) << name;
    EXPECT_TRUE(claimPlayerName("Ada"));
    EXPECT_FALSE(claimRefusedAsNotThePlayersName());
}

// The temporary save and the lock file of another player's name stay as
// they are, the lock free for his own game.
TEST_F(NameOwners, ARefusedClaimLeavesTheOtherPlayersLockAndTemporarySave) {
    saveOf("Gus", Stranger);
    scratch->write("Gus.shd.tmp", std::string("half a save"));
    scratch->write("Gus.shd.lock", std::string());
    for (const char* file : {"Gus.shd.tmp", "Gus.shd.lock"}) giveTo(file, Stranger);
    const auto before = folderContents();
    EXPECT_FALSE(claimPlayerName("Gus"));
    EXPECT_EQ(folderContents(), before);
    const int lock = takeFileLock(nameLockPath("Gus"), 0);
    EXPECT_GE(lock, 0) << "the refused claim holds the other player's lock";
    releaseFileLock(lock);
}

TEST_F(NameOwners, ANamedStartOfAnotherPlayersNameIsRefusedBeforeTheTerminalIsTaken) {
    saveOf("Hal", Stranger);
    saveOf("Halvardso", Stranger);
    dataFolderOf("Ingeborga1", Stranger);
    const struct {
        const char* argument;
        const char* refusal;
    } cases[] = {
        {"Hal", "^The name Hal belongs to another player\\.\n$"},
        // A longer spelling of the same save.
        {"Halvardsonn", "^The name Halvardso belongs to another player\\.\n$"},
        // No save yet: a new character of a name reserved by Data/.
        {"Ingeborga", "^The name Ingeborga belongs to another player\\.\n$"},
    };
    const auto before = folderContents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EXIT(
            {
                memterm::reset();
                const int status = runNamedGame(c.argument);
                if (memterm::started() || !memterm::printLog().empty()) std::fputs("the terminal was used\n", stderr);
                std::exit(status);
            },
            ::testing::ExitedWithCode(1), c.refusal);
        EXPECT_EQ(folderContents(), before);
    }
}

TEST_F(NameOwners, TheLoadScreenRefusesAnotherPlayersSave) {
    saveOf("Jo", Stranger);
    const auto before = folderContents();
    memterm::pushKeys("Jo\nk");
    EXPECT_FALSE(promptLoadGame());
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    const std::string refusal = "The name Jo belongs to another player.";
    EXPECT_TRUE(memterm::printed(refusal, centredColumn(refusal), 5, Red));
    EXPECT_TRUE(memterm::printed("Press a key to return to the main menu", 19, 6, Red));
    EXPECT_EQ(folderContents(), before) << "the other player's save was touched";
}

// The player's own save loads as it always did, and is resumed once. The
// name goes back at the end, for the tests after this one.
TEST_F(NameOwners, ThePlayersOwnSaveLoads) {
    saveOf("Kit", Playing);
    dataFolderOf("Kit", Playing);
    resetGameState();
    dataVersion = 105;
    programArgs = {"Noargs"};
    memterm::pushKeys("Kit\n");
    EXPECT_TRUE(promptLoadGame());
    EXPECT_EQ(saveName, "Kit");
    EXPECT_STREQ(player.name, "Tess");
    EXPECT_FALSE(exists("Kit.shd"));
    givePlayerNameBack("Kit");
}

// A game stopped for any time between the claim's look at the name's owner
// and its lock, while the name becomes another player's: his game ends and
// leaves its save and its lock file, or the operator gives the player's own
// save to root. Once the lock is held the claim looks again and refuses the
// name, on every road, with nothing of it touched and its lock given back.
TEST_F(NameOwners, ANameThatBecameAnotherPlayersBeforeTheLockIsRefused) {
    // The player's own save, with the lock file his last game of it left.
    saveOf("Vic", Playing);
    scratch->write(nameLockPath("Vic"), std::string());
    giveTo(nameLockPath("Vic"), Playing);
    // What another player's game leaves when it saves and ends.
    const auto anotherPlayerSaved = [this](const std::string& name) {
        return [this, name] {
            saveOf(name, Stranger);
            scratch->write(nameLockPath(name), std::string());
            giveTo(nameLockPath(name), Stranger);
        };
    };
    const auto lockIsFree = [](const std::string& name) {
        const int lock = takeFileLock(nameLockPath(name), 0);
        releaseFileLock(lock);
        return lock >= 0;
    };

    // The claim itself, and the title menu's load, in this process.
    {
        Contents after;
        actBetweenNameLookAndLock([&] {
            anotherPlayerSaved("Una")();
            after = folderContents();
        });
        EXPECT_FALSE(claimPlayerName("Una"));
        EXPECT_EQ(nameRefusalText("Una"), "The name Una belongs to another player.");
        EXPECT_TRUE(folderContents() == after) << "the folder was changed";
        EXPECT_TRUE(lockIsFree("Una")) << "the refused claim kept the lock";
    }
    {
        Contents after;
        actBetweenNameLookAndLock([&] {
            giveTo(saveFilePath("Vic"), 0);
            after = folderContents();
        });
        memterm::pushKeys("Vic\nk");
        EXPECT_FALSE(promptLoadGame());
        const std::string refusal = "Vic.shd belongs to root: the operator must give it to its player.";
        EXPECT_TRUE(memterm::printed(refusal, centredColumn(refusal), 5, Red));
        EXPECT_TRUE(folderContents() == after) << "the save was loaded and removed";
        EXPECT_TRUE(lockIsFree("Vic"));
    }

    // The named start, with no save at its look: a new character's name.
    EXPECT_EXIT(
        {
            memterm::reset();
            Contents after;
            actBetweenNameLookAndLock([&] {
                anotherPlayerSaved("Wes")();
                after = folderContents();
            });
            const int status = runNamedGame("Wes");
            if (memterm::started()) std::fputs("the terminal was used\n", stderr);
            if (folderContents() != after) std::fputs("the folder was changed\n", stderr);
            std::exit(status);
        },
        ::testing::ExitedWithCode(1), "^The name Wes belongs to another player\\.\n$");
    EXPECT_TRUE(lockIsFree("Wes"));
}

class NameScreenOwners : public NameOwners {
protected:
    // Types the name on the name screen, a key for its refusal, then a free
    // name; answers what was shown on the refusal's two rows.
    static std::vector<memterm::Print> refusalOf(const std::string& name) {
        memterm::reset();
        memterm::pushKeys(std::string(DwarfWarrior) + name + "\nkFree\n");
        createCharacter();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_STREQ(player.name, "Free");
        std::vector<memterm::Print> lines;
        bool nameScreen = false;
        for (const memterm::Print& print : memterm::printLog()) {
            nameScreen = nameScreen || print.text == "What is your name?";
            if (nameScreen && (print.y == 17 || print.y == 18) && print.text != std::string(80, ' '))
                lines.push_back(print);
        }
        return lines;
    }
};

TEST_F(NameScreenOwners, TheNameScreenRefusesAnotherPlayersNameAndKnowsThePlayersOwnSave) {
    saveOf("Mo", Stranger);
    dataFolderOf("Nicoletta1", Stranger);
    saveOf("Ola", Playing);
    saveOf("Pia", Stranger);
    saveOf("Rue", 0);
    const struct {
        const char* typed;
        bool gameGroup;
        const char* first;
        const char* second;
    } cases[] = {
        {"Mo", true, "That name belongs to another player.", "Choose another name."},
        {"Nicoletta", true, "That name belongs to another player.", "Choose another name."},
        {"Rue", true, "Rue.shd belongs to root: the operator must give it to its player.", "Choose another name."},
        {"Ola", true, "You can't use a saved character's name.",
         "Load it from the main menu or choose another name."},
        // A game the player runs himself: whoever's the save, as always.
        {"Pia", false, "You can't use a saved character's name.", "Rename the save file or move it elsewhere."},
        {"Ola", false, "You can't use a saved character's name.", "Rename the save file or move it elsewhere."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.gameGroup ? " for a game group" : " run by the player"));
        checkNamesAsGameGroupPlayer(c.gameGroup ? std::optional<uid_t>(Playing) : std::nullopt);
        const std::string lock = nameLockPath(c.typed);
        const bool lockBefore = exists(lock);
        const std::vector<memterm::Print> lines = refusalOf(c.typed);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(memterm::printed(c.first, centredColumn(c.first), 17, Red)) << lines[0].text;
        EXPECT_TRUE(memterm::printed(c.second, centredColumn(c.second), 18, Red)) << lines[1].text;
        EXPECT_EQ(exists(lock), lockBefore) << "the refused name's lock file was made";
    }
    // The saves are as they were.
    const std::map<std::string, uid_t> owners = {{"Mo", Stranger}, {"Ola", Playing}, {"Pia", Stranger}, {"Rue", 0}};
    for (const auto& [name, owner] : owners) {
        SCOPED_TRACE(name);
        struct stat info {};
        ASSERT_EQ(::lstat(saveFilePath(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, owner);
    }
}

}  // namespace name_owner_test

// The checks a game running for a game group makes of its folders before it
// trusts them, on scratch folders laid out right and in each wrong way.

#include "lifecycle/game_folder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lifecycle/replacing_file.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"

namespace game_folder_test {

constexpr uid_t Owner = 0;
constexpr gid_t Group = 4242;
constexpr uid_t SomeoneElse = 4343;

// The layout an install for a game group leaves: a folder of the owner that
// only he may change, and its Saves folder, the group's alone.
void layOutRight(const std::string& folder) {
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const std::string saves = folder + "/Saves";
    ASSERT_EQ(::mkdir(saves.c_str(), 0700), 0);
    ASSERT_EQ(::chown(saves.c_str(), Owner, Group), 0);
    ASSERT_EQ(::chmod(saves.c_str(), 02770), 0);
}

std::string refusalOf(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    const std::string refusal = gameGroupFolderRefusal(fd, folder, Owner, Group);
    ::close(fd);
    return refusal;
}

struct Layout {
    const char* what;
    std::function<void(const std::string&)> spoil;
    const char* refusalHas;  // nullptr: the folder serves
};

TEST(GameFolder, OnlyTheLayoutAnInstallLeavesIsTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "making files of other owners needs root";
    const auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
    const Layout layouts[] = {
        {"as installed", [](const std::string&) {}, nullptr},
        {"Saves open to others", [](const std::string& f) { ::chmod((f + "/Saves").c_str(), 02775); },
         "Saves must be the game group's alone"},
        {"Saves of another group",
         [](const std::string& f) { ::chown((f + "/Saves").c_str(), Owner, Group + 1); },
         "Saves must be the game group's alone"},
        {"Saves of another owner",
         [](const std::string& f) { ::chown((f + "/Saves").c_str(), SomeoneElse, Group); },
         "Saves must be the game group's alone"},
        {"Saves missing", [&run](const std::string& f) { run("rmdir '" + f + "/Saves'"); },
         "/Saves: No such file or directory"},
        {"Saves a link to a folder of the group",
         [&run](const std::string& f) {
             run("mv '" + f + "/Saves' '" + f + "/Elsewhere' && ln -s Elsewhere '" + f + "/Saves'");
         },
         "/Saves: Is no folder"},
        {"Saves a plain file",
         [&run](const std::string& f) { run("rmdir '" + f + "/Saves' && touch '" + f + "/Saves'"); },
         "/Saves: Is no folder"},
        {"game folder writable by its group", [](const std::string& f) { ::chmod(f.c_str(), 0775); },
         "must be a folder of the game's owner that nobody else may change"},
        {"game folder writable by all", [](const std::string& f) { ::chmod(f.c_str(), 0757); },
         "must be a folder of the game's owner that nobody else may change"},
        {"game folder of another owner", [](const std::string& f) { ::chown(f.c_str(), SomeoneElse, 0); },
         "must be a folder of the game's owner that nobody else may change"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        ScratchDirectory scratch;
        layOutRight(scratch.path());
        layout.spoil(scratch.path());
        const std::string refusal = refusalOf(scratch.path());
        if (layout.refusalHas == nullptr) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(layout.refusalHas), std::string::npos) << refusal;
        }
    }
}

TEST(GameFolder, AGameStartedByThePlayerHimselfWorksWhereHeRunsIt) {
    ScratchDirectory scratch;
    EXPECT_EQ(settleGameFolder(), "");
    EXPECT_FALSE(runsForGameGroup());
    EXPECT_EQ(gameFolderPath("items.shd"), "items.shd");
    EXPECT_EQ(gameFolderDescriptor(), AT_FDCWD);
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), scratch.path());
}

// A player may start the game under a limit on the size of the files he
// writes: a save past it fails as on a full disk, and says why, instead of
// ending the game with the signal such a write brings.
TEST(GameFolder, ASaveBeyondThePlayersFileSizeLimitFailsAndTheGameGoesOn) {
    ScratchDirectory scratch;
    const ChildOutcome outcome = runInChild([] {
        const rlimit small{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(3);
        if (!settleGameFolder().empty()) std::_Exit(4);
        const std::vector<std::uint8_t> bytes(20000, 7);
        ReplacingFile file("Tess.shd");
        const bool written = file.write(bytes.data(), bytes.size()) && file.commit();
        std::fprintf(stderr, "written %d: %s\n", written, file.failureText().c_str());
    });
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.errors.find("written 0: Can't write Tess.shd.tmp: File too large"), std::string::npos)
        << outcome.errors;
    EXPECT_FALSE(std::filesystem::exists("Tess.shd"));
}

// A game started with standard output closed: the first file it opens
// must not take that number, or the messages meant for the terminal would
// go into a save.
TEST(GameFolder, ClosedStandardDescriptorsAreOpenedOnNothing) {
    ScratchDirectory scratch;
    const ChildOutcome outcome = runInChild([] {
        ::close(0);
        ::close(1);
        if (!settleGameFolder().empty()) std::_Exit(4);
        struct stat in {}, out {};
        if (::fstat(0, &in) != 0 || ::fstat(1, &out) != 0) std::_Exit(5);
        // /dev/null is a character device; a save is a plain file.
        if (!S_ISCHR(in.st_mode) || !S_ISCHR(out.st_mode)) std::_Exit(6);
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
}

}  // namespace game_folder_test

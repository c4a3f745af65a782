// The checks a game running for a game group makes of its folders before it
// trusts them, on scratch folders laid out right and in each wrong way.

#include "lifecycle/game_folder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lifecycle/replacing_file.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/users.h"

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

// The refusal of the folder; when it serves, the check hands over the
// Saves folder it opened, which must be the one there.
std::string refusalOf(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    int saves = -1;
    const std::string refusal = gameGroupFolderRefusal(fd, folder, Owner, Group, &saves);
    ::close(fd);
    if (!refusal.empty()) {
        EXPECT_EQ(saves, -1) << "a descriptor handed over with the refusal";
        return refusal;
    }
    struct stat opened {}, there {};
    EXPECT_EQ(::fstat(saves, &opened), 0) << "no Saves handed over";
    EXPECT_EQ(::stat((folder + "/Saves").c_str(), &there), 0);
    EXPECT_TRUE(opened.st_dev == there.st_dev && opened.st_ino == there.st_ino) << "another folder handed over";
    ::close(saves);
    return refusal;
}

// Gives the folder's Saves the ACL as the attribute named; false, with
// nothing set, where the file system keeps no ACLs.
bool giveSavesAcl(const std::string& folder, const char* attribute) {
    const std::vector<std::uint8_t> acl = aclLettingIn(SomeoneElse);
    if (::setxattr((folder + "/Saves").c_str(), attribute, acl.data(), acl.size(), 0) == 0) return true;
    EXPECT_TRUE(errno == ENOTSUP) << attribute << ": " << std::strerror(errno);
    return false;
}

struct Layout {
    const char* what;
    std::function<void(const std::string&)> spoil;
    const char* refusalHas;  // nullptr: the folder serves
};

TEST(GameFolder, OnlyTheLayoutAnInstallLeavesIsTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "making files of other owners needs root";
    const auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
    // The rows of the ACLs where the file system here keeps none.
    std::string notTried;
    bool aclSet = true;
    const auto acl = [&aclSet](const char* attribute) {
        return [&aclSet, attribute](const std::string& f) { aclSet = giveSavesAcl(f, attribute); };
    };
    const Layout layouts[] = {
        {"as installed", [](const std::string&) {}, nullptr},
        {"Saves open to others", [](const std::string& f) { ::chmod((f + "/Saves").c_str(), 02775); },
         "Saves must be the game group's alone"},
        {"Saves of another group",
         [](const std::string& f) { EXPECT_EQ(::chown((f + "/Saves").c_str(), Owner, Group + 1), 0); },
         "Saves must be the game group's alone"},
        {"Saves of another owner",
         [](const std::string& f) { EXPECT_EQ(::chown((f + "/Saves").c_str(), SomeoneElse, Group), 0); },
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
        {"game folder of another owner", [](const std::string& f) { EXPECT_EQ(::chown(f.c_str(), SomeoneElse, 0), 0); },
         "must be a folder of the game's owner that nobody else may change"},
        // The mode is as installed, but the ACL lets one more user in, or
        // gives him a way into every save made there.
        {"Saves with an ACL letting a player in", acl("system.posix_acl_access"),
         "/Saves has an ACL, which may open it to others."},
        {"Saves with a default ACL for the files made in it", acl("system.posix_acl_default"),
         "/Saves has a default ACL, which the files made in it would take on."},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        ScratchDirectory scratch;
        layOutRight(scratch.path());
        aclSet = true;
        layout.spoil(scratch.path());
        if (!aclSet) {
            notTried += std::string(" \"") + layout.what + "\"";
            continue;
        }
        const std::string refusal = refusalOf(scratch.path());
        if (layout.refusalHas == nullptr) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(layout.refusalHas), std::string::npos) << refusal;
        }
    }
    if (!notTried.empty()) GTEST_SKIP() << "the file system here keeps no ACLs; not tried:" << notTried;
}

TEST(GameFolder, AGameStartedByThePlayerHimselfWorksWhereHeRunsIt) {
    ScratchDirectory scratch;
    EXPECT_EQ(settleGameFolder(), "");
    EXPECT_FALSE(runsForGameGroup());
    EXPECT_EQ(sharedFileShownPath("Hal.shd.tmp"), "Hal.shd.tmp");
    EXPECT_EQ(gameFolderDescriptor(), AT_FDCWD);
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), scratch.path());
}

// A game that runs with a group its binary does not belong to got that
// group's rights from something else than the install, and says so.
TEST(GameFolder, ABinaryOfAnotherGroupThanTheGamesIsRefusedForThat) {
    if (::geteuid() != 0) GTEST_SKIP() << "taking another group needs root";
    struct stat binary {};
    ASSERT_EQ(::stat("/proc/self/exe", &binary), 0);
    ASSERT_NE(binary.st_gid, Group);
    if ((binary.st_mode & 022) != 0) GTEST_SKIP() << "the test program may be changed by others than its owner";
    ScratchDirectory scratch;
    const ChildOutcome outcome = runInChild([] {
        if (::setegid(Group) != 0) std::_Exit(3);
        std::fprintf(stderr, "%s\n", settleGameFolder().c_str());
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.errors,
              "Skarn Hollows won't run for its group: its binary belongs to another group than the game's.\n");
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

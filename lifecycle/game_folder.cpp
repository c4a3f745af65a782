#include "lifecycle/game_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/startup.h"
#include "lifecycle/signal_answers.h"

namespace {

bool forGameGroup = false;
// A descriptor of the game folder, opened once it was checked; the working
// folder (AT_FDCWD) otherwise.
int gameFolderFd = AT_FDCWD;
gid_t gameGroup = 0;

// A standard descriptor that is closed would be the number of the next
// file the game opens: a save, say, that a message then went into. It gets
// /dev/null instead. False when one could not be opened.
bool openStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened != fd) {
            if (opened >= 0) ::close(opened);
            return false;
        }
    }
    return true;
}

std::string folderErrorText(int error) { return std::strerror(error); }

// "Can't open <path>: <why>", and where the game found no descriptor left
// under a limit the player set lower than it needs, which to raise.
std::string openRefusal(const std::string& path, int error) {
    const std::string line = "Can't open " + path + ": " + folderErrorText(error);
    return error == EMFILE && openFilesLimitAdvice()[0] != '\0' ? line + ". " + openFilesLimitAdvice() : line;
}

// The folder the running binary lies in, as the system knows it: nothing a
// player sets (his working folder, the name he started it by) can move it.
std::string folderOfThisProgram(std::string& refusal) {
    char target[4096];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target - 1) {
        refusal = "Skarn Hollows can't find its own folder: " + folderErrorText(length < 0 ? errno : ENAMETOOLONG);
        return {};
    }
    const std::string path(target, static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
    if (path[0] != '/' || slash == std::string::npos || path.find(" (deleted)") != std::string::npos) {
        refusal = "Skarn Hollows can't find its own folder: it was moved or replaced while it started.";
        return {};
    }
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Why the Saves folder (open at saves, named path) is not the game group's
// alone; empty when it is.
std::string savesFolderRefusal(int saves, const std::string& path, uid_t owner, gid_t group) {
    const std::string refused = "Skarn Hollows won't run for its group: " + path;
    struct stat info {};
    const bool known = ::fstat(saves, &info) == 0;
    // The players reach the shared files only through the game: a folder
    // they could open would let them take a lock or read a save of a name
    // they do not play.
    if (!known || info.st_uid != owner || info.st_gid != group || (info.st_mode & 07) != 0)
        return refused + " must be the game group's alone.";
    // The mode does not tell everything: an access ACL may let named users
    // or groups in, and a default one gives its entries to every save and
    // lock file made there.
    const int access = hasExtendedAttribute(saves, "system.posix_acl_access");
    if (access < 0) return "Can't read " + path + ": " + folderErrorText(errno);
    if (access > 0) return refused + " has an ACL, which may open it to others.";
    const int inherited = hasExtendedAttribute(saves, "system.posix_acl_default");
    if (inherited < 0) return "Can't read " + path + ": " + folderErrorText(errno);
    if (inherited > 0) return refused + " has a default ACL, which the files made in it would take on.";
    return {};
}

}  // namespace

int hasExtendedAttribute(int fd, const char* name) {
    if (::fgetxattr(fd, name, nullptr, 0) >= 0) return 1;
    return errno == ENODATA || errno == ENOTSUP ? 0 : -1;
}

std::string gameGroupFolderRefusal(int folderFd, const std::string& folder, uid_t owner, gid_t group, int* savesFd) {
    struct stat folderInfo {};
    if (::fstat(folderFd, &folderInfo) != 0) return "Can't read " + folder + ": " + folderErrorText(errno);
    // Whoever may change the game folder may put his own data files or
    // key bindings there for every player's game to read.
    if (!S_ISDIR(folderInfo.st_mode) || folderInfo.st_uid != owner || (folderInfo.st_mode & 022) != 0) {
        return "Skarn Hollows won't run for its group: " + folder +
               " must be a folder of the game's owner that nobody else may change.";
    }
    const std::string savesPath = folder + "/" + SharedFilesFolderName;
    const int saves = ::openat(folderFd, SharedFilesFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (saves < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR) return "Can't open " + savesPath + ": Is no folder";
        return openRefusal(savesPath, error);
    }
    const std::string refusal = savesFolderRefusal(saves, savesPath, owner, group);
    if (refusal.empty() && savesFd != nullptr) {
        *savesFd = saves;
    } else {
        ::close(saves);
    }
    return refusal;
}

std::string settleGameFolder() {
    // A limit on the size of files a player sets for himself makes a write
    // fail, which the game says and survives, instead of ending it.
    answerSignalsOfWrites();
    const bool standardOpen = openStandardDescriptors();
    // Only a game that runs with a group the player does not have trusts
    // nothing of his; one he starts with his own rights works where he runs it.
    if (::getegid() == ::getgid()) return {};
    if (!standardOpen) return "Skarn Hollows can't open /dev/null.";
    std::string refusal;
    const std::string folder = folderOfThisProgram(refusal);
    if (folder.empty()) return refusal;
    struct stat binary {};
    if (::stat("/proc/self/exe", &binary) != 0) return "Skarn Hollows can't find its own folder: " + folderErrorText(errno);
    // A binary others may change is nobody's to trust.
    if ((binary.st_mode & 022) != 0)
        return "Skarn Hollows won't run for its group: its binary may be changed by others than its owner.";
    // The group the game runs with must be the binary's own, as the install
    // set it: the rights of a group the binary does not belong to came from
    // something else.
    if (binary.st_gid != ::getegid())
        return "Skarn Hollows won't run for its group: its binary belongs to another group than the game's.";
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return openRefusal(folder, errno);
    int saves = -1;
    refusal = gameGroupFolderRefusal(folderFd, folder, binary.st_uid, ::getegid(), &saves);
    // The folder checked is the one entered.
    if (refusal.empty() && ::fchdir(saves) != 0) refusal = "Can't enter " + folder + "/" + SharedFilesFolderName;
    if (saves >= 0) ::close(saves);
    if (!refusal.empty()) {
        ::close(folderFd);
        return refusal;
    }
    forGameGroup = true;
    gameGroup = ::getegid();
    gameFolderFd = folderFd;
    return {};
}

bool runsForGameGroup() { return forGameGroup; }

std::string sharedFileShownPath(const std::string& name) {
    return forGameGroup ? std::string(SharedFilesFolderName) + "/" + name : name;
}

int gameFolderDescriptor() { return gameFolderFd; }

PlayersOwnRights::PlayersOwnRights() {
    if (forGameGroup) dropped_ = ::setegid(::getgid()) == 0;
}

PlayersOwnRights::~PlayersOwnRights() {
    // Taking the group back cannot fail for a set-group-ID program; were it
    // to, the game would go on with the player's own rights, which reach no
    // shared file: its next write would fail and say so.
    if (dropped_) {
        const int restored = ::setegid(gameGroup);
        static_cast<void>(restored);
    }
}

// skarn_install_check folder DIR
//   Prints why DIR, with the Saves folder in it, would not serve a game
//   installed for a game group: the game's own check, for a binary of
//   root's and the group Saves has. Prints nothing when it would serve.
// skarn_install_check locks DIR
//   Prints the name of every lock file of DIR (NAME.lock) that a running
//   game holds, one a line. Only a plain file of one link is opened, and
//   never so that the open could wait (a FIFO) or follow a link.
// Exits 0 when it could answer, 1 with a message on standard error when
// it could not.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lifecycle/game_folder.h"

namespace {

int refuseToAnswer(const std::string& text) {
    std::fprintf(stderr, "skarn_install_check: %s\n", text.c_str());
    return 1;
}

int printFolderRefusal(const std::string& folder) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return refuseToAnswer("can't open " + folder + ": " + std::strerror(errno));
    // Only the group of Saves is taken from the folder itself: the game
    // knows its group from its binary, and the install from Saves.
    struct stat saves {};
    const gid_t group = ::fstatat(folderFd, SharedFilesFolderName, &saves, AT_SYMLINK_NOFOLLOW) == 0 ? saves.st_gid : 0;
    const std::string refusal = gameGroupFolderRefusal(folderFd, folder, 0, group);
    ::close(folderFd);
    if (!refusal.empty()) std::printf("%s\n", refusal.c_str());
    return 0;
}

// Whether a game holds the lock file of the folder; false for anything that
// is no plain file of one link, which no game holds as its lock.
bool lockHeld(int folderFd, const std::string& name) {
    struct stat before {};
    if (::fstatat(folderFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISREG(before.st_mode) || before.st_nlink != 1) return false;
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {};
    bool held = false;
    // The name may have been given to another file between the look and
    // the open: only the file looked at is tested.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
        opened.st_ino == before.st_ino && opened.st_dev == before.st_dev) {
        held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    }
    ::close(fd);
    return held;
}

int printHeldLocks(const std::string& folder) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return refuseToAnswer("can't open " + folder + ": " + std::strerror(errno));
    const int listFd = ::dup(folderFd);
    DIR* entries = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (entries == nullptr) {
        const int error = errno;
        if (listFd >= 0) ::close(listFd);
        ::close(folderFd);
        return refuseToAnswer("can't list " + folder + ": " + std::strerror(error));
    }
    std::vector<std::string> held;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != ".lock" && name.ends_with(".lock") && lockHeld(folderFd, name)) held.push_back(name);
    }
    ::closedir(entries);
    ::close(folderFd);
    std::sort(held.begin(), held.end());
    for (const std::string& name : held) std::printf("%s\n", name.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "folder") == 0) return printFolderRefusal(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "locks") == 0) return printHeldLocks(argv[2]);
    return refuseToAnswer("usage: skarn_install_check folder DIR | locks DIR");
}

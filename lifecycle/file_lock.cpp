#include "lifecycle/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "lifecycle/game_file_open.h"

namespace {

// Short enough that a waiting game follows the holder at once, long enough
// that sixteen waiting games do not keep the processor busy.
constexpr auto RetryPause = std::chrono::milliseconds(5);

// Readable by every player: a lock is taken on a file opened for reading.
constexpr mode_t LockFileMode = 0644;

// Reading is all a lock needs, and leaves a file made by another user of a
// shared installation usable. The opens do not wait (a FIFO of the lock's
// name would wait for a writer) and never follow a link: a link at a lock's
// name, planted by another player of the folder, could lead anywhere, and a
// dangling one would make the lock file seem missing for good.
constexpr int LockOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;

// Gives a lock file that is there the mode every player can open, where this
// game may change it (it owns the file): a file left narrower by an older
// game or made under a narrow umask would keep the other players of the
// folder out. Only the folder's own plain file is changed: a hard link at
// the lock's name could be anybody's file, which must keep its mode. A
// refused change is no fault: the file is another player's.
void shareLockFile(int fd, const struct stat& opened, const std::string& path) {
    struct stat named {};
    if (opened.st_nlink != 1 || (opened.st_mode & 07777) == LockFileMode) return;
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) return;
    (void)::fchmod(fd, LockFileMode);
}

// Closes a lock file that opened but does not serve: LockUnopenable, errno
// the reason.
int refuseOpened(int fd, int reason) {
    ::close(fd);
    errno = reason;
    return LockUnopenable;
}

// Whether a create that failed with the error was refused by the folder
// itself, which lets nothing be made in it: a read-only file system, or a
// folder this player may not write in.
bool folderTakesNoFile(int error) { return error == EROFS || error == EACCES || error == EPERM; }

// The lock file's descriptor, or NoLockPossible or LockUnopenable (errno
// then holds the reason: an errno value, or one of game_file_open.h's own
// for something there that is no plain file). A file that is there is
// opened as it is and given the shared mode where this game may; one that is
// missing is made, and its mode set after it is made, so that a narrow umask
// (077) cannot keep the other players of the folder out of it.
int openLockFile(const std::string& path) {
    // Another game may make the file between the two opens; one more round
    // then opens the file it made. A name that is there for the make and
    // gone for the open round after round is no lock file to trust.
    for (int round = 0; round < 3; ++round) {
        int fd = openGameFile(path.c_str(), LockOpenFlags);
        if (fd >= 0) {
            struct stat opened {};
            if (::fstat(fd, &opened) != 0) return refuseOpened(fd, errno);
            // A folder, a FIFO or a device takes a lock too, but the game
            // cannot tell whose it is: another player may have put it there
            // to share or to take away a name.
            if (!S_ISREG(opened.st_mode)) return refuseOpened(fd, notAPlainFileReason(opened.st_mode));
            shareLockFile(fd, opened, path);
            return fd;
        }
        if (!nothingThere(errno)) {
            struct stat named {};
            // O_NOFOLLOW answers a link with ELOOP; the refusal names it.
            if (errno == ELOOP && ::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
                errno = notAPlainFileReason(named.st_mode);
            }
            return LockUnopenable;
        }
        fd = openGameFile(path.c_str(), LockOpenFlags | O_CREAT | O_EXCL, LockFileMode);
        if (fd >= 0) {
            (void)::fchmod(fd, LockFileMode);
            return fd;
        }
        // Where nothing can be made no other game can hold a lock either.
        if (folderTakesNoFile(errno)) return NoLockPossible;
        if (errno != EEXIST) return LockUnopenable;
    }
    errno = ENOENT;
    return LockUnopenable;
}

bool tryLock(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

int takeFileLock(const std::string& path, int waitMs) {
    const int fd = openLockFile(path);
    if (fd < 0) return fd;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!tryLock(fd)) {
        const bool busy = errno == EWOULDBLOCK;
        if (!busy || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return busy ? LockBusy : NoLockPossible;
        }
        std::this_thread::sleep_for(RetryPause);
    }
    return fd;
}

void releaseFileLock(int fd) {
    // Closing the only descriptor of the open file lets go of its lock.
    if (fd >= 0) ::close(fd);
}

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
// shared installation usable. The opens do not wait: a FIFO of the lock's
// name would wait for a writer.
constexpr int LockOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Gives a lock file that is there the mode every player can open, where this
// game may change it (it owns the file): a file left narrower by an older
// game or made under a narrow umask would keep the other players of the
// folder out. Only the folder's own plain file is changed: a link at the
// lock's name could lead to anybody's file, which must keep its mode. A
// refused change is no fault: the file is another player's.
void shareLockFile(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink != 1) return;
    if ((opened.st_mode & 07777) == LockFileMode) return;
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) return;
    (void)::fchmod(fd, LockFileMode);
}

// The lock file's descriptor, or NoLockPossible or LockUnopenable (errno
// then holds the reason). A file that is there is opened as it is and given
// the shared mode where this game may; one that is missing is made, and its
// mode set after it is made, so that a narrow umask (077) cannot keep the
// other players of the folder out of it.
int openLockFile(const std::string& path) {
    // Another game may make the file between the two opens; one more round
    // then opens the file it made.
    for (int round = 0; round < 3; ++round) {
        int fd = openGameFile(path.c_str(), LockOpenFlags);
        if (fd >= 0) {
            shareLockFile(fd, path);
            return fd;
        }
        if (!nothingThere(errno)) return LockUnopenable;
        fd = openGameFile(path.c_str(), LockOpenFlags | O_CREAT | O_EXCL, LockFileMode);
        if (fd >= 0) {
            (void)::fchmod(fd, LockFileMode);
            return fd;
        }
        if (errno != EEXIST) return NoLockPossible;
    }
    return NoLockPossible;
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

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

// The lock file's descriptor, or LockUnavailable or LockUnopenable. A file
// that is there is opened as it is; one that is missing is made, and its
// mode set after it is made, so that a narrow umask (077) cannot keep the
// other players of the folder out of it.
int openLockFile(const std::string& path) {
    // Another game may make the file between the two opens; one more round
    // then opens the file it made.
    for (int round = 0; round < 3; ++round) {
        int fd = openGameFile(path.c_str(), LockOpenFlags);
        if (fd >= 0) return fd;
        if (!nothingThere(errno)) return LockUnopenable;
        fd = openGameFile(path.c_str(), LockOpenFlags | O_CREAT | O_EXCL, LockFileMode);
        if (fd >= 0) {
            (void)::fchmod(fd, LockFileMode);
            return fd;
        }
        if (errno != EEXIST) return LockUnavailable;
    }
    return LockUnavailable;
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
            return busy ? LockBusy : LockUnavailable;
        }
        std::this_thread::sleep_for(RetryPause);
    }
    return fd;
}

void releaseFileLock(int fd) {
    // Closing the only descriptor of the open file lets go of its lock.
    if (fd >= 0) ::close(fd);
}

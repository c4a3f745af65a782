#include "lifecycle/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// Short enough that a waiting game follows the holder at once, long enough
// that sixteen waiting games do not keep the processor busy.
constexpr auto RetryPause = std::chrono::milliseconds(5);

bool tryLock(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

int takeFileLock(const std::string& path, int waitMs) {
    // Reading is all a lock needs, and leaves a file made by another user of
    // a shared installation usable. The open does not wait: a FIFO of the
    // lock's name would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return LockUnavailable;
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

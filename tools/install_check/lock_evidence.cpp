#include "tools/install_check/lock_evidence.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "tools/install_check/proc_view.h"

namespace {

bool readLockTable(std::vector<TableLock>& locks, std::string& error) {
    const std::string path = kernelFile("SKARN_INSTALL_CHECK_LOCK_TABLE", "/proc/locks");
    std::string text;
    int failure = 0;
    if (!readText(path, text, failure)) {
        error = "can't read " + path + ": " + std::strerror(failure);
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    TableLock lock;
    while (std::getline(lines, line))
        if (readLockLine(line, lock)) locks.push_back(lock);
    return true;
}

// The device the lock table names the files of the folder open at fd by:
// its mount's file system's, as the mount table tells it. 0 where unknown.
dev_t lockTableDevice(int fd) {
    std::istringstream info(textOf("/proc/self/fdinfo/" + std::to_string(fd)));
    std::string line;
    long mount = -1;
    while (std::getline(info, line))
        if (std::sscanf(line.c_str(), "mnt_id: %ld", &mount) == 1) break;
    if (mount < 0) return 0;
    std::istringstream mounts(textOf(kernelFile("SKARN_INSTALL_CHECK_MOUNT_TABLE", "/proc/self/mountinfo")));
    while (std::getline(mounts, line)) {
        long id = 0, parent = 0;
        unsigned major = 0, minor = 0;
        if (std::sscanf(line.c_str(), "%ld %ld %u:%u", &id, &parent, &major, &minor) == 4 && id == mount)
            return ::makedev(major, minor);
    }
    return 0;
}

// Whether a lock is held on the plain file, asked of the file itself: a
// record lock in the way of a writer's (F_OFD_GETLK, which takes none, and
// answers for the other machines of a network file system too), or, where
// the table may miss a flock, a shared flock that cannot be had. That try
// holds a shared lock for an instant, which a game's claim of a name waits
// out (lifecycle/name_claim.cpp); where the table misses nothing it is not
// made. Only a plain file of the entries is opened, for reading, and only
// while it is the file the entry named.
bool fileSaysLocked(int folderFd, const std::string& name, const FileId& id, bool tryFlock) {
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return false;
    constexpr int Flags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folderFd, name.c_str(), Flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::openat(folderFd, name.c_str(), Flags);
    if (fd < 0) return false;
    bool held = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && idOf(info) == id) {
        struct flock record {};
        record.l_type = F_WRLCK;
        record.l_whence = SEEK_SET;
        held = (::fcntl(fd, F_OFD_GETLK, &record) == 0 && record.l_type != F_UNLCK) ||
               (tryFlock && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK);
    }
    ::close(fd);
    return held;
}

// Whether the lock of the table is on the file: the same inode, and the
// device stat gives or the one the table gives the folder's file system.
bool tableLockIsOn(const LockEvidence& evidence, const TableLock& lock, const FileId& id) {
    return lock.inode == id.inode &&
           (lock.device == id.device || (evidence.tableDevice != 0 && lock.device == evidence.tableDevice));
}

}  // namespace

bool readLockLine(const std::string& line, TableLock& lock) {
    char kind[32], mode[32], access[32];
    long number = 0, pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(line.c_str(), " %ld: %31s %31s %31s %ld %x:%x:%llu", &number, kind, mode, access, &pid, &major,
                    &minor, &inode) != 8)
        return false;
    lock = {::makedev(major, minor), static_cast<ino_t>(inode), pid};
    return true;
}

bool gatherLockEvidence(const Folder& folder, LockEvidence& evidence, std::string& error) {
    evidence.tableDevice = lockTableDevice(folder.fd);
    for (const auto& [id, names] : folder.entries)
        if (fileSaysLocked(folder.fd, names.front(), id, evidence.tableMayMissLocks)) evidence.asked.insert(id);
    return readLockTable(evidence.table, error);
}

bool inodeMayBeLocked(const LockEvidence& evidence, ino_t inode) {
    const auto onInode = [inode](const auto& lock) { return lock.inode == inode; };
    return std::any_of(evidence.table.begin(), evidence.table.end(), onInode) ||
           std::any_of(evidence.asked.begin(), evidence.asked.end(), onInode);
}

// The rule by which a file of the folder counts as held, and where its
// holder is. Any one of three witnesses makes it held: a descriptor of it
// in sight whose fdinfo lists a lock; the file itself, asked; or a lock of
// the kernel's table on its inode and device, unless a descriptor in sight
// shows that very table lock on a file outside the folder (another
// subvolume's file of the same inode number). No witness is ever outweighed
// by another's silence: each misses locks the others see (the table a
// container's, the file a lock sent away, the descriptors a process out of
// sight). Its holder is out of sight unless a descriptor in sight holds it;
// the table's taker is kept then, the highest process number where it names
// several.
HeldFiles heldFiles(const Folder& folder, const LockEvidence& evidence) {
    HeldFiles result;
    for (const auto& [id, names] : folder.entries) {
        const bool inSight = evidence.seen.count(id) != 0;
        bool held = inSight || evidence.asked.count(id) != 0;
        long taker = 0;
        for (const TableLock& lock : evidence.table) {
            if (!tableLockIsOn(evidence, lock, id) || evidence.elsewhere.count({lock.device, lock.inode}) != 0) continue;
            held = true;
            taker = std::max(taker, lock.pid);
        }
        if (!held) continue;
        result.held.insert(id);
        if (!inSight) result.outOfSight[id] = taker;
    }
    return result;
}

// skarn_install_check folder DIR
//   Prints why DIR, with the Saves folder in it, would not serve a game
//   installed for a game group: the game's own check, for a binary of
//   root's and the group Saves has. Prints nothing when it would serve.
// skarn_install_check locks DIR
//   Prints the name of every entry of DIR that a lock is held on, one a
//   line (a control character in it as '?'), whatever its name or count
//   of links. A lock is matched to its file by the descriptor that holds
//   it, by the kernel's lock table where no process in sight holds it, and
//   by asking each plain file of DIR itself (opened for reading, never
//   written), which finds a lock the table leaves out.
// skarn_install_check games DIR
//   Prints one line for every process that runs in DIR, then one for each
//   process it may not look at and each held lock whose holder it cannot
//   find (see printGames).
// Exits 0 when it could answer, 1 with a message on standard error when
// it could not.
//
// Tests put the answers of other machines in front of the check; an
// install never sets these:
//   SKARN_INSTALL_CHECK_LOCK_TABLE   a file read in place of /proc/locks
//   SKARN_INSTALL_CHECK_MOUNT_TABLE  a file read in place of /proc/self/mountinfo
//   SKARN_INSTALL_CHECK_UNREADABLE   /proc paths (/proc/PID/cwd, exe, fd), split by
//                                    spaces, that read as if permission were denied

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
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

// A file as the kernel knows it, whatever its names.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator<(const FileId& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
    bool operator==(const FileId& other) const { return device == other.device && inode == other.inode; }
};

FileId idOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// A name as one line of the answer: each control character (a newline in
// a file name, say) becomes a '?', as the install's shell steps write it too.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// A name in a line of "games", where a player's command line may be as
// long as he likes.
std::string shown(std::string text) {
    constexpr std::size_t Longest = 64;
    if (text.size() > Longest) text = text.substr(0, Longest) + "...";
    return oneLine(text);
}

// The file of the kernel's at the path, or the one a test names instead.
std::string kernelFile(const char* variable, const char* path) {
    const char* instead = std::getenv(variable);
    return instead != nullptr && *instead != '\0' ? instead : path;
}

// Whether a test has the /proc path read as if permission were denied, as
// a container's root without CAP_SYS_PTRACE finds other users' processes.
bool deniedByTest(const std::string& path) {
    const char* paths = std::getenv("SKARN_INSTALL_CHECK_UNREADABLE");
    if (paths == nullptr) return false;
    std::istringstream words(paths);
    std::string word;
    while (words >> word)
        if (word == path) return true;
    return false;
}

bool isDenial(int error) { return error == EACCES || error == EPERM; }

bool readText(const std::string& path, std::string& text, int& error) {
    if (deniedByTest(path)) {
        error = EACCES;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = errno;
        return false;
    }
    std::ostringstream read;
    read << file.rdbuf();
    text = read.str();
    return true;
}

std::string textOf(const std::string& path) {
    std::string text;
    int error = 0;
    return readText(path, text, error) ? text : std::string();
}

bool readLink(const std::string& path, std::string& target, int& error) {
    if (deniedByTest(path)) {
        error = EACCES;
        return false;
    }
    char read[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), read, sizeof read);
    if (length < 0) {
        error = errno;
        return false;
    }
    target.assign(read, static_cast<std::size_t>(length));
    return true;
}

// A held lock as a line of the kernel's lock table, or a "lock:" line of
// a descriptor's fdinfo, tells it: "N: KIND MODE ACCESS PID MAJOR:MINOR:INODE
// START END". The device is the file system's own, which is not always the
// one stat gives (btrfs gives each subvolume one of its own).
struct TableLock {
    dev_t device = 0;
    ino_t inode = 0;
    long pid = 0;
};

// A lock waited for ("N: -> KIND ...") does not read as one.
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

// The entries of the folder open at folderFd, each file with its names
// there; links are not followed.
bool readEntries(int folderFd, std::map<FileId, std::vector<std::string>>& entries, std::string& error) {
    const int listFd = ::dup(folderFd);
    DIR* list = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (list == nullptr) {
        error = std::strerror(errno);
        if (listFd >= 0) ::close(listFd);
        return false;
    }
    while (const dirent* entry = ::readdir(list)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) entries[idOf(info)].push_back(name);
    }
    ::closedir(list);
    for (auto& [id, names] : entries) std::sort(names.begin(), names.end());
    return true;
}

// What the folder is, for the questions about it.
struct Folder {
    std::string path;      // as given
    std::string resolved;  // its path with no link in it, as /proc names files
    FileId id;
    dev_t tableDevice = 0;  // its files' device in the lock table
    std::map<FileId, std::vector<std::string>> entries;
    std::vector<TableLock> table;  // every held lock of the system
    std::set<FileId> askedLocked;  // its files that said a lock is held on them
    // The devices stat gives it and its entries: one on most file systems,
    // but overlay gives its files the device of the layer they lie in.
    std::set<dev_t> devices;
};

// Whether a lock is held on the plain file: a shared flock that cannot be
// had, or a record lock in the way of a writer's. The kernel's lock table
// leaves out a lock whose taker has ended or lives in another process
// namespace (a game in another container on the same disk), as seen from
// a container; the file itself tells. Only a plain file of the entries is
// opened, and only while it is the file the entry named.
bool lockHeldOn(int folderFd, const std::string& name, const FileId& id) {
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
               (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK);
    }
    ::close(fd);
    return held;
}

bool openFolder(const std::string& path, Folder& folder, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "can't open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    char resolved[PATH_MAX];
    bool known = ::fstat(fd, &info) == 0 && ::realpath(path.c_str(), resolved) != nullptr;
    if (!known) error = "can't look at " + path + ": " + std::strerror(errno);
    if (known && !readEntries(fd, folder.entries, error)) {
        error = "can't list " + path + ": " + error;
        known = false;
    }
    if (known) {
        folder.tableDevice = lockTableDevice(fd);
        for (const auto& [id, names] : folder.entries)
            if (lockHeldOn(fd, names.front(), id)) folder.askedLocked.insert(id);
    }
    ::close(fd);
    if (!known || !readLockTable(folder.table, error)) return false;
    folder.path = path;
    folder.resolved = resolved;
    folder.id = idOf(info);
    folder.devices.insert(folder.id.device);
    for (const auto& [id, names] : folder.entries) folder.devices.insert(id.device);
    return true;
}

// Whether the path, as /proc names it, is the folder's or lies below it (a
// file removed since keeps its path, with " (deleted)" after it).
bool pathInside(const Folder& folder, const std::string& path) {
    if (folder.resolved == "/") return path.starts_with("/");
    return path == folder.resolved || path.starts_with(folder.resolved + "/");
}

// Whether the folder open at fd is the game folder or lies below it,
// walked up by "..", which a folder renamed or removed meanwhile still has.
bool folderInside(const Folder& folder, int fd) {
    int at = ::dup(fd);
    bool inside = false;
    for (int depth = 0; at >= 0 && depth < 4096 && !inside; ++depth) {
        struct stat here {}, up {};
        const int parent = ::fstat(at, &here) == 0 ? ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
        inside = idOf(here) == folder.id;
        const bool top = parent < 0 || ::fstat(parent, &up) != 0 || idOf(up) == idOf(here);
        ::close(at);
        at = parent;
        if (top) break;
    }
    if (at >= 0) ::close(at);
    return inside;
}

// What the check learnt of one process.
struct Process {
    long pid = 0;
    std::string proc;                // its folder in /proc
    std::string name;                // as processName tells it, taken while it ran
    bool inside = false;             // it works in the folder
    std::set<std::string> held;      // the held files of the folder it has open, by name (see heldFileName)
    std::vector<std::string> unread; // what of it the check may not read
    int denial = 0;                  // and why
};

void noteUnread(Process& process, const char* what, int error) {
    process.unread.push_back(what);
    process.denial = error;
}

// Whether the process works in the folder: its working folder or its
// binary (removed or not, reached by any of its names) lies there. What
// may not be read is noted, never taken for "elsewhere".
bool runsInFolder(const Folder& folder, Process& process) {
    std::string cwd;
    int error = 0;
    if (readLink(process.proc + "/cwd", cwd, error)) {
        const int fd = ::open((process.proc + "/cwd").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const bool inside = fd >= 0 && folderInside(folder, fd);
        if (fd >= 0) ::close(fd);
        if (inside || pathInside(folder, cwd)) return true;
    } else if (isDenial(error)) {
        noteUnread(process, "working folder", error);
    }
    std::string binary;
    if (readLink(process.proc + "/exe", binary, error)) {
        const std::size_t slash = binary.find_last_of('/');
        if (slash != std::string::npos && pathInside(folder, binary.substr(0, slash == 0 ? 1 : slash))) return true;
        struct stat info {};
        if (::stat((process.proc + "/exe").c_str(), &info) == 0 && folder.entries.count(idOf(info)) != 0)
            return true;
    } else if (isDenial(error)) {
        noteUnread(process, "binary", error);
    }
    return false;
}

// The name of a held file as the line tells it: one of its names in the
// folder, a lock file's first, else the name the process has it open by.
std::string heldFileName(const Folder& folder, const FileId& id, const std::string& openedAs) {
    const auto entry = folder.entries.find(id);
    if (entry != folder.entries.end()) {
        for (const std::string& name : entry->second)
            if (name == "scores.lock" || name.ends_with(".shd.lock")) return name;
        return entry->second.front();
    }
    std::string name = openedAs;
    const std::string deleted = " (deleted)";
    if (name.ends_with(deleted)) name.resize(name.size() - deleted.size());
    return name.substr(name.find_last_of('/') + 1);
}

// What the descriptors of every process in sight tell of the folder's locks.
struct HeldFiles {
    std::set<FileId> seen;  // the folder's files held through a descriptor in sight
    std::set<std::pair<dev_t, ino_t>> elsewhere;  // held locks in sight on files outside the folder, as the table names them
};

// Looks at the process's descriptors: a file of the folder (an entry, or
// one removed from it) counts as held through one when its fdinfo lists a
// lock. stat of the descriptor gives the file's own device, whatever the
// lock table writes; a descriptor that may not be read is noted.
void lookAtDescriptors(const Folder& folder, const std::set<ino_t>& lockedInodes, Process& process,
                       HeldFiles& heldFiles) {
    const std::string fds = process.proc + "/fd";
    DIR* list = deniedByTest(fds) ? nullptr : ::opendir(fds.c_str());
    if (list == nullptr) {
        const int error = deniedByTest(fds) ? EACCES : errno;
        if (isDenial(error)) noteUnread(process, "open files", error);
        return;
    }
    while (const dirent* entry = ::readdir(list)) {
        if (entry->d_name[0] == '.') continue;
        const std::string fd = fds + "/" + entry->d_name;
        struct stat info {};
        if (::stat(fd.c_str(), &info) != 0) {
            // The list may be read where its descriptors may not (root
            // without the right to look at other users' processes).
            if (!isDenial(errno)) continue;
            noteUnread(process, "open files", errno);
            break;
        }
        // A file of the folder's file system is looked at whatever the
        // table says: a container's leaves out a lock whose taker has ended
        // (a lock handed to a child), which the descriptor still tells.
        const bool inTable = lockedInodes.count(info.st_ino) != 0;
        if (!inTable && folder.devices.count(info.st_dev) == 0) continue;
        const FileId id = idOf(info);
        std::string openedAs;
        int error = 0;
        const bool ofFolder =
            folder.entries.count(id) != 0 || (readLink(fd, openedAs, error) && pathInside(folder, openedAs));
        if (!ofFolder && !inTable) continue;
        std::string fdinfo;
        if (!readText(process.proc + "/fdinfo/" + entry->d_name, fdinfo, error)) {
            if (isDenial(error)) noteUnread(process, "open files", error);
            continue;
        }
        std::istringstream lines(fdinfo);
        std::string line;
        bool locked = false;
        while (std::getline(lines, line)) {
            TableLock lock;
            if (!line.starts_with("lock:") || !readLockLine(line.substr(5), lock)) continue;
            locked = true;
            if (!ofFolder) heldFiles.elsewhere.insert({lock.device, lock.inode});
        }
        if (!locked || !ofFolder) continue;
        process.held.insert(heldFileName(folder, id, openedAs));
        heldFiles.seen.insert(id);
    }
    ::closedir(list);
}

// The user a process runs for (its real user), by name where it has one.
std::string userOf(const std::string& proc) {
    std::istringstream status(textOf(proc + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        unsigned long uid = 0;
        if (std::sscanf(line.c_str(), "Uid: %lu", &uid) != 1) continue;
        const passwd* user = ::getpwuid(static_cast<uid_t>(uid));
        return user != nullptr ? shown(user->pw_name) : std::to_string(uid);
    }
    return "someone";
}

// The fields of the process's stat after its command's name (which may hold
// any character, a ')' too): from its state on, empty where the stat read
// empty (the process ended as it was read); false, with why, where it could
// not be read or holds no name.
bool readStatFields(const std::string& proc, std::string& fields, int& error) {
    std::string stat;
    if (!readText(proc + "/stat", stat, error)) return false;
    fields.clear();
    if (stat.empty()) return true;
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        error = EINVAL;
        return false;
    }
    fields = stat.substr(end + 1);
    return true;
}

// Whether the process can be no game: a kernel thread, or one that has
// ended (gone, or a zombie). Its stat may be read whatever else may not, so
// a check without the right to look at other users' processes does not
// name these as out of sight.
bool passedOver(const std::string& proc) {
    std::string fields;
    int error = 0;
    if (!readStatFields(proc, fields, error)) return error == ENOENT || error == ESRCH;
    // A live process's stat is never empty: this one ended while it was read.
    if (fields.empty()) return true;
    char state = 0;
    unsigned long flags = 0;
    if (std::sscanf(fields.c_str(), " %c %*d %*d %*d %*d %*d %lu", &state, &flags) != 2) return false;
    constexpr unsigned long KernelThread = 0x00200000;  // the kernel's PF_KTHREAD
    return state == 'Z' || state == 'X' || (flags & KernelThread) != 0;
}

// "USER, process PID (COMMAND)".
std::string processName(const Process& process) {
    std::string name = userOf(process.proc) + ", process " + std::to_string(process.pid);
    std::string command = textOf(process.proc + "/comm");
    if (!command.empty() && command.back() == '\n') command.pop_back();
    if (!command.empty()) name += " (" + shown(command) + ")";
    return name;
}

// The argument after "-name" on the process's command line; empty without.
std::string nameArgument(const std::string& proc) {
    const std::string line = textOf(proc + "/cmdline");
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find('\0', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        if (words[i] == "-name") return words[i + 1];
    return {};
}

// The process itself and those it runs under (the install, and whoever
// started it), which are no games whatever their working folder.
std::set<long> thisProcessAndItsParents() {
    std::set<long> ancestors;
    for (long pid = ::getpid(); pid > 0 && ancestors.insert(pid).second;) {
        std::string fields;
        int error = 0;
        long parent = 0;
        if (!readStatFields("/proc/" + std::to_string(pid), fields, error) ||
            std::sscanf(fields.c_str(), " %*c %ld", &parent) != 1)
            break;
        pid = parent;
    }
    return ancestors;
}

// Whether the lock of the table is on the file: the same inode, and the
// device stat gives or the one the table gives the folder's file system.
bool lockIsOn(const Folder& folder, const TableLock& lock, const FileId& id) {
    return lock.inode == id.inode && (lock.device == id.device || (folder.tableDevice != 0 && lock.device == folder.tableDevice));
}

// Everything the check finds: each process in sight that works in the
// folder or holds a lock of it, each it may not look at, and each file of
// the folder whose lock no process in sight holds (with the process the
// table says took it).
struct Findings {
    Folder folder;
    std::vector<Process> games;
    std::vector<Process> unseen;
    std::set<FileId> held;                 // every held file of the folder
    std::map<FileId, long> heldOutOfSight;  // those of them no descriptor in sight holds
};

bool find(const std::string& path, Findings& findings, std::string& error) {
    Folder& folder = findings.folder;
    if (!openFolder(path, folder, error)) return false;
    std::set<ino_t> lockedInodes;
    for (const TableLock& lock : folder.table) lockedInodes.insert(lock.inode);
    for (const FileId& id : folder.askedLocked) lockedInodes.insert(id.inode);
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        error = std::string("can't list /proc: ") + std::strerror(errno);
        return false;
    }
    const std::set<long> ancestors = thisProcessAndItsParents();
    HeldFiles heldFiles;
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        Process process;
        process.pid = std::strtol(entry->d_name, &end, 10);
        if (process.pid <= 0 || *end != '\0') continue;
        process.proc = std::string("/proc/") + entry->d_name;
        if (passedOver(process.proc)) continue;
        // The install's own processes count only for the locks they hold.
        const bool ancestor = ancestors.count(process.pid) != 0;
        if (!ancestor) process.inside = runsInFolder(folder, process);
        lookAtDescriptors(folder, lockedInodes, process, heldFiles);
        const bool game = process.inside || !process.held.empty();
        if (!game && (ancestor || process.unread.empty())) continue;
        process.name = processName(process);
        (game ? findings.games : findings.unseen).push_back(process);
    }
    ::closedir(processes);
    // One that ended while the others were looked at is no game to wait for.
    std::erase_if(findings.unseen, [](const Process& process) { return passedOver(process.proc); });
    for (const auto& [id, names] : folder.entries) {
        if (heldFiles.seen.count(id) != 0) findings.held.insert(id);
        if (folder.askedLocked.count(id) != 0) {
            findings.held.insert(id);
            if (heldFiles.seen.count(id) == 0) findings.heldOutOfSight.try_emplace(id, 0);
        }
        for (const TableLock& lock : folder.table) {
            if (!lockIsOn(folder, lock, id) || heldFiles.elsewhere.count({lock.device, lock.inode}) != 0) continue;
            findings.held.insert(id);
            if (heldFiles.seen.count(id) == 0) findings.heldOutOfSight[id] = std::max(findings.heldOutOfSight[id], lock.pid);
        }
    }
    return true;
}

int printHeldLocks(const std::string& path) {
    Findings findings;
    std::string error;
    if (!find(path, findings, error)) return refuseToAnswer(error);
    std::vector<std::string> held;
    for (const FileId& id : findings.held) {
        const std::vector<std::string>& names = findings.folder.entries.at(id);
        held.insert(held.end(), names.begin(), names.end());
    }
    std::sort(held.begin(), held.end());
    for (const std::string& name : held) std::printf("%s\n", oneLine(name).c_str());
    return 0;
}

// A list of words as a reader says it: "a", "a and b", "a, b and c".
std::string spoken(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    return text;
}

// One line for every process that works in the folder (runsInFolder) or
// has open a file of it that a lock is held on, lock files under any name
// included: "USER, process PID (COMMAND)" and, where known, ", playing
// NAME" (from the NAME.shd.lock it holds, else its "-name NAME"), ",
// entering the hall of fame" (scores.lock) and ", holding FILE" for
// another file. After them, each line that begins with "Out of sight: ",
// which no line above can: each process the check may not look at, and
// each held file of the folder whose holder it cannot find.
int printGames(const std::string& path) {
    Findings findings;
    std::string error;
    if (!find(path, findings, error)) return refuseToAnswer(error);
    for (const Process& process : findings.games) {
        std::string line = process.name;
        std::string playing, others;
        bool scores = false;
        for (const std::string& name : process.held) {
            if (name == "scores.lock") {
                scores = true;
            } else if (name.ends_with(".shd.lock") && name.size() > 9 && playing.empty()) {
                playing = name.substr(0, name.size() - 9);
            } else {
                others += ", holding " + shown(name);
            }
        }
        if (playing.empty()) playing = nameArgument(process.proc);
        if (!playing.empty()) line += ", playing " + shown(playing);
        if (scores) line += ", entering the hall of fame";
        std::printf("%s%s\n", line.c_str(), others.c_str());
    }
    for (const Process& process : findings.unseen) {
        std::vector<std::string> unread(process.unread.begin(), process.unread.end());
        unread.erase(std::unique(unread.begin(), unread.end()), unread.end());
        std::printf("Out of sight: %s: its %s may not be read (%s)\n", process.name.c_str(),
                    spoken(unread).c_str(), std::strerror(process.denial));
    }
    for (const auto& [id, pid] : findings.heldOutOfSight) {
        const std::string taker = pid > 0 ? " (process " + std::to_string(pid) + " took it)" : "";
        std::printf("Out of sight: a lock on %s: its holder has ended or is out of sight%s\n",
                    shown(heldFileName(findings.folder, id, {})).c_str(), taker.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "folder") == 0) return printFolderRefusal(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "locks") == 0) return printHeldLocks(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "games") == 0) return printGames(argv[2]);
    return refuseToAnswer("usage: skarn_install_check folder DIR | locks DIR | games DIR");
}

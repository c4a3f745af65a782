#include "tools/install_check/finder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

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

// Looks at the process's descriptors: a file of the folder (an entry, or
// one removed from it) counts as held through one when its fdinfo lists a
// lock. stat of the descriptor gives the file's own device, whatever the
// lock table writes; a descriptor that may not be read is noted.
void lookAtDescriptors(const Folder& folder, LockEvidence& evidence, Process& process) {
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
        const bool mayBeLocked = inodeMayBeLocked(evidence, info.st_ino);
        if (!mayBeLocked && folder.devices.count(info.st_dev) == 0) continue;
        const FileId id = idOf(info);
        std::string openedAs;
        int error = 0;
        const bool ofFolder =
            folder.entries.count(id) != 0 || (readLink(fd, openedAs, error) && pathInside(folder, openedAs));
        if (!ofFolder && !mayBeLocked) continue;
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
            if (!ofFolder) evidence.elsewhere.insert({lock.device, lock.inode});
        }
        if (!locked || !ofFolder) continue;
        process.held.insert(heldFileName(folder, id, openedAs));
        evidence.seen.insert(id);
    }
    ::closedir(list);
}

}  // namespace

bool find(const std::string& path, Findings& findings, std::string& error) {
    Folder& folder = findings.folder;
    if (!openFolder(path, folder, error)) return false;
    findings.sight = processesInSight();
    LockEvidence& evidence = findings.evidence;
    // The table of the host's namespace lists every lock of its machine;
    // any other, or a test's, may leave one out.
    evidence.tableMayMissLocks =
        findings.sight != Sight::Every || std::getenv("SKARN_INSTALL_CHECK_LOCK_TABLE") != nullptr;
    if (!gatherLockEvidence(folder, evidence, error)) return false;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        error = std::string("can't list /proc: ") + std::strerror(errno);
        return false;
    }
    const std::set<long> ancestors = thisProcessAndItsParents();
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        Process process;
        process.pid = std::strtol(entry->d_name, &end, 10);
        if (process.pid <= 0 || *end != '\0') continue;
        process.proc = std::string("/proc/") + entry->d_name;
        if (kindOf(process.proc) != ProcessKind::Live) continue;
        // The install's own processes count only for the locks they hold.
        const bool ancestor = ancestors.count(process.pid) != 0;
        if (!ancestor) process.inside = runsInFolder(folder, process);
        lookAtDescriptors(folder, evidence, process);
        const bool game = process.inside || !process.held.empty();
        if (!game && (ancestor || process.unread.empty())) continue;
        process.user = userOf(process.proc);
        process.command = commandOf(process.proc);
        process.playing = nameArgument(process.proc);
        (game ? findings.games : findings.unseen).push_back(process);
    }
    ::closedir(processes);
    // One that ended while the others were looked at is no game to wait for.
    std::erase_if(findings.unseen, [](const Process& process) { return kindOf(process.proc) != ProcessKind::Live; });
    findings.held = heldFiles(folder, evidence);
    return true;
}

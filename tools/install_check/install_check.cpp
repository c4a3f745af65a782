// skarn_install_check folder DIR
//   Prints why DIR, with the Saves folder in it, would not serve a game
//   installed for a game group: the game's own check, for a binary of
//   root's and the group Saves has. Prints nothing when it would serve.
// skarn_install_check locks DIR
//   Prints the name of every entry of DIR that a lock is held on, one a
//   line (a control character in it as '?'), whatever its name or count
//   of links. The kernel's lock table tells, so nothing in DIR is opened.
// skarn_install_check games DIR
//   Prints one line for every process that runs in DIR (see printGames).
// Exits 0 when it could answer, 1 with a message on standard error when
// it could not.

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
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

// The files a lock is held on, from the kernel's lock table, with the
// process each line names (0 where it is gone or not to be seen). A lock
// waited for ("->") is not held.
bool readHeldLocks(std::multimap<FileId, long>& held, std::string& error) {
    std::ifstream table("/proc/locks");
    if (!table) {
        error = std::string("can't read /proc/locks: ") + std::strerror(errno);
        return false;
    }
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream words(line);
        std::string number, kind, advisory, access, file;
        long pid = 0;
        words >> number >> kind;
        if (kind == "->") continue;
        words >> advisory >> access >> pid >> file;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
        held.emplace(FileId{::makedev(major, minor), static_cast<ino_t>(inode)}, pid);
    }
    return true;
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
    std::map<FileId, std::vector<std::string>> entries;
    std::multimap<FileId, long> held;
};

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
    ::close(fd);
    if (!known || !readHeldLocks(folder.held, error)) return false;
    folder.path = path;
    folder.resolved = resolved;
    folder.id = idOf(info);
    return true;
}

int printHeldLocks(const std::string& path) {
    Folder folder;
    std::string error;
    if (!openFolder(path, folder, error)) return refuseToAnswer(error);
    std::vector<std::string> held;
    for (const auto& [id, names] : folder.entries)
        if (folder.held.count(id) != 0) held.insert(held.end(), names.begin(), names.end());
    std::sort(held.begin(), held.end());
    for (const std::string& name : held) std::printf("%s\n", oneLine(name).c_str());
    return 0;
}

// A path as /proc names it, without the mark of a file removed since.
std::string withoutDeletedMark(std::string path) {
    const std::string deleted = " (deleted)";
    if (path.ends_with(deleted)) path.resize(path.size() - deleted.size());
    return path;
}

// Whether the path, as /proc names it, is the folder's or lies below it.
bool pathInside(const Folder& folder, const std::string& shownPath) {
    const std::string path = withoutDeletedMark(shownPath);
    if (folder.resolved == "/") return path.starts_with("/");
    return path == folder.resolved || path.starts_with(folder.resolved + "/");
}

std::string linkOf(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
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

// Whether the process works in the folder: its working folder or its
// binary (removed or not, reached by any of its names) lies there.
bool runsInFolder(const Folder& folder, const std::string& proc) {
    const int cwd = ::open((proc + "/cwd").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (cwd >= 0) {
        const bool inside = folderInside(folder, cwd);
        ::close(cwd);
        if (inside) return true;
    }
    if (pathInside(folder, linkOf(proc + "/cwd"))) return true;
    const std::string binary = linkOf(proc + "/exe");
    const std::size_t slash = binary.find_last_of('/');
    if (slash != std::string::npos && pathInside(folder, binary.substr(0, slash == 0 ? 1 : slash))) return true;
    struct stat info {};
    return ::stat((proc + "/exe").c_str(), &info) == 0 && folder.entries.count(idOf(info)) != 0;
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
    const std::string name = withoutDeletedMark(openedAs);
    return name.substr(name.find_last_of('/') + 1);
}

// The files of the folder a lock is held on that the process has open,
// by their names (see heldFileName).
std::set<std::string> heldFilesOpen(const Folder& folder, const std::string& proc, std::set<FileId>& seen) {
    std::set<std::string> names;
    DIR* fds = ::opendir((proc + "/fd").c_str());
    if (fds == nullptr) return names;
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        const std::string fd = proc + "/fd/" + entry->d_name;
        struct stat info {};
        if (::stat(fd.c_str(), &info) != 0 || folder.held.count(idOf(info)) == 0) continue;
        const std::string openedAs = linkOf(fd);
        if (folder.entries.count(idOf(info)) == 0 && !pathInside(folder, openedAs)) continue;
        names.insert(heldFileName(folder, idOf(info), openedAs));
        seen.insert(idOf(info));
    }
    ::closedir(fds);
    return names;
}

std::string textOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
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
        const std::string stat = textOf("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t end = stat.rfind(')');
        long parent = 0;
        if (end == std::string::npos || std::sscanf(stat.c_str() + end + 1, " %*c %ld", &parent) != 1) break;
        pid = parent;
    }
    return ancestors;
}

// One line for every process that works in the folder (runsInFolder) or
// has open a file of it that a lock is held on, lock files under any name
// included: "USER, process PID (COMMAND)" and, where known, ", playing
// NAME" (from the NAME.shd.lock it holds, else its "-name NAME"), ",
// entering the hall of fame" (scores.lock) and ", holding FILE" for
// another file. Then one line for each held file of the folder whose
// process was not found: "a process not found (PID), holding FILE".
int printGames(const std::string& path) {
    Folder folder;
    std::string error;
    if (!openFolder(path, folder, error)) return refuseToAnswer(error);
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return refuseToAnswer(std::string("can't list /proc: ") + std::strerror(errno));
    const std::set<long> skipped = thisProcessAndItsParents();
    std::map<long, std::string> lines;
    std::set<FileId> seen;
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || skipped.count(pid) != 0) continue;
        const std::string proc = std::string("/proc/") + entry->d_name;
        const std::set<std::string> held = heldFilesOpen(folder, proc, seen);
        if (held.empty() && !runsInFolder(folder, proc)) continue;
        std::string line = userOf(proc) + ", process " + entry->d_name;
        std::string command = textOf(proc + "/comm");
        if (!command.empty() && command.back() == '\n') command.pop_back();
        if (!command.empty()) line += " (" + shown(command) + ")";
        std::string playing, others;
        bool scores = false;
        for (const std::string& name : held) {
            if (name == "scores.lock") {
                scores = true;
            } else if (name.ends_with(".shd.lock") && name.size() > 9 && playing.empty()) {
                playing = name.substr(0, name.size() - 9);
            } else {
                others += ", holding " + shown(name);
            }
        }
        if (playing.empty()) playing = nameArgument(proc);
        if (!playing.empty()) line += ", playing " + shown(playing);
        if (scores) line += ", entering the hall of fame";
        lines[pid] = line + others;
    }
    ::closedir(processes);
    for (const auto& [pid, line] : lines) std::printf("%s\n", line.c_str());
    for (const auto& [id, names] : folder.entries) {
        const auto [first, last] = folder.held.equal_range(id);
        if (first == last || seen.count(id) != 0) continue;
        long pid = 0;
        for (auto lock = first; lock != last; ++lock) pid = std::max(pid, lock->second);
        std::printf("a process not found (%s), holding %s\n", pid > 0 ? std::to_string(pid).c_str() : "?",
                    shown(heldFileName(folder, id, {})).c_str());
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

/*
 * Opens the game folder once and keeps its descriptor, so that later questions go to that same
 * folder even if its path changes. openFolder fills a Folder with its identity, entries and
 * devices, and the other functions compare paths, descriptors and file ids against that. Files are
 * matched by device and inode, so hard links of one file share an entry.
 */
#include "tools/install_check/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "lifecycle/game_folder.h"

FileId idOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

Folder::~Folder() {
    if (fd >= 0) ::close(fd);
}

namespace {

bool listEntries(int folderFd, std::map<FileId, std::vector<std::string>>& entries, std::string& error) {
    // closedir closes the descriptor given to fdopendir, so it gets a duplicate and the folder's
    // own stays open.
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
    // Sorted, so that the first name does not hang on the order readdir gives.
    for (auto& [id, names] : entries) std::sort(names.begin(), names.end());
    return true;
}

}  // namespace

bool openFolder(const std::string& path, Folder& folder, std::string& error) {
    folder.fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0) {
        error = "can't open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    char resolved[PATH_MAX];
    // From here on a failure leaves fd open in the Folder, whose destructor closes it.
    if (::fstat(folder.fd, &info) != 0 || ::realpath(path.c_str(), resolved) == nullptr) {
        error = "can't look at " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!listEntries(folder.fd, folder.entries, error)) {
        error = "can't list " + path + ": " + error;
        return false;
    }
    folder.path = path;
    folder.resolved = resolved;
    folder.id = idOf(info);
    folder.devices.insert(folder.id.device);
    for (const auto& [id, names] : folder.entries) folder.devices.insert(id.device);
    return true;
}

bool pathInside(const Folder& folder, const std::string& path) {
    if (folder.resolved == "/") return path.starts_with("/");
    // The added slash keeps a neighbour out: with "/g/skarn", "/g/skarn/Data" is inside but
    // "/g/skarn2" is not.
    return path == folder.resolved || path.starts_with(folder.resolved + "/");
}

bool folderInside(const Folder& folder, int fd) {
    int at = ::dup(fd);
    bool inside = false;
    for (int depth = 0; at >= 0 && depth < 4096 && !inside; ++depth) {
        struct stat here {}, up {};
        const int parent = ::fstat(at, &here) == 0 ? ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
        inside = idOf(here) == folder.id;
        // At the root ".." leads back to the same folder, which ends the walk, as does a parent
        // that can't be opened or looked at.
        const bool top = parent < 0 || ::fstat(parent, &up) != 0 || idOf(up) == idOf(here);
        ::close(at);
        // One descriptor is held from step to step; the last is closed after the loop.
        at = parent;
        if (top) break;
    }
    if (at >= 0) ::close(at);
    return inside;
}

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
    // With no slash find_last_of gives npos, and npos + 1 is 0, so the whole name is kept;
    // "/g/a.lock (deleted)" gives "a.lock".
    return name.substr(name.find_last_of('/') + 1);
}

bool gameGroupRefusalOf(const std::string& path, std::string& refusal, std::string& error) {
    const int folderFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        error = "can't open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Only the group of Saves is taken from the folder itself: the game
    // knows its group from its binary, and the install from Saves.
    struct stat saves {};
    // Where Saves can't be looked at, group 0 goes to the check.
    const gid_t group = ::fstatat(folderFd, SharedFilesFolderName, &saves, AT_SYMLINK_NOFOLLOW) == 0 ? saves.st_gid : 0;
    refusal = gameGroupFolderRefusal(folderFd, path, 0, group);
    ::close(folderFd);
    return true;
}

#pragma once
// The game folder as the install check sees it: its files by what the
// kernel knows them as, and whether a path or a folder lies in it.

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// A file as the kernel knows it, whatever its names.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator<(const FileId& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
    bool operator==(const FileId& other) const { return device == other.device && inode == other.inode; }
};

FileId idOf(const struct stat& info);

// The folder, open, for the questions about it.
struct Folder {
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    int fd = -1;
    std::string path;      // as given
    std::string resolved;  // its path with no link in it, as /proc names files
    FileId id;
    // Its entries, each file with its names there; links are not followed.
    std::map<FileId, std::vector<std::string>> entries;
    // The devices stat gives it and its entries: one on most file systems,
    // but overlay gives its files the device of the layer they lie in.
    std::set<dev_t> devices;
};

// Opens the folder and lists it; false with why where it could not.
bool openFolder(const std::string& path, Folder& folder, std::string& error);

// Whether the path, as /proc names it, is the folder's or lies below it (a
// file removed since keeps its path, with " (deleted)" after it).
bool pathInside(const Folder& folder, const std::string& path);

// Whether the folder open at fd is the game folder or lies below it,
// walked up by "..", which a folder renamed or removed meanwhile still has.
bool folderInside(const Folder& folder, int fd);

// The name of a held file as a line tells it: one of its names in the
// folder, a lock file's first, else the name a process has it open by.
std::string heldFileName(const Folder& folder, const FileId& id, const std::string& openedAs);

// The game's own refusal of the folder as a game-group install's (empty
// where it would serve), for a binary of root's and the group Saves has;
// false with why where the folder could not be opened.
bool gameGroupRefusalOf(const std::string& path, std::string& refusal, std::string& error);

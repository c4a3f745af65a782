#pragma once
// The evidence of the locks held on the game folder's files, and the one
// rule that weighs it (heldFiles).

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/install_check/folder.h"

// A held lock as a line of the kernel's lock table, or a "lock:" line of a
// descriptor's fdinfo, tells it: "N: KIND MODE ACCESS PID MAJOR:MINOR:INODE
// START END". The device is the file system's own, which is not always the
// one stat gives (btrfs gives each subvolume one of its own).
struct TableLock {
    dev_t device = 0;
    ino_t inode = 0;
    long pid = 0;
};

// A lock waited for ("N: -> KIND ...") does not read as one.
bool readLockLine(const std::string& line, TableLock& lock);

// Everything that tells of the folder's locks.
struct LockEvidence {
    std::vector<TableLock> table;  // every held lock of the kernel's table
    dev_t tableDevice = 0;         // the folder's files' device in the table (0: unknown)
    // Whether the table may leave out a lock: a container's leaves out one
    // whose taker has ended or lives outside it, and a test's stand-in may.
    bool tableMayMissLocks = true;
    std::set<FileId> asked;        // the files that said a lock is held on them
    std::set<FileId> seen;         // the files held through a descriptor in sight
    std::set<std::pair<dev_t, ino_t>> elsewhere;  // held locks in sight on files outside the folder, as the table names them
};

// Reads the kernel's table (or a test's) and asks every plain file of the
// folder; tableMayMissLocks as the caller found it.
bool gatherLockEvidence(const Folder& folder, LockEvidence& evidence, std::string& error);

// Whether a lock of the table or of a file may be on the inode: a
// descriptor of a file that is no entry of the folder is looked at then.
bool inodeMayBeLocked(const LockEvidence& evidence, ino_t inode);

// The held files of the folder: each, with the process the table says took
// its lock where no descriptor in sight holds it (0 where the table names
// none, or where one in sight does: then it is not in outOfSight).
struct HeldFiles {
    std::set<FileId> held;
    std::map<FileId, long> outOfSight;
};
HeldFiles heldFiles(const Folder& folder, const LockEvidence& evidence);

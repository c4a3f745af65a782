#pragma once
// Advisory locks that let several games share one folder. A lock is an
// exclusive flock on a small file of its own; the system lets go of it when
// the process ends in any way, so a game that was killed never blocks a later
// one. The files themselves stay: removing one while another game waits on
// it would let two games hold "the" lock at once.

#include <string>

// What takeFileLock answers when it holds no lock.
constexpr int LockBusy = -1;         // another open of the file held it all the wait
constexpr int NoLockPossible = -2;  // the folder lets no file be made, or the file takes no lock: nobody holds it
constexpr int LockUnopenable = -3;   // something is there that could not be opened as the lock file: it may be held

// Opens the lock file, making it when it is missing, and takes the lock,
// trying for at most waitMs milliseconds (0: one try). The descriptor that
// holds it, or LockBusy, NoLockPossible or LockUnopenable (with errno set to
// why: an errno value, or one of lifecycle/game_file_open.h's own reasons).
// Only a plain file is a lock file: a link (followed never, dangling or
// not), a FIFO, a folder or a device at its name is LockUnopenable, and so
// is a file that cannot be made for another reason than a folder that lets
// nothing be made (read-only, or not this player's to write in: that alone
// is NoLockPossible). A lock file it makes may be read by everybody,
// whatever the umask, so that every player of a shared folder can open it
// and take the lock; one that is there and narrower gets that mode when this
// game may change it (it owns the file).
int takeFileLock(const std::string& path, int waitMs);
// Lets go of a lock taken by takeFileLock; the answers that hold none are
// ignored.
void releaseFileLock(int fd);

#pragma once
// The one open and read of the game's files: the ones it keeps in its folder
// and shares with other games there (saves, the scores file, the lock files)
// and the ones it only reads (the data files, the key bindings). Tests make
// them fail the way a file without the right to read it or a failing device
// does, which permissions alone cannot show them: they run as root.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

// ::open(path, flags, mode), but for a path the tests made fail: then -1
// with errno set to their error, and nothing opened or made.
int openGameFile(const char* path, int flags, mode_t mode = 0);
// The same as ::openat: the path is taken in the folder of the descriptor
// (AT_FDCWD: the working folder). The tests' faults go by the path as given.
int openGameFileAt(int folderFd, const char* path, int flags, mode_t mode = 0);
// Reads from a descriptor of openGameFile until the buffer is full or the
// file ends (a read that a signal breaks is made again): the count read, or
// -1 with errno set when a read failed.
ssize_t readGameFileInto(int fd, void* buffer, std::size_t size);
// Opens one of the game's files to read, and only a plain file: a link is
// never followed (a link to a plain file and a dangling one are refused
// alike), nothing waits (a FIFO would wait for a writer), no terminal
// becomes the controlling one, and a folder, a FIFO or a device is refused
// after the open. The descriptor, or -1 with why not in reason: an errno
// value (nothingThere for no file at all), EISDIR, or one of the game's own
// reasons below. The file is never changed. When info is given, it gets the
// file's status as the open found it.
int openPlainFileToRead(const char* path, int& reason, struct stat* info = nullptr);
// The same, for a path in the folder of the descriptor (AT_FDCWD: the
// working folder).
int openPlainFileToReadAt(int folderFd, const char* path, int& reason, struct stat* info = nullptr);
// 0 when a plain file is there that opens for reading, else why not, as
// openPlainFileToRead answers it.
int gameFileOpenError(const char* path);
// Reasons of the game's own, beside the errno values, why something at the
// name of one of its files does not serve as that file: it is there, but no
// plain file (a folder is EISDIR). Negative, so that no errno value is one.
constexpr int IsASymbolicLink = -1;
constexpr int IsAFifo = -2;
constexpr int IsNoPlainFile = -3;
// The name no longer holds the file the game wrote there (another player
// put something else at it in the meantime).
constexpr int IsNotTheFileWritten = -4;
// The reason for something that is there but no plain file, by its mode.
int notAPlainFileReason(mode_t mode);

// Whether an open that failed with the error found nothing at the path. A
// file that is there but cannot be opened (no right to read it, a failing
// device) is not "no file": it may be another player's.
bool nothingThere(int error);
// "Can't read <path>: <the reason's text>", within the 80 columns of a row:
// the refusal of a file that is there but cannot be read. The reason is an
// errno value or one of the game's own above.
std::string unreadableFileText(const std::string& path, int error);
// "Can't open <path>: <the reason's text>", within a row the same way: the
// refusal of a lock file that is there but cannot be opened, or cannot be
// made.
std::string unopenableFileText(const std::string& path, int error);
// "Can't <verb> <path>: <the reason's text>", within a row: a line too long
// for it keeps the reason whole and the end of the path, where the file's
// name is, after "..." ("Can't write ...ong-name.shd.tmp: File too large").
std::string fileFailureText(const char* verb, const std::string& path, int error);
// "<front><path><back>" within the 80 columns of a row, as those lines are
// kept: a path too long for it gives up its front for "...", never in the
// middle of a character of several bytes; where even the ends leave it no
// room, the line is cut at the row's end.
std::string lineWithPathCut(const std::string& front, const std::string& path, const std::string& back);

// Every open of a path when no count is given.
constexpr int EveryOpen = -1;
// Makes the next opens (every later one, or the count given) of the path
// through openGameFile or openGameFileAt fail with the error; 0 lets it open again.
void injectOpenFault(const std::string& path, int error, int opens = EveryOpen);
// Makes every later openGameFile of the path that would make the file
// (O_CREAT) fail with the error, as in a folder nobody may write in or on a
// full disk, before any fault of injectOpenFault; the opens of a file that
// is there are left alone. 0 lets it be made again.
void injectCreateFault(const std::string& path, int error);
// Makes every later openGameFile of the path hand out a descriptor whose
// reads through readGameFileInto bring the file's first bytes (at most the
// count given) and then fail with the error; 0 lets it read again.
void injectReadFault(const std::string& path, int error, std::size_t bytesBeforeFault = 0);
// Lets every path open and read again.
void clearOpenFaults();

#pragma once
// The one open of the files a game keeps in its folder and shares with other
// games there: saves, the scores file and the lock files. Tests make it fail
// the way a file without the right to read it or a failing device does,
// which permissions alone cannot show them: they run as root.

#include <sys/types.h>

#include <string>

// ::open(path, flags, mode), but for a path the tests made fail: then -1
// with errno set to their error, and nothing opened or made.
int openGameFile(const char* path, int flags, mode_t mode = 0);
// Opens the file for reading without waiting (a FIFO would wait for a
// writer) and without taking it as the controlling terminal.
int openGameFileToRead(const char* path);
// 0 when the file opens for reading, else why not (an errno value).
int gameFileOpenError(const char* path);
// Whether an open that failed with the error found nothing at the path. A
// file that is there but cannot be opened (no right to read it, a failing
// device) is not "no file": it may be another player's.
bool nothingThere(int error);
// "Can't read <path>: <the reason's text>", cut to the 80 columns of a row:
// the refusal of a file that is there but cannot be read.
std::string unreadableFileText(const std::string& path, int error);

// Makes every later openGameFile of the path fail with the error; 0 lets it
// open again. clearOpenFaults lets every path open again.
void injectOpenFault(const std::string& path, int error);
void clearOpenFaults();

#include "lifecycle/loaded_game_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/line_wrap.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"

namespace {

// Everything the end needs is worked out when the copy is set aside: an end
// for want of memory, or a crash signal's handler, can make nothing.
volatile std::sig_atomic_t copyPending = 0;
char savePath[256];
char copyPath[256];
char backWords[512];
char keptWords[512];

void keepText(char* into, std::size_t room, const std::string& text) {
    std::snprintf(into, room, "%s", text.c_str());
}

// The words broken at 80 columns, each line ended by a newline.
std::string wrappedLines(const std::string& text) {
    std::string lines;
    for (const std::string& line : wrapWords(text)) lines += line + '\n';
    return lines;
}

// Renames from to to, never over something there (errno EEXIST then).
// Calls only what a signal handler may.
bool renameWithoutReplacing(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    // A file system that cannot promise not to replace: the lock on the
    // name keeps every other game of it away, so a look first will do.
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat info {};
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT) return false;
    return ::rename(from, to) == 0;
}

// Puts the copy back once; the words of where the game is now.
const char* settleCopy() {
    if (!copyPending) return "";
    copyPending = 0;
    return renameWithoutReplacing(copyPath, savePath) ? backWords : keptWords;
}

}  // namespace

std::string loadedCopyBeside(const std::string& savePath) { return savePath + ".loaded"; }

std::string loadedCopyPath(const std::string& name) { return loadedCopyBeside(saveFilePath(name)); }

bool setLoadedGameAside(const std::string& name, int& reason) {
    const std::string save = saveFilePath(name);
    const std::string copy = loadedCopyPath(name);
    keepText(savePath, sizeof savePath, save);
    keepText(copyPath, sizeof copyPath, copy);
    const std::string shownSave = sharedFileShownPath(save);
    keepText(backWords, sizeof backWords, wrappedLines("The game as it was loaded is back in " + shownSave + "."));
    keepText(keptWords, sizeof keptWords,
             wrappedLines("The game as it was loaded is kept in " + sharedFileShownPath(copy) + ": renamed to " +
                          shownSave + ", it loads again."));
    // A copy that came since the load looked is never replaced.
    if (!renameWithoutReplacing(savePath, copyPath)) {
        reason = errno;
        return false;
    }
    syncFolderOf(copy);
    copyPending = 1;
    return true;
}

bool loadedGameCopyPending() { return copyPending != 0; }

void dropLoadedGameCopy() {
    if (!copyPending) return;
    copyPending = 0;
    ::unlink(copyPath);
}

const char* putLoadedGameBack() { return settleCopy(); }

void putLoadedGameBackFromHandler() {
    const char* words = settleCopy();
    (void)!::write(STDERR_FILENO, words, std::strlen(words));
}

std::vector<std::string> loadedCopyRefusal(const std::string& name, bool saveThereToo) {
    const std::string save = sharedFileShownPath(saveFilePath(name));
    const std::string copy = sharedFileShownPath(loadedCopyPath(name));
    const std::string what =
        copy + " keeps " + name + "'s game as the last load found it: that game ended before it saved.";
    if (saveThereToo) return {what, save + " is there too: keep the one to play as " + save + ", and move the other away."};
    return {what, "Renamed to " + save + ", it loads again."};
}

#include "lifecycle/game_file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace {

std::map<std::string, int> openFaults;

}  // namespace

int openGameFile(const char* path, int flags, mode_t mode) {
    if (!openFaults.empty()) {
        const auto fault = openFaults.find(path);
        if (fault != openFaults.end()) {
            errno = fault->second;
            return -1;
        }
    }
    return ::open(path, flags, mode);
}

int openGameFileToRead(const char* path) { return openGameFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }

int gameFileOpenError(const char* path) {
    const int fd = openGameFileToRead(path);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

bool nothingThere(int error) { return error == ENOENT; }

std::string unreadableFileText(const std::string& path, int error) {
    std::string text = "Can't read " + path + ": " + std::strerror(error);
    if (text.size() > 80) text.resize(80);
    return text;
}

void injectOpenFault(const std::string& path, int error) {
    if (error == 0) {
        openFaults.erase(path);
    } else {
        openFaults[path] = error;
    }
}

void clearOpenFaults() { openFaults.clear(); }

#include "lifecycle/game_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>

namespace {

struct OpenFault {
    int error = 0;
    int opensLeft = EveryOpen;
};

struct ReadFault {
    int error = 0;
    std::size_t bytesLeft = 0;
};

std::map<std::string, OpenFault> openFaults;
std::map<std::string, int> createFaults;
std::map<std::string, ReadFault> readFaultsByPath;
// The descriptors handed out for a path with a read fault. Every open of
// the seam sets its descriptor's entry anew, so a number that a closed
// descriptor had carries no fault into the next file that gets it.
std::map<int, ReadFault> readFaultsByFd;

// The fault of the next open of the path, or 0.
int takeOpenFault(const char* path) {
    const auto fault = openFaults.find(path);
    if (fault == openFaults.end()) return 0;
    const int error = fault->second.error;
    if (fault->second.opensLeft != EveryOpen && --fault->second.opensLeft == 0) openFaults.erase(fault);
    return error;
}

void noteReadFault(const char* path, int fd) {
    readFaultsByFd.erase(fd);
    const auto fault = readFaultsByPath.find(path);
    if (fault != readFaultsByPath.end()) readFaultsByFd[fd] = fault->second;
}

// One ::read, but a descriptor with a read fault brings no more than the
// bytes its fault lets through and then fails.
ssize_t readOnce(int fd, void* buffer, std::size_t size) {
    if (!readFaultsByFd.empty()) {
        const auto fault = readFaultsByFd.find(fd);
        if (fault != readFaultsByFd.end()) {
            ReadFault& left = fault->second;
            if (left.bytesLeft == 0) {
                errno = left.error;
                return -1;
            }
            size = std::min(size, left.bytesLeft);
            const ssize_t got = ::read(fd, buffer, size);
            if (got > 0) left.bytesLeft -= static_cast<std::size_t>(got);
            return got;
        }
    }
    return ::read(fd, buffer, size);
}

const char* reasonText(int reason) {
    switch (reason) {
        case IsASymbolicLink: return "Is a symbolic link";
        case IsAFifo: return "Is a FIFO";
        case IsNoPlainFile: return "Is not a plain file";
        case IsNotTheFileWritten: return "Is not the file written";
        default: return std::strerror(reason);
    }
}

}  // namespace

std::string fileFailureText(const char* verb, const std::string& path, int error) {
    return lineWithPathCut(std::string("Can't ") + verb + " ", path, std::string(": ") + reasonText(error));
}

std::string lineWithPathCut(const std::string& front, const std::string& path, const std::string& back) {
    constexpr std::size_t RowWidth = 80;
    constexpr std::string_view Elision = "...";
    std::string text = front + path + back;
    if (text.size() <= RowWidth) return text;
    const std::size_t room = RowWidth - std::min(RowWidth, front.size() + Elision.size() + back.size());
    if (room == 0) {
        text.resize(RowWidth);
        return text;
    }
    // The reason says what went wrong and the end of the path which file it
    // was; the front of the path is what an operator can best do without.
    std::size_t from = path.size() - room;
    // Never from the middle of a character of several bytes.
    while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
    return front + std::string(Elision) + path.substr(from) + back;
}

int openGameFile(const char* path, int flags, mode_t mode) { return openGameFileAt(AT_FDCWD, path, flags, mode); }

int openGameFileAt(int folderFd, const char* path, int flags, mode_t mode) {
    if (!createFaults.empty() && (flags & O_CREAT) != 0) {
        const auto fault = createFaults.find(path);
        if (fault != createFaults.end()) {
            errno = fault->second;
            return -1;
        }
    }
    if (!openFaults.empty()) {
        const int error = takeOpenFault(path);
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
    const int fd = ::openat(folderFd, path, flags, mode);
    if (fd >= 0 && (!readFaultsByPath.empty() || !readFaultsByFd.empty())) noteReadFault(path, fd);
    return fd;
}

ssize_t readGameFileInto(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = readOnce(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

int openPlainFileToRead(const char* path, int& reason, struct stat* info) {
    return openPlainFileToReadAt(AT_FDCWD, path, reason, info);
}

int openPlainFileToReadAt(int folderFd, const char* path, int& reason, struct stat* info) {
    reason = 0;
    const int fd = openGameFileAt(folderFd, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat found {};
    if (fd < 0) {
        reason = errno;
        // A link at the name answers ELOOP, and a socket ENXIO: named by
        // what stands there. A loop among the folders of the path stays
        // ELOOP.
        if ((reason == ELOOP || reason == ENXIO) && ::fstatat(folderFd, path, &found, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(found.st_mode))
            reason = notAPlainFileReason(found.st_mode);
        return -1;
    }
    if (::fstat(fd, &found) != 0) {
        reason = errno;
    } else if (!S_ISREG(found.st_mode)) {
        reason = notAPlainFileReason(found.st_mode);
    } else {
        if (info != nullptr) *info = found;
        return fd;
    }
    ::close(fd);
    return -1;
}

int gameFileOpenError(const char* path) {
    int reason = 0;
    const int fd = openPlainFileToRead(path, reason);
    if (fd >= 0) ::close(fd);
    return reason;
}

bool nothingThere(int error) { return error == ENOENT; }

int notAPlainFileReason(mode_t mode) {
    if (S_ISDIR(mode)) return EISDIR;
    if (S_ISLNK(mode)) return IsASymbolicLink;
    if (S_ISFIFO(mode)) return IsAFifo;
    return IsNoPlainFile;
}

std::string unreadableFileText(const std::string& path, int error) { return fileFailureText("read", path, error); }

std::string unopenableFileText(const std::string& path, int error) { return fileFailureText("open", path, error); }

void injectOpenFault(const std::string& path, int error, int opens) {
    if (error == 0 || opens == 0) {
        openFaults.erase(path);
    } else {
        openFaults[path] = OpenFault{error, opens};
    }
}

void injectReadFault(const std::string& path, int error, std::size_t bytesBeforeFault) {
    if (error == 0) {
        readFaultsByPath.erase(path);
    } else {
        readFaultsByPath[path] = ReadFault{error, bytesBeforeFault};
    }
}

void injectCreateFault(const std::string& path, int error) {
    if (error == 0) {
        createFaults.erase(path);
    } else {
        createFaults[path] = error;
    }
}

void clearOpenFaults() {
    openFaults.clear();
    createFaults.clear();
    readFaultsByPath.clear();
    readFaultsByFd.clear();
}

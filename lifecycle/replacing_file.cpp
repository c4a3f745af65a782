#include "lifecycle/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

namespace {

WriteFault pendingFault = WriteFault::None;
std::size_t faultAfterBytes = 0;

WriteFault takeFault() {
    WriteFault fault = pendingFault;
    pendingFault = WriteFault::None;
    return fault;
}

// Writes straight to the file, without a buffer of the program's own, so
// that what was written is in the file whatever ends the program next.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size, WriteFault fault) {
    const bool cut = fault == WriteFault::AfterBytes && faultAfterBytes < size;
    const std::size_t end = cut ? faultAfterBytes : size;
    std::size_t written = 0;
    while (written < end) {
        const std::size_t piece =
            std::max<std::size_t>(1, std::min(end - written, replaceFileCheckpoint(ReplaceStep::Writing, written)));
        const ssize_t took = ::write(fd, bytes + written, piece);
        if (took < 0 && errno == EINTR) continue;
        if (took <= 0) return false;
        written += static_cast<std::size_t>(took);
    }
    replaceFileCheckpoint(ReplaceStep::Written, written);
    return !cut;
}

// The rename is only lasting once the folder's entry is on the device too.
// Some file systems refuse to sync a folder; the file itself is safe then.
void syncFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

__attribute__((weak)) std::size_t replaceFileCheckpoint(ReplaceStep, std::size_t) {
    return std::numeric_limits<std::size_t>::max();
}

void injectWriteFault(WriteFault fault, std::size_t afterBytes) {
    pendingFault = fault;
    faultAfterBytes = afterBytes;
}

std::string temporaryFilePath(const std::string& path) { return path + ".tmp"; }

bool replaceFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    const WriteFault fault = takeFault();
    const std::string temporary = temporaryFilePath(path);
    // Without waiting: a FIFO of the temporary's name fails the write
    // instead of holding the game until a reader comes.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes, size, fault);
    ok = ok && fault != WriteFault::Sync && ::fsync(fd) == 0;
    if (ok) replaceFileCheckpoint(ReplaceStep::Synced, size);
    const bool closed = ::close(fd) == 0 && fault != WriteFault::Close;
    ok = ok && closed;
    if (ok) replaceFileCheckpoint(ReplaceStep::Closed, size);
    ok = ok && fault != WriteFault::Rename && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        return false;
    }
    replaceFileCheckpoint(ReplaceStep::Renamed, size);
    syncFolderOf(path);
    return true;
}

#include "lifecycle/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <new>

#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"

namespace {

WriteFault pendingFault = WriteFault::None;
int lastFailure = 0;
std::size_t faultAfterBytes = 0;
int faultRefusal = ENOSPC;

WriteFault takeFault() {
    WriteFault fault = pendingFault;
    pendingFault = WriteFault::None;
    return fault;
}

}  // namespace

void syncFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

namespace {

// Removes whatever stands at the temporary file's name: a file a killed
// writer left, or a link, a FIFO or an empty folder another player of a
// shared folder put there. What cannot be removed (another player's in a
// folder with the sticky bit, a folder with files in it) stays, and the
// temporary file is then not made.
void clearTemporaryName(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno != EISDIR) return;
    (void)::rmdir(path.c_str());
}

}  // namespace

__attribute__((weak)) std::size_t replaceFileCheckpoint(ReplaceStep, std::size_t) {
    return std::numeric_limits<std::size_t>::max();
}

int lastReplacementFailure() { return lastFailure; }

void injectWriteFault(WriteFault fault, std::size_t afterBytes, int refusal) {
    pendingFault = fault;
    faultAfterBytes = afterBytes;
    faultRefusal = refusal;
}

std::string temporaryFilePath(const std::string& path) { return path + ".tmp"; }

ReplacingFile::ReplacingFile(const std::string& path)
    : path_(path), temporary_(temporaryFilePath(path)), fault_(takeFault()),
      faultAfterBytes_(faultAfterBytes),
      faultRefusal_(faultRefusal) {
    // The bytes go only into a plain file this game makes now, never through
    // a link or into a file that was there: in a shared folder another player
    // can put anything at the temporary's name, a link to a file of this
    // player's outside the folder too. Made anew whatever was there, the
    // file never waits for a reader either.
    clearTemporaryName(temporary_);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    made_ = fd_ >= 0;
    if (!made_) {
        noteFailure("write", temporary_, errno);
        return;
    }
    // A file whose identity is unknown is never taken for this game's: its
    // replacement fails, and the next one removes it.
    struct stat made {};
    if (::fstat(fd_, &made) != 0) {
        noteFailure("write", temporary_, errno);
        return;
    }
    madeDevice_ = made.st_dev;
    madeInode_ = made.st_ino;
    // Another player's game of the same install reads this file with the
    // group's rights, whatever umask the player who wrote it had. A file
    // system that keeps no modes may refuse: the file is whole all the same.
    (void)::fchmod(fd_, (made.st_mode & 07777) | 0640);
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (made_ && !committed_ && temporaryIsOurs()) ::unlink(temporary_.c_str());
}

bool ReplacingFile::holdsFileWritten(const std::string& name, int& reason) const {
    struct stat named {};
    if (::lstat(name.c_str(), &named) != 0) {
        reason = errno;
    } else if (!S_ISREG(named.st_mode)) {
        reason = notAPlainFileReason(named.st_mode);
    } else if (named.st_dev != madeDevice_ || named.st_ino != madeInode_) {
        reason = IsNotTheFileWritten;
    } else {
        reason = 0;
    }
    return reason == 0;
}

bool ReplacingFile::temporaryIsOurs(int* reason) const {
    int why = 0;
    const bool ours = holdsFileWritten(temporary_, why);
    if (reason != nullptr) *reason = why;
    return ours;
}

void ReplacingFile::noteFailure(const char* verb, const std::string& path, int reason) {
    failed_ = true;
    if (failureError_ != 0) return;
    failureVerb_ = verb;
    failurePath_ = path;
    // A step that failed without saying why is taken for a failing device.
    failureError_ = reason != 0 ? reason : EIO;
    lastFailure = failureError_;
}

std::string ReplacingFile::failureText() const {
    if (failureError_ == 0) return {};
    return fileFailureText(failureVerb_, sharedFileShownPath(failurePath_), failureError_);
}

std::string ReplacingFile::outOfMemoryText(const std::string& path) {
    lastFailure = ENOMEM;
    return fileFailureText("write", sharedFileShownPath(temporaryFilePath(path)), ENOMEM);
}

bool ReplacingFile::write(const std::uint8_t* bytes, std::size_t size) {
    if (failed_) return false;
    // Straight to the file, without a buffer of the program's own, so that
    // what was written is in the file whatever ends the program next.
    const std::size_t room = fault_ == WriteFault::AfterBytes ? faultAfterBytes_ - std::min(faultAfterBytes_, written_)
                                                              : std::numeric_limits<std::size_t>::max();
    const std::size_t end = std::min(size, room);
    std::size_t done = 0;
    while (done < end) {
        const std::size_t piece =
            std::max<std::size_t>(1, std::min(end - done, replaceFileCheckpoint(ReplaceStep::Writing, written_)));
        const ssize_t took = ::write(fd_, bytes + done, piece);
        if (took < 0 && errno == EINTR) continue;
        if (took <= 0) {
            // A write that takes nothing finds the device full.
            noteFailure("write", temporary_, took < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(took);
        written_ += static_cast<std::size_t>(took);
    }
    // The device is full, or the quota used up.
    if (end < size) noteFailure("write", temporary_, faultRefusal_);
    return !failed_;
}

bool ReplacingFile::commit() {
    if (failed_) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    }
    replaceFileCheckpoint(ReplaceStep::Written, written_);
    if (!flushAndClose(true)) return false;
    replaceFileCheckpoint(ReplaceStep::Closed, written_);
    // Another player may have put something of his own at the temporary's
    // name since it was made (a link, to become the file renamed into place):
    // only the file this game wrote is renamed.
    int reason = 0;
    if (fault_ == WriteFault::Rename) {
        noteFailure("rename", temporary_, EIO);
    } else if (!temporaryIsOurs(&reason)) {
        noteFailure("rename", temporary_, reason);
    } else if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        noteFailure("rename", temporary_, errno);
    }
    if (failed_) return false;
    committed_ = true;
    replaceFileCheckpoint(ReplaceStep::Renamed, written_);
    // Between the check and the rename another player could have put
    // something at the temporary's name and had it renamed into place. Only
    // the file written counts as saved; anything else there is replaced by
    // the next save.
    if (!holdsFileWritten(path_, reason)) {
        noteFailure("write", path_, reason);
        return false;
    }
    syncFolderOf(path_);
    return true;
}

bool ReplacingFile::flushAndClose(bool atCheckpoints) {
    // Some file systems take a quota or the disk's room only at the flush,
    // and a network one only at the close.
    if (fault_ == WriteFault::Sync) {
        noteFailure("write", temporary_, EIO);
    } else if (::fsync(fd_) != 0) {
        noteFailure("write", temporary_, errno);
    } else if (atCheckpoints) {
        replaceFileCheckpoint(ReplaceStep::Synced, written_);
    }
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (!failed_ && fault_ == WriteFault::Close) noteFailure("write", temporary_, EIO);
    if (!failed_ && closed != 0) noteFailure("write", temporary_, closeError);
    return !failed_;
}

bool ReplacingFile::flushWithoutRename() {
    if (failed_) return false;
    return flushAndClose(false);
}

bool replaceFile(const std::string& path, const std::uint8_t* bytes, std::size_t size, std::string* failure) {
    try {
        ReplacingFile file(path);
        if (file.write(bytes, size) && file.commit()) return true;
        if (failure != nullptr) *failure = file.failureText();
    } catch (const std::bad_alloc&) {
        // The file being written went with the exception, the old one
        // untouched.
        if (failure != nullptr) *failure = ReplacingFile::outOfMemoryText(path);
    }
    return false;
}

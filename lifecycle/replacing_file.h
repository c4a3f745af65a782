#pragma once
// Writing a file so that a crash, a full disk or a failing device never
// leaves it half written: the bytes go to "<path>.tmp" in the same folder,
// which is flushed to the device and then renamed over the old file. Until
// the rename the old file stays as it was.

#include <sys/types.h>

#include <cerrno>

#include <cstddef>
#include <cstdint>
#include <string>

// Replaces the file at path with the bytes. False, with the temporary file
// removed and the old file untouched, when any step fails or no memory was
// found for it; then, where failure is given, why, as failureText() and
// outOfMemoryText() say it.
bool replaceFile(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                 std::string* failure = nullptr);
// A rename is only lasting once the folder's entry is on the device too:
// flushes the folder of path. Some file systems refuse to sync a folder;
// the file itself is safe then.
void syncFolderOf(const std::string& path);
// "<path>.tmp": the temporary file of path. A writer killed before its
// rename leaves it behind.
std::string temporaryFilePath(const std::string& path);

// Failures the tests make the next replacement meet (a ReplacingFile or a
// replaceFile); each is used once.
enum class WriteFault {
    None,
    AfterBytes,  // the device takes only the given number of bytes in all,
                 // then refuses with the error given (a full disk, a quota)
    Sync,        // flushing to the device fails
    Close,       // closing the temporary file fails
    Rename,      // renaming it over the old file fails
};
void injectWriteFault(WriteFault fault, std::size_t afterBytes = 0, int refusal = ENOSPC);

// A file being replaced, its bytes written as they come: each write goes
// straight to "<path>.tmp", and commit() flushes that to the device and
// renames it over the old file, which stays as it was until then. The
// temporary file is always one this replacement makes: whatever stands at
// its name is removed first (a link or a FIFO too, never followed), and
// where something stays (a folder with files in it, another player's file in
// a folder with the sticky bit) the replacement fails as on a full disk. The
// file made gets at least read and write rights for its owner and read
// rights for its group whatever the umask, so that the other players' games
// of a shared install read it. A replacement dropped without a commit, or
// whose commit fails, removes the temporary file it made, and nothing else
// that may stand at its name.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Appends the bytes to the temporary file. False when the temporary
    // file could not be made or a write failed (a full disk); once false,
    // every later write and the commit are false too.
    bool write(const std::uint8_t* bytes, std::size_t size);
    // Flushes, closes and renames; false, with the temporary file removed
    // and the old file untouched, when any step fails or any write failed,
    // or when the temporary's name no longer holds the file this
    // replacement made. False too when, once renamed, the file's name does
    // not hold the file written (another player put something there between
    // the rename and its check): the next replacement renames over that.
    bool commit();
    // Flushes what was written to the device, closes it and stops there:
    // whether every write, the flush and the close went through. A trial of the room a file needs
    // (the file's size limit, the disk, a quota) that keeps the old file:
    // the temporary file goes with the replacement.
    bool flushWithoutRename();
    // Why the replacement failed, naming the failing step's path (the
    // temporary file, or the file itself when its name no longer held the
    // file written after the rename) as a shared file is shown
    // (sharedFileShownPath, lifecycle/game_folder.h), and its errno value or
    // a reason of lifecycle/game_file_open.h: "Can't write K.shd.tmp: No
    // space left on device", "Can't rename Saves/K.shd.tmp: ...", within 80
    // columns; empty while nothing failed.
    std::string failureText() const;
    // The first failure's errno value or reason of lifecycle/
    // game_file_open.h; 0 while nothing failed.
    int failureReason() const { return failureError_; }
    // The same line for a replacement of the file at path that could not
    // get the memory it needed ("Can't write K.shd.tmp: Cannot allocate
    // memory"): it failed as a write of its temporary file.
    // It counts as the last replacement's failure (lastReplacementFailure).
    static std::string outOfMemoryText(const std::string& path);

private:
    // Whether the temporary's name holds the plain file this replacement
    // made; when not, why not (an errno value or a reason of
    // lifecycle/game_file_open.h) goes into reason.
    bool temporaryIsOurs(int* reason = nullptr) const;
    // Whether the name holds the file written; why not into reason.
    bool holdsFileWritten(const std::string& name, int& reason) const;
    // Flushes the temporary file to the device and closes it, noting a
    // failure of either; at the commit's checkpoints where atCheckpoints.
    bool flushAndClose(bool atCheckpoints);
    // Keeps the first failure: the step's verb, its path and the reason.
    void noteFailure(const char* verb, const std::string& path, int reason);

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool made_ = false;
    bool failed_ = false;
    bool committed_ = false;
    std::size_t written_ = 0;
    dev_t madeDevice_ = 0;
    ino_t madeInode_ = 0;
    const char* failureVerb_ = "";
    std::string failurePath_;
    int failureError_ = 0;
    WriteFault fault_;
    std::size_t faultAfterBytes_;
    int faultRefusal_;
};

// The errno value (or reason of lifecycle/game_file_open.h) of the last
// replacement that failed, a ReplacingFile's or replaceFile's, and ENOMEM
// after an outOfMemoryText; 0 before any did. A failed save's advice goes by
// it, whichever road wrote the save.
int lastReplacementFailure();

// The points of a replacement where a crash leaves something different
// behind.
enum class ReplaceStep {
    Writing,       // before each piece of the bytes goes to the temporary file
    Written,       // every byte written, not yet flushed to the device
    Synced,        // flushed, not yet closed
    Closed,        // closed, not yet renamed over the old file
    Renamed,       // renamed, the folder's entry not yet flushed
};
// Called by a replacement at each step with the number of bytes written to
// the temporary file so far, over all its writes; at Writing it answers the
// most bytes the next piece may hold. The game's own definition is weak and
// does nothing; test programs define their own to stop the process at a
// chosen point, as a crash would (tests/support/kill_points.h).
std::size_t replaceFileCheckpoint(ReplaceStep step, std::size_t written);

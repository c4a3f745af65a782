#pragma once
// Writing a file so that a crash, a full disk or a failing device never
// leaves it half written: the bytes go to "<path>.tmp" in the same folder,
// which is flushed to the device and then renamed over the old file. Until
// the rename the old file stays as it was.

#include <cstddef>
#include <cstdint>
#include <string>

// Replaces the file at path with the bytes. False, with the temporary file
// removed and the old file untouched, when any step fails.
bool replaceFile(const std::string& path, const std::uint8_t* bytes, std::size_t size);
// "<path>.tmp": the temporary file of path. A writer killed before its
// rename leaves it behind.
std::string temporaryFilePath(const std::string& path);

// Failures the tests make the next replaceFile meet; each is used once.
enum class WriteFault {
    None,
    AfterBytes,  // the device takes only the given number of bytes
    Sync,        // flushing to the device fails
    Close,       // closing the temporary file fails
    Rename,      // renaming it over the old file fails
};
void injectWriteFault(WriteFault fault, std::size_t afterBytes = 0);

// The points of replaceFile where a crash leaves something different behind.
enum class ReplaceStep {
    Writing,       // before each piece of the bytes goes to the temporary file
    Written,       // every byte written, not yet flushed to the device
    Synced,        // flushed, not yet closed
    Closed,        // closed, not yet renamed over the old file
    Renamed,       // renamed, the folder's entry not yet flushed
};
// Called by replaceFile at each step with the number of bytes written so
// far; at Writing it answers the most bytes the next piece may hold. The
// game's own definition is weak and does nothing; test programs define
// their own to stop the process at a chosen point, as a crash would
// (tests/support/kill_points.h).
std::size_t replaceFileCheckpoint(ReplaceStep step, std::size_t written);

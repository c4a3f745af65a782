#include "lifecycle/save_failure_advice.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "core/startup.h"
#include "lifecycle/loaded_game_copy.h"
#include "lifecycle/save_game.h"

namespace {

// The size of the save at path, or of the copy a title-menu load keeps of
// it, in KB rounded up to 100 as bash's ulimit counts them; none where
// neither is there (a first save).
std::optional<std::uintmax_t> saveSizeKb(const std::string& path) {
    struct stat info {};
    if ((::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) &&
        (::stat(loadedCopyBeside(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))) {
        return std::nullopt;
    }
    constexpr std::uintmax_t Step = 100 * 1024;
    return (static_cast<std::uintmax_t>(info.st_size) + Step - 1) / Step * 100;
}

// The limit on the size of files to advise: one that holds any save this
// game loads, since a save grows as the game goes on. Named only where the
// player set a lower one; where the hard limit is lower too (bash's
// "ulimit -f N" sets both), the shell that started the game cannot raise
// it, and a new one must.
std::string fileSizeLimitAdvice(const std::optional<std::uintmax_t>& sizeKb) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= MaxPackedSaveSize) {
        return {};
    }
    const std::string needs = sizeKb ? "The save needs about " + std::to_string(*sizeKb) + " KB"
                                     : "The limit on the size of files is " + std::to_string(limit.rlim_cur / 1024) +
                                           " KB";
    const std::string raise = ": raise ulimit -f to " + std::to_string(MaxPackedSaveSize / 1024) + " or more";
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < MaxPackedSaveSize) {
        return needs + raise + " from a new shell; this shell's hard limit is lower, and it cannot raise it.";
    }
    return needs + raise + ".";
}

}  // namespace

std::string saveFailureAdvice(const std::string& path, int reason) {
    switch (reason) {
        case EFBIG: return fileSizeLimitAdvice(saveSizeKb(path));
        case ENOSPC: {
            const auto kb = saveSizeKb(path);
            return kb ? "The save needs about " + std::to_string(*kb) + " KB free on its disk."
                      : "The save needs more room free on its disk.";
        }
        case EDQUOT: {
            const auto kb = saveSizeKb(path);
            return kb ? "The save needs about " + std::to_string(*kb) + " KB more of the disk quota."
                      : "The save needs more of the disk quota.";
        }
        case EACCES:
        case EPERM: return "The game needs the right to write in the folder of its saves.";
        case EROFS: return "The folder of the game's saves is on a read-only file system.";
        case EMFILE: return openFilesLimitAdvice();
        case ENFILE: return "The system has no open files left to give: other programs must close some.";
        case ENOMEM: return memoryLimitAdvice();
        default: return {};
    }
}

std::string withAdvice(const std::string& line, const std::string& advice) {
    if (advice.empty()) return line;
    return line + (line.ends_with('.') ? " " : ". ") + advice;
}

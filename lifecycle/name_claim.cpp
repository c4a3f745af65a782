#include "lifecycle/name_claim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "lifecycle/character_name.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"

namespace {

std::string claimedName;
int claimFd = -1;
// Why the last refused claim's lock file could not be opened (an errno value
// or one of game_file_open.h's own reasons); 0 when it was held by another
// game.
int refusedOpenError = 0;
// Whether the last refused claim was of another player's name.
bool refusedAsAnotherPlayers = false;
// The player the tests let this game act for, as if it ran for a game group.
std::optional<uid_t> testedGameGroupPlayer;

uid_t nameClaimingPlayer() { return testedGameGroupPlayer ? *testedGameGroupPlayer : ::getuid(); }

// Whether something at the name's save is not the player's. What cannot be
// looked at in a folder the game may search (a failing device) is not taken
// for his: a save of his own is always there to be seen.
bool saveOfAnotherPlayer(const std::string& cut, uid_t playing) {
    struct stat info {};
    if (::lstat(saveFilePath(cut).c_str(), &info) != 0) return errno != ENOENT;
    return info.st_uid != playing;
}

// Whether the game folder's Data/ holds an entry of another player's that
// reaches the name's save. The operator makes Data/ and gives each named
// player his folder there; the folder is walked into without following a
// link, and without one (or one this game may not read) nothing is
// reserved.
bool dataEntryOfAnotherPlayer(const std::string& cut, uid_t playing) {
    const int folder = ::openat(gameFolderDescriptor(), "Data", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    DIR* entries = ::fdopendir(folder);
    if (entries == nullptr) {
        ::close(folder);
        return false;
    }
    bool reserved = false;
    while (const dirent* entry = ::readdir(entries)) {
        if (cutName(entry->d_name) != cut) continue;
        struct stat info {};
        if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (info.st_uid != playing && info.st_uid != 0) {
            reserved = true;
            break;
        }
    }
    ::closedir(entries);
    return reserved;
}

}  // namespace

bool namesHaveOwners() { return testedGameGroupPlayer.has_value() || runsForGameGroup(); }

bool nameOfAnotherPlayer(const std::string& name) {
    if (!namesHaveOwners()) return false;
    const std::string cut = cutName(name.c_str());
    const uid_t playing = nameClaimingPlayer();
    return saveOfAnotherPlayer(cut, playing) || dataEntryOfAnotherPlayer(cut, playing);
}

bool claimRefusedAsAnotherPlayersName() { return refusedAsAnotherPlayers; }

void checkNamesAsGameGroupPlayer(std::optional<uid_t> player) { testedGameGroupPlayer = player; }

std::string nameLockPath(const std::string& name) { return name + ".shd.lock"; }

bool claimPlayerName(const std::string& name) {
    const std::string cut = cutName(name.c_str());
    if (claimFd >= 0 && cut == claimedName) return true;
    refusedAsAnotherPlayers = false;
    refusedOpenError = 0;
    if (!usableName(cut.c_str())) return false;
    // Another player's name is refused before its lock file is made or
    // taken, and before its temporary save is cleared away below.
    if (nameOfAnotherPlayer(cut)) {
        refusedAsAnotherPlayers = true;
        return false;
    }
    const int fd = takeFileLock(nameLockPath(cut), 0);
    // A lock file this game may not open may be another player's, who may be
    // playing the name right now, and anything else at its name may be a
    // trap; the refusal says why.
    refusedOpenError = fd == LockUnopenable ? errno : 0;
    if (fd == LockBusy || fd == LockUnopenable) return false;
    // Where the folder lets no lock file be made no other game can hold one
    // either, and no save can be written beside it: the name counts as free.
    if (fd < 0) return true;
    releaseFileLock(claimFd);
    claimFd = fd;
    claimedName = cut;
    // Only the game holding the name writes its save, so a temporary save
    // file here is what a game killed during its save left behind.
    std::remove(temporaryFilePath(saveFilePath(cut)).c_str());
    return true;
}

void givePlayerNameBack(const std::string& name) {
    if (claimFd < 0 || cutName(name.c_str()) != claimedName) return;
    releaseFileLock(claimFd);
    claimFd = -1;
    claimedName.clear();
}

std::string nameRefusalText(const std::string& name) {
    const std::string cut = cutName(name.c_str());
    if (refusedAsAnotherPlayers) return "The name " + cut + " belongs to another player.";
    if (refusedOpenError != 0) return unopenableFileText(sharedFileShownPath(nameLockPath(cut)), refusedOpenError);
    return cut + " is already playing here.";
}

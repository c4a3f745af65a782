#include "lifecycle/name_claim.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "lifecycle/character_name.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/loaded_game_copy.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"

namespace {

// Whose a name is where names have owners, as far as the playing player is
// concerned.
enum class NameOwner {
    FreeOrPlayers,  // nobody else's: free, or the playing player's own
    AnotherPlayer,  // another user's save or Data/ entry
    Root,           // a save of root's: no player's, and no player may take it
    NoUser,         // a save of a user who does not exist (any more)
};

// How long a claim waits for a name's lock before it calls the name in
// play. Only a game in play holds that lock for long; a look holds it for
// an instant, as the install's finder of games does, which asks each lock
// file whether a lock is held on it with a shared lock of its own where
// the kernel's lock table may leave one out (a container's). A start beside
// such a look must not be refused for it.
constexpr int NameLockWaitMs = 250;

std::string claimedName;
int claimFd = -1;
// Why the last refused claim's lock file could not be opened (an errno value
// or one of game_file_open.h's own reasons); 0 when it was held by another
// game.
int refusedOpenError = 0;
// Whose the name was when the last claim refused it as not the player's.
NameOwner refusedOwner = NameOwner::FreeOrPlayers;
// The player the tests let this game act for, as if it ran for a game group.
std::optional<uid_t> testedGameGroupPlayer;
// What the tests run between the claim's first look at the name's owner and
// its lock, as another player's game could act there.
std::function<void()> actionBeforeLock = nullptr;

uid_t nameClaimingPlayer() { return testedGameGroupPlayer ? *testedGameGroupPlayer : ::getuid(); }

// Whose the save at the name is, when it is not the player's. What cannot be
// looked at in a folder the game may search (a failing device) is not taken
// for his: a save of his own is always there to be seen. A save of root's
// or of a user the system no longer knows is nobody's to play: an operator
// copied it in and did not give it to its player, or its player left.
// Where no save is there, the copy a title-menu load kept of one counts as
// the save (lifecycle/loaded_game_copy.h).
NameOwner ownerOfSave(const std::string& cut, uid_t playing) {
    struct stat info {};
    if (::lstat(saveFilePath(cut).c_str(), &info) != 0 &&
        (errno != ENOENT || ::lstat(loadedCopyPath(cut).c_str(), &info) != 0)) {
        return errno == ENOENT ? NameOwner::FreeOrPlayers : NameOwner::AnotherPlayer;
    }
    if (info.st_uid == playing) return NameOwner::FreeOrPlayers;
    if (info.st_uid == 0) return NameOwner::Root;
    if (::getpwuid(info.st_uid) == nullptr) return NameOwner::NoUser;
    return NameOwner::AnotherPlayer;
}

// Whether the game folder's Data/ holds an entry of another player's that
// reaches the name's save. The operator makes Data/ and gives each named
// player his folder there; the folder is walked into without following a
// link, and without one (or one this game may not read) nothing is
// reserved. An entry of root's reserves nothing: the operator's own.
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

NameOwner ownerOfName(const std::string& name) {
    if (!namesHaveOwners()) return NameOwner::FreeOrPlayers;
    const std::string cut = cutName(name.c_str());
    const uid_t playing = nameClaimingPlayer();
    const NameOwner save = ownerOfSave(cut, playing);
    if (save != NameOwner::FreeOrPlayers) return save;
    return dataEntryOfAnotherPlayer(cut, playing) ? NameOwner::AnotherPlayer : NameOwner::FreeOrPlayers;
}

// The line for a save that is no player's, and what the operator does about
// it; empty for any other owner.
std::string saveOfNoPlayerText(NameOwner owner, const std::string& cut) {
    const std::string save = sharedFileShownPath(saveFilePath(cut));
    switch (owner) {
        case NameOwner::FreeOrPlayers:
        case NameOwner::AnotherPlayer: break;
        case NameOwner::Root: return save + " belongs to root: the operator must give it to its player.";
        case NameOwner::NoUser: return save + " belongs to no user: the operator must give it to its player.";
    }
    return "";
}

}  // namespace

bool namesHaveOwners() { return testedGameGroupPlayer.has_value() || runsForGameGroup(); }

bool nameOfAnotherPlayer(const std::string& name) { return ownerOfName(name) != NameOwner::FreeOrPlayers; }

std::string nameOfNoPlayerText(const std::string& name) {
    return saveOfNoPlayerText(ownerOfName(name), cutName(name.c_str()));
}

bool claimRefusedAsNotThePlayersName() { return refusedOwner != NameOwner::FreeOrPlayers; }

void checkNamesAsGameGroupPlayer(std::optional<uid_t> player) { testedGameGroupPlayer = player; }

void actBetweenNameLookAndLock(std::function<void()> action) { actionBeforeLock = std::move(action); }

std::string nameLockPath(const std::string& name) { return name + ".shd.lock"; }

bool claimPlayerName(const std::string& name) {
    const std::string cut = cutName(name.c_str());
    if (claimFd >= 0 && cut == claimedName) return true;
    refusedOwner = NameOwner::FreeOrPlayers;
    refusedOpenError = 0;
    if (!usableName(cut.c_str())) return false;
    // Another player's name is refused before its lock file is made or
    // taken, and before its temporary save is cleared away below.
    refusedOwner = ownerOfName(cut);
    if (refusedOwner != NameOwner::FreeOrPlayers) return false;
    if (actionBeforeLock) std::exchange(actionBeforeLock, nullptr)();
    const int fd = takeFileLock(nameLockPath(cut), NameLockWaitMs);
    // A lock file this game may not open may be another player's, who may be
    // playing the name right now, and anything else at its name may be a
    // trap; the refusal says why.
    refusedOpenError = fd == LockUnopenable ? errno : 0;
    if (fd == LockBusy || fd == LockUnopenable) return false;
    // Where the folder lets no lock file be made no other game can hold one
    // either, and no save can be written beside it: the name counts as free.
    if (fd < 0) return true;
    // The look above is only as good as its moment: until the lock was
    // taken, another player's game holding it could save the name and end,
    // and his save would now be loaded, written or removed as this
    // player's. With the lock held no other game writes the save, so a
    // second look is the one that counts.
    refusedOwner = ownerOfName(cut);
    if (refusedOwner != NameOwner::FreeOrPlayers) {
        releaseFileLock(fd);
        return false;
    }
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
    if (refusedOwner == NameOwner::AnotherPlayer) return "The name " + cut + " belongs to another player.";
    if (refusedOwner != NameOwner::FreeOrPlayers) return saveOfNoPlayerText(refusedOwner, cut);
    if (refusedOpenError != 0) return unopenableFileText(sharedFileShownPath(nameLockPath(cut)), refusedOpenError);
    return cut + " is already playing here.";
}

#include "lifecycle/name_claim.h"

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

}  // namespace

std::string nameLockPath(const std::string& name) { return name + ".shd.lock"; }

bool claimPlayerName(const std::string& name) {
    const std::string cut = cutName(name.c_str());
    if (claimFd >= 0 && cut == claimedName) return true;
    if (!usableName(cut.c_str())) return false;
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
    if (refusedOpenError != 0) return unopenableFileText(sharedFileShownPath(nameLockPath(cut)), refusedOpenError);
    return cut + " is already playing here.";
}

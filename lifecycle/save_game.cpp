#include "lifecycle/save_game.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "character/skill.h"
#include "core/globals.h"
#include "core/line_read.h"
#include "core/line_wrap.h"
#include "core/map_drawing.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "lifecycle/character_name.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/loaded_game_copy.h"
#include "lifecycle/memory_reserve.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_failure_advice.h"
#include "lifecycle/save_image.h"
#include "lifecycle/termination.h"
#include "monsters/monster.h"
#include "monsters/monster_save.h"

namespace {

enum class SaveRead {
    Read,
    Missing,     // nothing at the name
    Unreadable,  // something there that is no plain file (a link, a FIFO, a folder), or a file that
                 // cannot be opened or read (no right to, a failing device)
};

// Why the last writeSave failed, as a line of the screen; empty when it
// failed without a file (a name of no file) or did not fail. Its errno
// value beside it, for the advice.
std::string saveFailure;
int saveFailureErrno = 0;

// Whether the next load meets no memory once it has read the floors
// (injectLoadMemoryFault), and whether that need draws on the reserve.
bool loadMemoryFault = false;
bool loadFaultDrawsOnReserve = false;
// Whether the next trial of a save draws on the reserve (injectTrialMemoryFault).
bool trialMemoryFault = false;

// A save the game had to make and could not, while it goes on: why, shown at
// the next command (noteSaveFailureGoingOn), and its errno value; none while
// none is owed.
std::optional<std::string> failureOwed;
int failureOwedReason = 0;

// The failed save's lines on the three message rows, until space is
// pressed: the failure's line (one row at most), then what would let the
// save through, broken between words. Lines beyond the rows' room come a
// page at a time, each until space is pressed; the rows of the map and the
// panel stay as they are.
void showSaveFailure(const std::string& failure, int reason) {
    std::vector<std::string> lines = {failure};
    const std::string advice = saveFailureAdvice(saveFilePath(saveName), reason);
    if (!advice.empty()) {
        for (std::string& line : wrapWords(advice)) lines.push_back(std::move(line));
    }
    constexpr std::size_t RowsOfWhy = 2;
    for (std::size_t first = 0; first < lines.size(); first += RowsOfWhy) {
        blankMessageRows();
        printTextAt("Saving failed, so the game goes on. Press space.", 0, 19, Red);
        for (std::size_t line = first; line < std::min(lines.size(), first + RowsOfWhy); ++line)
            printTextAt(lines[line], 0, 20 + static_cast<int>(line - first), Red);
        terminalRefresh();
        waitForSpaceKey();
    }
    blankMessageRows();
}

// Reads the save file and loads it, never holding it whole: the packed
// bytes are read and unpacked a stretch at a time, once. The read checks
// the whole, keeps all but the floors in game and puts the floors in the
// dungeon; when it is sound (verdict Loaded), game is ready for
// commitSavedGameButFloors, and otherwise the dungeon is blank, as it was
// before. Anything but Read leaves verdict
// Damaged; Unreadable puts the reason (an errno value or one of
// lifecycle/game_file_open.h's) into reason: ENOMEM where the load found no
// memory for the game. Only a plain file is read, never through a link. A
// file longer than MaxPackedSaveSize is Damaged and not read to its end.
SaveRead parseSaveFile(const std::string& path, SavedGameButFloors& game, ImageVerdict& verdict, int& reason) {
    verdict = ImageVerdict::Damaged;
    struct stat info {};
    const int fd = openPlainFileToRead(path.c_str(), reason, &info);
    if (fd < 0) return nothingThere(reason) ? SaveRead::Missing : SaveRead::Unreadable;
    int readError = 0;
    try {
        if (static_cast<std::uintmax_t>(info.st_size) <= MaxPackedSaveSize) {
            // A file that grows past its most while it is read is too long,
            // whatever it holds.
            RunLengthReader source(fd, MaxUnpackedSaveSize, MaxPackedSaveSize);
            verdict = readPackedSaveIntoDungeon(source, game);
            readError = source.readError();
        }
        // As a need that finds no memory: the allocation's failure handler
        // draws on the reserve, or throws where it is spent.
        if (std::exchange(loadMemoryFault, false)) {
            if (!std::exchange(loadFaultDrawsOnReserve, false)) throw std::bad_alloc();
            onAllocationFailure();
        }
    } catch (const std::bad_alloc&) {
        // A player's own limit on his memory may leave no room for the game:
        // the save is as sound as it was, only not loaded. The floors read
        // so far are blanked again, as after any load that stops part-way.
        blankDungeon();
        readError = ENOMEM;
    }
    ::close(fd);
    if (readError == 0) return SaveRead::Read;
    // Part of a save is no damaged save: the file may be whole on the disk.
    verdict = ImageVerdict::Damaged;
    reason = readError;
    return SaveRead::Unreadable;
}

// The line under a refused save, where the key leads: a named player has no
// menu to go back to, and his game ends.
void printRefusalEnd() {
    if (isNamedPlayerGame()) {
        const std::string text = "Press a key to exit.";
        printTextAt(text, centredColumn(text), 6, Red);
    } else {
        printTextAt("Press a key to return to the main menu", 19, 6, Red);
    }
}

bool reportMissingSave() {
    printTextAt("Couldn't open the save file. Are you sure that it exists?", 11, 5, Red);
    printRefusalEnd();
    terminalRefresh();
    waitForAnyKey();
    return false;
}

// A save that is kept and not loaded: the lines of why, each centred from
// row 5 and broken between words within the 80 columns, then where the key
// leads (a named player has no menu to go back to). Empty lines are left
// out.
bool reportKeptSave(const std::vector<std::string>& why) {
    int row = 5;
    for (const std::string& text : why) {
        if (text.empty()) continue;
        for (const std::string& line : wrapWords(text)) printTextAt(line, centredColumn(line), row++, Red);
    }
    const std::string next = isNamedPlayerGame() ? "The file is left untouched. Press a key to exit."
                                               : "The file is left untouched. Press a key to return to the main menu";
    printTextAt(next, centredColumn(next), row, Red);
    terminalRefresh();
    waitForAnyKey();
    return false;
}

// Where the file is there but cannot be read the game neither loads it nor
// takes it for missing: a new character would be saved over it. A want of
// memory or of descriptors names the limit to raise where the player set one
// too low, as a save's would.
bool reportUnreadableSave(const std::string& path, int reason) {
    const bool wantOfRoom = reason == ENOMEM || reason == EMFILE || reason == ENFILE;
    return reportKeptSave({unreadableFileText(sharedFileShownPath(path), reason),
                           wantOfRoom ? saveFailureAdvice(path, reason) : ""});
}

// A save there that this game could not read, for the reason: the name
// goes back, and the file stays as it is.
bool refuseUnreadSave(const char* name, int reason) {
    givePlayerNameBack(name);
    return reportUnreadableSave(saveFilePath(name), reason);
}

bool reportNameInUse(const char* name) {
    const std::string text = nameRefusalText(name);
    printTextAt(text, centredColumn(text), 5, Red);
    printTextAt("Press a key to return to the main menu", 19, 6, Red);
    terminalRefresh();
    waitForAnyKey();
    return false;
}

// A damaged save is kept as it is and not loaded. From the title menu the
// player goes back to it, and the name is free again; a named player's game
// ends here, as nothing else can be played under his name.
bool reportDamagedSave(const char* name, const std::string& text) {
    if (!isNamedPlayerGame()) givePlayerNameBack(name);
    printTextAt(text, centredColumn(text), 5, Red);
    printRefusalEnd();
    terminalRefresh();
    waitForAnyKey();
    if (isNamedPlayerGame()) fatalQuit();
    return false;
}

// The running program's game, set aside while a game loaded from the title
// menu is put in force to be tried (trySavingAgain), and put back where that
// load is refused after all: a refused load changes nothing but the
// dungeon, which is left blank. Dropped without putBack, the loaded game
// stays and the one set aside is freed.
//
// The load's commit takes the fields of the player that belong to this run
// (commitSavedGameButFloors) from the player moved away here: a move leaves
// a scalar as it was, which is all that lets them through unchanged.
static_assert(std::is_scalar_v<decltype(Player::actedThisTurn)> && std::is_scalar_v<decltype(Player::iceBlockTargeted)> &&
              std::is_scalar_v<decltype(Player::keypadDigit)> && std::is_scalar_v<decltype(Player::dotKeyBound)> &&
              std::is_scalar_v<decltype(Player::greetingShown)>);
class GameSetAside {
public:
    GameSetAside()
        : sages_(std::move(sages)),
          player_(std::move(player)),
          monsters_(std::exchange(monsterList, nullptr)),
          saveName_(saveName) {
        std::move(std::begin(potionAppearances), std::end(potionAppearances), potions_);
        std::move(std::begin(wandAppearances), std::end(wandAppearances), wands_);
        std::move(std::begin(accessoryAppearances), std::end(accessoryAppearances), accessories_);
        std::move(std::begin(skills), std::end(skills), skills_);
    }
    ~GameSetAside() {
        if (putBack_) return;
        // Freed as the game frees a list, so that nothing of the monsters'
        // bookkeeping is left pointing into it.
        Monster* loaded = std::exchange(monsterList, monsters_);
        freeMonsterList();
        monsterList = loaded;
        rebuildMonsterIndex();
    }
    GameSetAside(const GameSetAside&) = delete;
    GameSetAside& operator=(const GameSetAside&) = delete;

    void putBack() {
        putBack_ = true;
        freeMonsterList();
        monsterList = monsters_;
        rebuildMonsterIndex();
        sages = std::move(sages_);
        player = std::move(player_);
        std::move(std::begin(potions_), std::end(potions_), potionAppearances);
        std::move(std::begin(wands_), std::end(wands_), wandAppearances);
        std::move(std::begin(accessories_), std::end(accessories_), accessoryAppearances);
        std::move(std::begin(skills_), std::end(skills_), skills);
        saveName = saveName_;
        blankDungeon();
    }

private:
    std::vector<cSage> sages_;
    Player player_;
    Monster* monsters_;
    std::string saveName_;
    Appearance potions_[PotionAppearanceCount];
    Appearance wands_[WandAppearanceCount];
    AccessoryAppearance accessories_[AccessoryAppearanceCount];
    Skill skills_[SkillCount];
    bool putBack_ = false;
};

// How far a packed save of the running game goes: replacing the save, or
// only written whole to its temporary file and flushed, which goes with it.
enum class SaveWrite { Replace, Trial };

// Packs the running game into its save a piece at a time, counting this
// save in Player::timesSaved while it is packed and for good only once it
// replaced the old one. True where it went through; else the failure's line
// and its errno value, the old save untouched.
bool packSave(SaveWrite how, std::string& failure, int& reason) {
    ++player.timesSaved;
    bool done = false;
    try {
        // As a need of the trial's packing that finds no memory.
        if (how == SaveWrite::Trial && std::exchange(trialMemoryFault, false)) onAllocationFailure();
        ReplacingFile file(saveFilePath(saveName));
        const bool written = writePackedSaveImage(
            [&file](const std::uint8_t* piece, std::size_t size) { return file.write(piece, size); });
        done = written && (how == SaveWrite::Replace ? file.commit() : file.flushWithoutRename());
        if (done && how == SaveWrite::Replace) {
            // The save now holds the game: the copy a title-menu load kept
            // of it is behind it.
            dropLoadedGameCopy();
            return true;
        }
        if (!done) {
            failure = file.failureText();
            reason = file.failureReason();
        }
    } catch (const std::bad_alloc&) {
        // Packing needs room a player's own limit on his memory may deny: the
        // save fails as on a full disk, and the file being written went with
        // the exception, the old save untouched.
        failure = ReplacingFile::outOfMemoryText(saveFilePath(saveName));
        reason = ENOMEM;
    }
    --player.timesSaved;
    return done;
}

// Writes the next save of the running game whole into its temporary file,
// as writeSave would, and removes it again: whether the game can be saved
// as far as the file size limit, the disk and a quota go. Empty when it
// can; else the failure's line, its errno value in reason.
std::string trySavingAgain(int& reason) {
    std::string failure;
    packSave(SaveWrite::Trial, failure, reason);
    return failure;
}

[[noreturn]] void refuseSave(const char* text, int x, int y, int exitX, int exitY) {
    printTextAt(text, x, y, Red);
    printTextAt("Press a key to exit.", exitX, exitY, Red);
    terminalRefresh();
    waitForAnyKey();
    fatalQuit();
}

}  // namespace

bool somethingAtPath(const char* path) { return !nothingThere(gameFileOpenError(path)); }

std::string saveFilePath(const std::string& name) { return name + ".shd"; }

void removeSaveFile(const std::string& name) { std::remove(saveFilePath(name).c_str()); }

void forgetSavedGame() {
    if (isNamedPlayerGame()) removeSaveFile(saveName);
    dropLoadedGameCopy();
}

bool writeSave() {
    // Without a name there is no file of this game to write.
    if (!usableName(saveName.c_str())) return false;
    saveFailure.clear();
    saveFailureErrno = 0;
    return packSave(SaveWrite::Replace, saveFailure, saveFailureErrno);
}

std::string saveFailureText() { return saveFailure; }

void noteSaveFailureGoingOn(const std::string& failure) {
    failureOwed = failure;
    // The save that failed is the last replacement that did, whichever road
    // wrote it.
    failureOwedReason = lastReplacementFailure();
}

bool saveFailureOwed() { return failureOwed.has_value(); }

void showSaveFailureGoingOn() {
    if (!failureOwed) return;
    const std::string failure = *std::exchange(failureOwed, std::nullopt);
    showSaveFailure(failure, failureOwedReason);
}

bool saveGameAndQuit() {
    if (!writeSave()) return false;
    blankScreenRow(19);
    printTextAt("Saved!", 0, 19, LightCyan);
    terminalRefresh();
    // A save that drew on the reserve was written all the same: the end
    // says where it is, besides the want of memory and its advice.
    if (memoryShortageRequest()) quitSavedForWantOfMemory();
    fatalQuit();
}

int saveAndQuitCommand(Player&) {
    appendWords("Do you want to save (and quit) the game? (y/n)");
    messageLog.flush(false);
    terminalRefresh();
    if (readYesOrNo(YesKeys::EitherCase, TypedAhead::Kept)) {
        blankScreenRow(19);
        printTextAt("Saving, please wait...", 0, 19, LightCyan);
        terminalRefresh();
        saveGameAndQuit();
        // Still here: nothing was lost, and the player decides what next.
        showSaveFailure(saveFailure, saveFailureErrno);
        return 0;
    }
    blankScreenRow(19);
    return 0;
}

bool promptLoadGame() {
    clearScreen();
    printTextAt("What is the name of the saved character?", 19, 5, White);
    printTextAt("(The relevant save file's name without .shd)", 17, 6, White);
    char name[MaxNameLength + 1] = "";
    // Esc goes back to the title menu; an empty line is a name like any
    // other, which no save has.
    if (readLine(32, 8, LightCyan, name, MaxNameLength, OnEscape::Leave) == LineEnd::Escaped) return false;
    clearScreen();
    printTextAt("Loading...", 30, 5, Cyan);
    terminalRefresh();
    if (!loadGame(name)) return false;
    clearScreen();
    dungeon[player.floorIndex].drawRemembered();
    return true;
}

bool loadGame(const char* name) {
    // A name that could lead out of the folder opens nothing.
    if (!usableName(name)) return reportMissingSave();
    // The title menu loads nothing of a name whose last load's copy is still
    // there (its game ended unseen): a second load would bury it.
    const bool copyLooked = !isNamedPlayerGame();
    // A name with no save is not claimed: a mistyped name leaves no lock
    // file behind.
    if (!somethingAtPath(saveFilePath(name).c_str()) &&
        !(copyLooked && somethingAtPath(loadedCopyPath(name).c_str()))) {
        return reportMissingSave();
    }
    // Another game playing this name may write its save at any moment: the
    // save is read only once the name is this game's.
    if (!claimPlayerName(name)) return reportNameInUse(name);
    if (copyLooked && somethingAtPath(loadedCopyPath(name).c_str())) {
        givePlayerNameBack(name);
        return reportKeptSave(loadedCopyRefusal(name, somethingAtPath(saveFilePath(name).c_str())));
    }
    if (!somethingAtPath(saveFilePath(name).c_str())) {
        givePlayerNameBack(name);
        return reportMissingSave();
    }
    // A game loaded from the title menu is the only copy of its save once
    // the load has taken the file away: it is loaded only with the reserve
    // held that lets it save whenever it must end (lifecycle/
    // memory_reserve.h).
    if (!takeMemoryReserve()) return refuseUnreadSave(name, ENOMEM);
    SavedGameButFloors game;
    ImageVerdict verdict = ImageVerdict::Damaged;
    int reason = 0;
    switch (parseSaveFile(saveFilePath(name), game, verdict, reason)) {
        // This game takes nothing from a name it could not load: gone since
        // it was looked for (another game loaded it), something there that
        // is no plain file (a link, a FIFO, a folder), or a file that cannot
        // be read. Nothing there is touched.
        case SaveRead::Missing:
            givePlayerNameBack(name);
            return reportMissingSave();
        case SaveRead::Unreadable: return refuseUnreadSave(name, reason);
        case SaveRead::Read: break;
    }
    // A load that had to draw on the reserve could not be saved again: it
    // is refused as any load that finds no memory, the save kept, and the
    // game goes on to the refusal instead of ending.
    if (memoryShortageRequest()) {
        blankDungeon();
        goOnAfterMemoryShortage();
        return refuseUnreadSave(name, ENOMEM);
    }
    switch (verdict) {
        case ImageVerdict::Loaded: break;
        case ImageVerdict::WrongVersion:
            refuseSave("The save file's version and the game's version don't match", 10, 5, 25, 6);
        case ImageVerdict::Damaged: return reportDamagedSave(name, "The saved game's data is damaged!");
        case ImageVerdict::MonstersDamaged: return reportDamagedSave(name, MonsterBlockDamagedText);
        // No room for the monsters: the game says so in its own words and
        // ends, the save as it was.
        case ImageVerdict::OutOfMemory: refuseSave(MonsterMemoryText, 21, 5, 25, 6);
    }
    GameSetAside runningGame;
    commitSavedGameButFloors(game);
    saveName = name;
    // Outside the named-player mode a save is resumed once: it goes aside,
    // out of every load's reach, and only where the game can be written
    // again; until a save of the game replaces it, it is what an end whose
    // save fails puts back.
    if (!isNamedPlayerGame()) {
        int reason = 0;
        const std::string failure = trySavingAgain(reason);
        if (memoryShortageRequest()) {
            runningGame.putBack();
            goOnAfterMemoryShortage();
            return refuseUnreadSave(name, ENOMEM);
        }
        if (!failure.empty()) {
            runningGame.putBack();
            givePlayerNameBack(name);
            return reportKeptSave({failure, saveFailureAdvice(saveFilePath(name), reason),
                                   "The game could not be saved again, so it is not loaded."});
        }
        int asideReason = 0;
        if (!setLoadedGameAside(saveName, asideReason)) {
            runningGame.putBack();
            givePlayerNameBack(name);
            return reportKeptSave({fileFailureText("rename", sharedFileShownPath(saveFilePath(name)), asideReason),
                                   "The game could not be set aside, so it is not loaded."});
        }
    }
    player.applyTrainingToSkills(1);
    // From here on a terminate request or a hang-up saves it again, also at
    // the waits before its first command.
    gameUnderWay = true;
    return true;
}

void injectLoadMemoryFault(bool drawsOnTheReserve) {
    loadMemoryFault = true;
    loadFaultDrawsOnReserve = drawsOnTheReserve;
}

void resetSaveGameForTests() {
    loadMemoryFault = false;
    loadFaultDrawsOnReserve = false;
    saveFailure.clear();
    failureOwed.reset();
    dropLoadedGameCopy();
}

void quitWithoutSavingCommand(Player&) {
    blankMessageRows();
    printTextAt("Do you really want to quit without saving? (Y/n)", 0, 20, LightCyan);
    terminalRefresh();
    if (readYesOrNo(YesKeys::CapitalOnly, TypedAhead::Kept)) {
        forgetSavedGame();
        fatalQuit();
    }
    blankScreenRow(20);
}

void injectTrialMemoryFault(bool on) { trialMemoryFault = on; }

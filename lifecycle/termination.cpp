#include "lifecycle/termination.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/startup.h"
#include "lifecycle/character_name.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/loaded_game_copy.h"
#include "lifecycle/memory_reserve.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_failure_advice.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "lifecycle/signal_answers.h"

volatile std::sig_atomic_t terminateRequested = 0;
bool gameUnderWay = false;

namespace {

// Whether the request came of a signal or a hang-up, which a want of memory
// the game goes on past does not take back.
volatile std::sig_atomic_t terminateSignalled = 0;

int openWholeActions = 0;
// The packed save of the game as it stood when the outermost whole action
// began, the bytes writeSave would have written then; empty when none is
// under way or there was nothing to save then.
std::vector<std::uint8_t> imageBeforeAction;
// How the ending under way is finished; null while none is shown.
void (*finishEnding)() = nullptr;
// Whether the ending's post-mortem was tried, and why it failed (empty when
// it did not).
bool endingPostMortemTried = false;
std::string endingPostMortemFailure;
// Acknowledgement reads open.
int acknowledgementReads = 0;
// Whether the player's energy already holds the next tick's gain.
bool playerTurnsOver = false;

// Whether the player's command is being carried out.
bool playerCommandUnderWay = false;
// Step-on passes open: the player's command has made its move and the cell
// he entered acts on him.
int stepOnPasses = 0;

// While it lives the player reads as a save should hold him. After his turns
// of a tick, or with the command under way taken as done, his energy is one
// action's cost lower, as a save at the command prompt would hold it (the
// load gives that action back; a save may hold a negative energy). A command
// taken as done has its turn counted too. The one thing of that turn such a
// save leaves out is the regeneration after the command: it draws random
// numbers and may print, and the random stream is not saved anyway.
class PlayerAsSaved {
public:
    explicit PlayerAsSaved(bool commandDone) : keptEnergy(player.energy), keptTurns(player.turnCount) {
        if (commandDone) player.countTurn();
        if (!playerTurnsOver && !commandDone) return;
        const std::int64_t lowered = std::int64_t{player.energy} - player.actionCost;
        player.energy = static_cast<std::int32_t>(std::clamp<std::int64_t>(lowered, INT32_MIN, INT32_MAX));
    }
    ~PlayerAsSaved() {
        player.energy = keptEnergy;
        player.turnCount = keptTurns;
    }
    PlayerAsSaved(const PlayerAsSaved&) = delete;
    PlayerAsSaved& operator=(const PlayerAsSaved&) = delete;

private:
    std::int32_t keptEnergy;
    std::int32_t keptTurns;
};

// While it lives the save being built counts itself among the saves.
class SaveCounted {
public:
    SaveCounted() { ++player.timesSaved; }
    ~SaveCounted() { --player.timesSaved; }
    SaveCounted(const SaveCounted&) = delete;
    SaveCounted& operator=(const SaveCounted&) = delete;
};

// The packed save writeSave would write now, the command under way taken as
// done or not.
std::vector<std::uint8_t> buildImage(bool commandDone) {
    // Only what writeSave would write can be kept.
    if (!gameUnderWay || !usableName(saveName.c_str())) return {};
    const PlayerAsSaved asSaved(commandDone);
    // The image counts itself among the saves, as writeSave's does, and
    // a packing that fails leaves the count as it was.
    const SaveCounted counted;
    return buildPackedSaveImage();
}

// As writeSave, with a packed save kept from another moment; why it failed
// goes into failure.
bool writeKeptImage(const std::vector<std::uint8_t>& packed, std::string& failure) {
    if (!replaceFile(saveFilePath(saveName), packed.data(), packed.size(), &failure)) return false;
    dropLoadedGameCopy();
    return true;
}

// The line, and after it which limit on memory to raise where the player
// set one lower than the game needs.
std::string withMemoryLimitAdvice(const std::string& line) {
    const char* advice = memoryLimitAdvice();
    if (advice[0] == '\0') return line;
    return line + (line.ends_with('.') ? " " : ". ") + advice;
}

// What a save made for want of memory comes to: saved, the program ends
// saying so and where; not saved, the game goes on, the failure shown at
// the next command, and the reserve is taken again where there is room.
void quitIfSavedForMemory(bool saved, const std::string& failure) {
    if (saved) quitSavedForWantOfMemory();
    noteSaveFailureGoingOn(failure);
    goOnAfterMemoryShortage();
}

// Where a save failed at an end, what is left on disk of a game that had no
// copy of its load to put back (lifecycle/loaded_game_copy.h, which says its
// own words): the save written last, if any.
std::string lastSaveLeftWords(const std::string& line) {
    if (loadedGameCopyPending() || !somethingAtPath(saveFilePath(saveName).c_str())) return line;
    return line + "\n" + sharedFileShownPath(saveFilePath(saveName)) + " keeps the game as it was saved last.";
}

// The end of a request once the game has tried to save: a terminate signal
// or a hang-up ends the program whatever came of the save, saying why where
// the save failed (on the terminal, where one is left to read it). A want of
// memory ends it only once the game is saved, saying so; a save it could not
// write is no reason to lose the game in memory, which goes on, the failure
// shown at the next command.
void endAfterSave(bool saved, const std::string& failure) {
    if (!saved && terminateSignalled) {
        // A shortage whose save failed went on; a signal's save that fails
        // before its failure was shown still ends saying so.
        const bool forMemory = memoryShortageRequest() || saveFailureOwed();
        // What would let the save through follows its failure; a want of
        // memory's own advice is named once.
        const int reason = lastReplacementFailure();
        const std::string advice = saveFailureAdvice(saveFilePath(saveName), reason);
        if (forMemory) {
            const std::string line = std::string(std::strerror(ENOMEM)) + ". Saving failed: " + failure;
            quitSaying(
                lastSaveLeftWords(withMemoryLimitAdvice(reason == ENOMEM ? line : withAdvice(line, advice))).c_str());
        }
        quitSaying(lastSaveLeftWords(failure.empty() ? "Saving failed." : withAdvice("Saving failed: " + failure, advice))
                       .c_str());
    }
    if (!memoryShortageRequest()) fatalQuit();
    quitIfSavedForMemory(saved, failure);
}

// Whether the next whole action finds no memory for its image (the tests'
// injectWholeActionMemoryFault).
bool wholeActionMemoryFault = false;

// A whole action found no memory to keep the game from before it. It has
// not begun, so the game as it stands is the one to keep: saved as a
// terminate request saves it between actions (writeSave packs a stretch at
// a time and needs far less room than the image), and the program ends
// saying so. A save that fails leaves the action unbegun and the game going
// on, the failure shown as a requested save shows it. A dead character is
// not saved, as on that road.
void saveBeforeActionOrGoOn(bool commandDone) {
    if (player.hitPoints < 1) {
        forgetSavedGame();
        quitSaying(wantOfMemoryText());
    }
    bool saved = false;
    {
        const PlayerAsSaved asSaved(commandDone);
        saved = writeSave();
    }
    quitIfSavedForMemory(saved, saveFailureText());
}

}  // namespace

std::vector<std::uint8_t> buildImageAsSaved() { return buildImage(false); }

void quitSavedForWantOfMemory() {
    quitSaying(withMemoryLimitAdvice(std::string(std::strerror(ENOMEM)) + ". The game is saved in " +
                                     sharedFileShownPath(saveFilePath(saveName)) + ".")
                   .c_str());
}

bool WholeActionScope::begun() const { return !notBegun; }

WholeActionScope::WholeActionScope(WholeAction action) {
    if (openWholeActions++ != 0) return;
    // An ending is finished, never saved: its screens keep no image, which
    // would only take memory the ending may not have.
    if (finishEnding) return;
    // What his own command brought about (a death by his blow, the cell he
    // stepped on) is saved with that command done: the load lets him on to
    // his next action, neither giving the command back nor taking its turn.
    const bool cameOfCommand = action == WholeAction::MonsterDeath || stepOnPasses > 0;
    const bool commandDone = cameOfCommand && playerCommandUnderWay;
    try {
        if (std::exchange(wholeActionMemoryFault, false)) throw std::bad_alloc();
        imageBeforeAction = buildImage(commandDone);
    } catch (const std::bad_alloc&) {
        // The action does not begin: its scope is not counted as open.
        --openWholeActions;
        if (!gameUnderWay) throw;
        saveBeforeActionOrGoOn(commandDone);
        notBegun = true;
    }
}

void injectWholeActionMemoryFault() { wholeActionMemoryFault = true; }

WholeActionScope::~WholeActionScope() {
    if (notBegun || --openWholeActions != 0) return;
    std::vector<std::uint8_t>().swap(imageBeforeAction);
}

EndingScope::EndingScope(void (*finish)()) {
    finishEnding = finish;
    endingPostMortemTried = false;
}

EndingScope::~EndingScope() { finishEnding = nullptr; }

std::string writeEndingPostMortem(const char* deathText, int victory) {
    if (endingPostMortemTried) return endingPostMortemFailure;
    endingPostMortemTried = true;
    try {
        endingPostMortemFailure = writePostMortem(deathText, victory);
    } catch (const std::bad_alloc&) {
        // Its text found no memory, before any file was made.
        std::string path;
        int firstRun = -1;
        buildPostMortemPath(path, firstRun);
        endingPostMortemFailure = fileFailureText("write", path, ENOMEM);
    }
    return endingPostMortemFailure;
}

void quitEndingWithoutMemory(const std::string& postMortemFailure) {
    quitSaying(postMortemFailure.empty() ? wantOfMemoryText() : postMortemFailure.c_str());
}

void notePlayerTurnsOver(bool over) { playerTurnsOver = over; }

PlayerCommandScope::PlayerCommandScope() { playerCommandUnderWay = true; }

PlayerCommandScope::~PlayerCommandScope() { playerCommandUnderWay = false; }

StepOnScope::StepOnScope() { ++stepOnPasses; }

StepOnScope::~StepOnScope() { --stepOnPasses; }

bool waitsPressOn() {
    if (!terminateRequested || !gameUnderWay) return false;
    // An ending's words reach the message history whole, as the post-mortem
    // shows it; its first wait that decides something finishes it.
    if (finishEnding) return true;
    // At death's door the death check comes first, and a comeback is carried
    // through to the end of the tick as pressing on would.
    return openWholeActions == 0 || player.hitPoints < 1;
}

AcknowledgementRead::AcknowledgementRead() { ++acknowledgementReads; }

AcknowledgementRead::~AcknowledgementRead() { --acknowledgementReads; }

void onTerminateSignal(int) {
    terminateSignalled = 1;
    terminateRequested = 1;
}

void requestTerminateForMemory() { terminateRequested = 1; }

void dropShortageTerminateRequest() { terminateRequested = terminateSignalled; }

void answerEverySignal() {
    // Closing the terminal window hangs up: handled like a terminate request
    // instead of killing the game outright, as is every signal that would
    // end it and is no crash of the game's own (lifecycle/signal_answers.h).
    installSignalAnswers(onTerminateSignal);
}

void actOnTerminateRequest() {
    if (!terminateRequested) return;
    if (acknowledgementReads > 0 && waitsPressOn()) return;
    // Before a game is under way there is nothing to save; fatalQuit says
    // why where the memory ran short.
    if (!gameUnderWay) fatalQuit();
    if (finishEnding) {
        finishEnding();
        fatalQuit();  // a finish that came back still ends the program
    }
    // Nobody may be there to read a message: the old save stays whole if
    // this one fails. A fall inside a whole action takes the game back to
    // before it, as any other wait of the action does.
    std::string failure;
    if (!imageBeforeAction.empty()) {
        const bool saved = writeKeptImage(imageBeforeAction, failure);
        endAfterSave(saved, failure);
        return;
    }
    if (player.hitPoints < 1) {
        // A dead character is put back by no file: a named player's save
        // goes, and so does a title-menu load's copy.
        forgetSavedGame();
        fatalQuit();
    }
    bool saved = false;
    {
        const PlayerAsSaved asSaved(false);
        saved = writeSave();
    }
    endAfterSave(saved, saveFailureText());
}

void actOnFailedKeyRead(int failedReadsInRow) {
    if (failedReadsInRow >= HangUpReadFailures) onTerminateSignal(SIGHUP);
    actOnTerminateRequest();
}

void resetTerminationForTests() {
    terminateRequested = 0;
    terminateSignalled = 0;
    gameUnderWay = false;
    openWholeActions = 0;
    std::vector<std::uint8_t>().swap(imageBeforeAction);
    finishEnding = nullptr;
    endingPostMortemTried = false;
    endingPostMortemFailure.clear();
    acknowledgementReads = 0;
    playerTurnsOver = false;
    playerCommandUnderWay = false;
    stepOnPasses = 0;
    wholeActionMemoryFault = false;
    dropMemoryReserve();
    restoreSignalDispositionsForTests();
}

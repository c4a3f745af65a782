#include "lifecycle/termination.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/startup.h"
#include "lifecycle/character_name.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"

volatile std::sig_atomic_t terminateRequested = 0;
bool gameUnderWay = false;

namespace {

int openWholeActions = 0;
// The packed save of the game as it stood when the outermost whole action
// began, the bytes writeSave would have written then; empty when none is
// under way or there was nothing to save then.
std::vector<std::uint8_t> imageBeforeAction;
// The packed save of a fallen character as he stands up again, while his
// comeback is shown; empty otherwise.
std::vector<std::uint8_t> keptComebackImage;
// How the ending under way is finished; null while none is shown.
void (*finishEnding)() = nullptr;
// Acknowledgement reads open.
int acknowledgementReads = 0;
// Whether the player's energy already holds the next tick's gain.
bool playerTurnsOver = false;

// While it lives the player's energy reads as a save at the command prompt
// would hold it: after his turns of a tick, one action's cost lower (the
// load gives that action back). A save may hold a negative energy.
class EnergyAsAtPrompt {
public:
    EnergyAsAtPrompt() : kept(player.energy) {
        if (!playerTurnsOver) return;
        const std::int64_t lowered = std::int64_t{player.energy} - player.actionCost;
        player.energy = static_cast<std::int32_t>(std::clamp<std::int64_t>(lowered, INT32_MIN, INT32_MAX));
    }
    ~EnergyAsAtPrompt() { player.energy = kept; }
    EnergyAsAtPrompt(const EnergyAsAtPrompt&) = delete;
    EnergyAsAtPrompt& operator=(const EnergyAsAtPrompt&) = delete;

private:
    std::int32_t kept;
};

// As writeSave, with a packed save kept from another moment.
void writeKeptImage(const std::vector<std::uint8_t>& packed) {
    replaceFile(saveFilePath(saveName), packed.data(), packed.size());
}

}  // namespace

std::vector<std::uint8_t> buildImageAsSaved() {
    // Only what writeSave would write can be kept.
    if (!gameUnderWay || !usableName(saveName.c_str())) return {};
    const EnergyAsAtPrompt energy;
    // The image counts itself among the saves, as writeSave's does.
    ++player.timesSaved;
    std::vector<std::uint8_t> packed = buildPackedSaveImage();
    --player.timesSaved;
    return packed;
}

WholeActionScope::WholeActionScope() {
    if (openWholeActions++ != 0) return;
    imageBeforeAction = buildImageAsSaved();
}

WholeActionScope::~WholeActionScope() {
    if (--openWholeActions != 0) return;
    std::vector<std::uint8_t>().swap(imageBeforeAction);
}

ComebackScope::ComebackScope(std::vector<std::uint8_t> imageAfter) { keptComebackImage = std::move(imageAfter); }

ComebackScope::~ComebackScope() { std::vector<std::uint8_t>().swap(keptComebackImage); }

EndingScope::EndingScope(void (*finish)()) { finishEnding = finish; }

EndingScope::~EndingScope() { finishEnding = nullptr; }

void notePlayerTurnsOver(bool over) { playerTurnsOver = over; }

bool waitsPressOn() {
    if (!terminateRequested || !gameUnderWay || finishEnding) return false;
    // The comeback's own waits save him standing.
    if (!keptComebackImage.empty()) return false;
    return openWholeActions == 0 || player.hitPoints < 1;
}

AcknowledgementRead::AcknowledgementRead() { ++acknowledgementReads; }

AcknowledgementRead::~AcknowledgementRead() { --acknowledgementReads; }

void onTerminateSignal(int) { terminateRequested = 1; }

void installTerminateHandler() {
    struct sigaction action {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting key read returns at once
    sigaction(SIGTERM, &action, nullptr);
    // Closing the terminal window hangs up: handled like a terminate request
    // instead of killing the game outright.
    sigaction(SIGHUP, &action, nullptr);
}

void actOnTerminateRequest() {
    if (!terminateRequested) return;
    if (acknowledgementReads > 0 && waitsPressOn()) return;
    if (!gameUnderWay) fatalQuit();
    if (finishEnding) {
        finishEnding();
        fatalQuit();  // a finish that came back still ends the program
    }
    if (player.hitPoints < 1 && !keptComebackImage.empty()) {
        writeKeptImage(keptComebackImage);
        fatalQuit();
    }
    // Nobody may be there to read a message: the old save stays whole if
    // this one fails. A fall inside a whole action takes the game back to
    // before it, as any other wait of the action does.
    if (!imageBeforeAction.empty()) {
        writeKeptImage(imageBeforeAction);
        fatalQuit();
    }
    if (player.hitPoints < 1) {
        // Only a named player's save outlives its loading; in the other mode
        // a file of that name belongs to another game.
        if (namedPlayerMode()) removeSaveFile(saveName);
        fatalQuit();
    }
    const EnergyAsAtPrompt energy;
    writeSave();
    fatalQuit();
}

void actOnFailedKeyRead(int failedReadsInRow) {
    if (failedReadsInRow >= HangUpReadFailures) terminateRequested = 1;
    actOnTerminateRequest();
}

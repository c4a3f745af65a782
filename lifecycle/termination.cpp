#include "lifecycle/termination.h"

#include "core/globals.h"
#include "core/startup.h"
#include "lifecycle/save_game.h"

volatile std::sig_atomic_t terminateRequested = 0;
bool gameUnderWay = false;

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
    if (!gameUnderWay) fatalQuit();
    if (player.hitPoints < 1) {
        // Only a named player's save outlives its loading; in the other mode
        // a file of that name belongs to another game.
        if (namedPlayerMode()) removeSaveFile(saveName);
        fatalQuit();
    }
    // Nobody may be there to read a message: the old save stays whole if
    // this one fails.
    writeSave();
    fatalQuit();
}

void actOnFailedKeyRead(int failedReadsInRow) {
    if (failedReadsInRow >= HangUpReadFailures) terminateRequested = 1;
    actOnTerminateRequest();
}

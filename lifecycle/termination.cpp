#include "lifecycle/termination.h"

#include "core/globals.h"
#include "core/startup.h"
#include "lifecycle/save_game.h"

volatile std::sig_atomic_t terminateRequested = 0;

void onTerminateSignal(int) { terminateRequested = 1; }

void installTerminateHandler() {
    struct sigaction action {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting key read returns at once
    sigaction(SIGTERM, &action, nullptr);
}

void actOnTerminateRequest() {
    if (!terminateRequested) return;
    if (player.hitPoints < 1) {
        removeSaveFile(player.name);
        fatalQuit();
    }
    saveGameAndQuit();
}

#include "core/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/output.h"
#include "lifecycle/hall_of_fame.h"

namespace {

bool argIs(std::size_t index, const char* text) {
    return index < programArgs.size() && std::strcmp(programArgs[index], text) == 0;
}

void writeStdout(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void refuseColourlessTerminal() {
    const char* dashes = "---------------------------------------------------------------------------";
    writeStdout(dashes);
    writeStdout("\n");
    writeStdout("Your terminal program doesn't support the minimum requirement of 16 colors!\n");
    writeStdout("                             Press a key to exit                           \n");
    writeStdout(dashes);
    terminalReadKey();
    fatalQuit();
}

void refuseSmallTerminal() {
    printTextAt("Your terminal is too small. Please resize it to 80x25 or larger.", 6, 2, Red);
    printTextAt("You'll have to restart the game after that.", 16, 3, Red);
    printTextAt("Press a key to exit.", 28, 5, Red);
    terminalRefresh();
    terminalReadKey();
    fatalQuit();
}

}  // namespace

int recordGameStartTime() {
    gameStartTime = static_cast<std::int32_t>(std::time(nullptr));
    return gameStartTime;
}

void fatalQuit() {
    if (monsterList) freeMonsterList();
    terminalEnd();
    std::exit(1);
}

void takeProgramArgs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) programArgs.push_back(argv[i]);
    if (programArgs.empty()) programArgs.push_back("Noargs");
}

void initGame() {
    writeStdout("...");
    dataVersion = 105;
    mainWindow = terminalStart();
    terminalSetCursor(accessibilityFileExists() ? 1 : 0);
    if (!terminalHasColours()) refuseColourlessTerminal();
    terminalStartColours();
    initColourPairs();
    if (argIs(0, "-scores")) {
        loadHallOfFame(hallOfFame);
        showHallOfFame(hallOfFame);
    }
    printTextAt("Initializing game, please wait... ", 20, 10, White);
    terminalNoEcho();
    terminalKeypad(true);
    if (terminalColumns() < 80 || terminalLines() < 25) refuseSmallTerminal();
    std::signal(SIGINT, SIG_IGN);
    terminalRefresh();
}

int runGame(int argc, char** argv) {
    takeProgramArgs(argc, argv);
    if (argIs(0, "-name") && programArgs.size() == 1) {
        writeStdout("Provide a name too.");
        return -1;
    }
    initGame();
    // The rest of the game (data files, the map and the tick loop) is not
    // here yet: start-up ends after the terminal checks.
    fatalQuit();
}

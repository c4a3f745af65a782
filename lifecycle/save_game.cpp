#include "lifecycle/save_game.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/globals.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"

namespace {
bool namedPlayerMode() { return !programArgs.empty() && std::strcmp(programArgs[0], "-name") == 0; }
}  // namespace

bool fileExists(const char* path) {
    std::ifstream file(path);
    bool opened = file.is_open();
    file.close();
    return opened;
}

void removeSaveFile(const char* name) {
    std::string path = std::string(name) + ".shd";
    std::remove(path.c_str());
}

// Saved games are not written yet: there is never one to load.
bool loadGame(const char*) { return false; }

// Until games can be saved, saving ends the program like quitting.
void saveGameAndQuit() { fatalQuit(); }

int saveAndQuitCommand(Player&) { return 0; }

void quitWithoutSavingCommand(Player& p) {
    for (int row = 19; row <= 21; ++row) printTextAt(messageLog.blankLine, 0, row, 0);
    printTextAt("Do you really want to quit without saving? (Y/n)", 0, 20, LightCyan);
    terminalRefresh();
    for (;;) {
        int key = readKey();
        if (key == 'n' || key == 'N') {
            printTextAt(messageLog.blankLine, 0, 20, 0);
            return;
        }
        if (key == 'Y') {
            if (namedPlayerMode()) removeSaveFile(p.name);
            fatalQuit();
        }
    }
}

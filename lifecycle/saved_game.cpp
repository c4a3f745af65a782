// Stand-in until saving exists: the save file is "<name>.shd".
#include "lifecycle/saved_game.h"

#include <cstdio>
#include <string>

#include "core/stand_in_trace.h"

void deleteSavedGame(const char* name) {
    standInCalls().push_back("deleteSavedGame");
    std::remove((std::string(name) + ".shd").c_str());
}

#include "lifecycle/post_mortem.h"

#include <sys/stat.h>

#include <cstring>

#include "core/globals.h"
#include "core/stand_in_trace.h"

void buildPostMortemPath(std::string& path, int& firstRun) {
    const bool named = !programArgs.empty() && std::strcmp(programArgs[0], "-name") == 0;
    firstRun = -1;
    if (named) {
        path = std::string("Data/") + player.name + "/" + player.name + "'s post-mortem.txt";
        return;
    }
    if (mkdir("Mortems", 0777) == 0) firstRun = 0;
    path = std::string("Mortems/") + player.name + "'s post-mortem.txt";
}

// Stand-in until the post-mortem file is written.
void writePostMortem(const char* deathText, int) {
    standInCalls().push_back(std::string("writePostMortem: ") + deathText);
}

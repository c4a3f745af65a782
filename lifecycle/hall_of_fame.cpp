#include "lifecycle/hall_of_fame.h"

#include <cstring>

#include "core/globals.h"
#include "core/startup.h"

// Until the scores file is read and shown for real, the table stays empty
// and the "-scores" mode simply ends.
void loadHallOfFame(ScoreEntry*) {}

void showHallOfFame(ScoreEntry*) {
    if (!programArgs.empty() && std::strcmp(programArgs[0], "-scores") == 0) fatalQuit();
}

// Stand-ins until the hall of fame is kept: no game enters it, nothing is
// written.
#include "lifecycle/hall_of_fame_entry.h"

#include "core/stand_in_trace.h"

bool enterHallOfFame(ScoreEntry*, const char*) {
    standInCalls().push_back("enterHallOfFame");
    return false;
}

void saveHallOfFame() { standInCalls().push_back("saveHallOfFame"); }

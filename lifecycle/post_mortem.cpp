// Stand-in until the post-mortem file is written.
#include "lifecycle/post_mortem.h"

#include "core/stand_in_trace.h"

void writePostMortem(const char* deathText, int) {
    standInCalls().push_back(std::string("writePostMortem: ") + deathText);
}

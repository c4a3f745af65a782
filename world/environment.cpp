#include "world/environment.h"

// Nothing happens with the passing of time yet.
void applyEndOfTurnEnvironment(MessageLog&) {}

#include "world/step_on.h"

// Stepping onto a cell has no effects yet.
void onPlayerEnteredCell(MessageLog&) {}

#include "lifecycle/help.h"

// The help screen comes with the title menu.
void helpCommand(Player&) {}

#include "lifecycle/victory.h"

#include "core/startup.h"

// Until the ending screens exist, climbing out after the last demon simply
// ends the program.
void showEnding() { fatalQuit(); }

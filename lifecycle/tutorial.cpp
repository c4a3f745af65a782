#include "lifecycle/tutorial.h"

// The tutorial pages come with the title menu.
void showTutorial(bool) {}

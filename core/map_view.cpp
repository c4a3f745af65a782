#include "core/map_view.h"

// Stand-ins until the map drawing exists: nothing is drawn yet.
void drawRememberedFloor(int) {}
void refreshGameScreen() {}

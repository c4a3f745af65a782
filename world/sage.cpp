/*
 * Finds and draws sages from one shared list that mixes floors, so a lookup must match the floor
 * as well.
 */
#include "world/sage.h"

#include "core/globals.h"

bool isSageAt(int dx, int dy, int x, int y, int floor) {
    for (const cSage& sage : sages) {
        if (sage.x == x + dx && sage.y == y + dy && sage.floor == floor) return true;
    }
    return false;
}

bool isSageAtPlayerOffset(int dx, int dy) { return isSageAt(dx, dy, player.x, player.y, player.floorIndex); }

void drawSages() {
    for (cSage& sage : sages) sage.draw();
}

#include "world/chat.h"

#include "core/globals.h"
#include "world/sage.h"

int Player::chatWithAdjacentNpc() {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int cellX = x + dx;
            const int cellY = y + dy;
            if (!onMap(cellX, cellY)) continue;
            // A deep smith is a map cell of his own glyph.
            if (dungeon[floorIndex].at(cellX, cellY).glyph == '@') {
                return openSmithMenu();
            }
            if (isSageAt(dx, dy, x, y, floorIndex)) return openSageMenu() != 0 ? 1 : 0;
        }
    }
    return 0;
}

#pragma once
// Walking the square of the player's sight, shared by the events and the
// end-of-turn pass.

#include "core/globals.h"

// Calls fn(x, y, cell) for every visible cell of the square of half-width
// Player::sightRadius around the player, dx outer and dy inner; cells off
// the map are skipped.
template <typename Fn>
void forVisibleSightCells(Fn fn) {
    const int r = player.sightRadius;
    Floor& floor = dungeon[player.floorIndex];
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            const int x = player.x + dx;
            const int y = player.y + dy;
            if (!onMap(x, y) || !floor.at(x, y).visible) continue;
            fn(x, y, floor.at(x, y));
        }
    }
}

// Whether a worn armour piece, the main weapon or the second weapon has the
// prefix kind.
bool wearsOrWieldsPrefix(int prefixKind);

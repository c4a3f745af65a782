#pragma once
// Scripted answers that keep the chance happenings of a step and of the
// end-of-turn pass from firing, for tests of something else.

#include <vector>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/floor_layout.h"
#include "items/equipment.h"

// One non-zero answer for every draw of the step's events on (x, y) of the
// player's floor, for a player without an unstable item.
inline std::vector<int> quietStepEvents(int x, int y) {
    const int f = player.floorIndex;
    const Floor& floor = dungeon[f];
    const Cell& cell = floor.at(x, y);
    const int walls = floor.at(0, 0).colour;
    int draws = 0;
    if (floor.layout != LayoutPremade && floor.layout != LayoutGrownRooms && f % 7 != 6 && cell.glyph != ':' &&
        cell.glyph != '?')
        ++draws;  // the ambush
    ++draws;      // the cold
    if (!ringHas(AccessorySureFooting) && cell.colour == 11) ++draws;
    if (walls == 15 && floor.kind != KindHard) {
        if (floor.kind == KindSlushy) ++draws;
        if (cell.colour == 15) ++draws;
    }
    draws += 7;  // stalactite, earthquake (two), winds, prayer, avalanche
    return std::vector<int>(static_cast<std::size_t>(draws), 1);
}

// The same for the end-of-turn pass with clear weather, no camp burning on
// the player's cell, no slush and no domination ring.
inline std::vector<int> quietEndOfTurn() {
    const Floor& floor = dungeon[player.floorIndex];
    const char here = floor.at(player.x, player.y).glyph;
    int draws = 1;  // the weather's start
    if (floor.layout != LayoutPremade && here != ':' && here != '?' && floor.kind != KindDull) ++draws;
    return std::vector<int>(static_cast<std::size_t>(draws), 1);
}

inline std::vector<int> joined(std::vector<int> first, const std::vector<int>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

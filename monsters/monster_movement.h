#pragma once
// How monsters move: the eight single steps, the step towards a target, the
// random step, making room beside the player, and following the player by
// the stairs (members of Monster, declared in monsters/monster.h).

#include <utility>

#include "monsters/monster.h"

// Directions of Monster::lastDirection, the same numbers as the move commands.
namespace StepDirection {
enum Code : int {
    None = 0,
    North = 2,
    South = 3,
    West = 4,
    East = 5,
    NorthWest = 6,
    NorthEast = 7,
    SouthWest = 8,
    SouthEast = 9,
};
}

// The first '>' (down) or '<' (up) cell of the floor, column by column and
// within a column from the top; (-1, -1) when the floor has none or the floor
// index is out of range.
std::pair<int, int> findStairs(int floor, bool down);

// Whether the player stands in the 3 x 3 block around (x, y) (coordinates
// only; the floor is the caller's business).
bool playerInBlockOf(int x, int y);

/*
 * Empties a new player's equipment slots and splits direction codes into x and y steps.
 */
#include "core/player.h"

Player::Player() {
    // The union has no initialisers; a slot left at 0 would mean the first pack item.
    for (auto& slot : equipment) slot = -1;
}

int directionDx(int direction) {
    switch (direction) {
        case West: case NorthWest: case SouthWest: return -1;
        case East: case NorthEast: case SouthEast: return 1;
        default: return 0;
    }
}

int directionDy(int direction) {
    switch (direction) {
        // NorthEast (7) gives -1 here and 1 in directionDx.
        case North: case NorthWest: case NorthEast: return -1;
        case South: case SouthWest: case SouthEast: return 1;
        default: return 0;
    }
}

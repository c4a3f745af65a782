#pragma once
// The rooms-and-corridors builder: a central room and many branches, each a
// straight corridor grown from a wall beside open floor and ended by a room.
// Its operations are members of Floor (core/floor.h).

#include "core/floor.h"

// The final iceblock pass: the 1st, 3rd, ... 39th marked corridor cells with
// exactly six walls around them become iceblocks, 20 at most.
void placeCorridorIceblocks(Floor& floor);

#pragma once
// The values of Floor::layout: which builder made a floor.

enum FloorLayout : int {
    LayoutDemon = 0,
    LayoutRegion = 1,
    LayoutRoomsAndCorridors = 2,
    LayoutCave = 3,
    LayoutGrownRooms = 4,
    LayoutPremade = 5,
};

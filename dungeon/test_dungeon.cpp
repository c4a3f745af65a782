/*
 * Fills the global dungeon with simple floors of three rooms joined by two corridors.
 * generateDungeon walks the floor indices and hands them to buildFloor, which resets the floor,
 * carves it, and then adds stairs, items and monsters on the open ground. The random shifts come
 * from the shared rng, so a layout depends on the draws made before it.
 */
#include "dungeon/test_dungeon.h"

#include "core/globals.h"
#include "core/output.h"
#include "monsters/spawning.h"

namespace {

// Both edges belong to the room, and the centre rounds down: columns 3 to 20 give centre column
// 11.
struct Room {
    int left, top, right, bottom;
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
};

void carve(Floor& floor, int x, int y) {
    // Cells on the map's outer edge are skipped silently, so carving cannot open the border.
    if (x > 0 && x < MapWidth - 1 && y > 0 && y < MapHeight - 1) {
        floor.at(x, y).glyph = '.';
        floor.at(x, y).colour = LightGrey;
    }
}

void carveRoom(Floor& floor, const Room& room) {
    for (int x = room.left; x <= room.right; ++x)
        for (int y = room.top; y <= room.bottom; ++y) carve(floor, x, y);
}

// An L-shaped corridor: along the row of a, then along the column of b.
void carveCorridor(Floor& floor, const Room& a, const Room& b) {
    int y = a.centreY();
    int step = a.centreX() <= b.centreX() ? 1 : -1;
    for (int x = a.centreX(); x != b.centreX(); x += step) carve(floor, x, y);
    int x = b.centreX();
    int stepY = y <= b.centreY() ? 1 : -1;
    // The first loop stops short of b's column; this one starts at that corner and runs through
    // b's centre row. From centre (11, 4) to (38, 11) it carves columns 11 to 37 on row 4, then
    // rows 4 to 11 in column 38.
    for (; y != b.centreY() + stepY; y += stepY) carve(floor, x, y);
}

void place(Floor& floor, int x, int y, char glyph, std::uint16_t colour) {
    floor.at(x, y).glyph = glyph;
    floor.at(x, y).colour = colour;
}

void buildFloor(int index) {
    Floor& floor = dungeon[index];
    floor = Floor{};
    for (Cell& cell : floor.cells) cell.colour = LightGrey;
    floor.layout = 2;

    // A shift of 0 to 2 moves a room diagonally and keeps its size. Even at the extremes the rooms
    // stay apart: the first ends by column 22 and the second starts at 28 or later.
    int shiftA = rng.below(3);
    int shiftB = rng.below(3);
    int shiftC = rng.below(3);
    const Room rooms[3] = {
        {3 + shiftA, 2 + shiftA, 20 + shiftA, 7 + shiftA},
        {28 + shiftB, 9 + shiftB, 48 + shiftB, 14 + shiftB},
        {57 + shiftC, 3 + shiftC, 74 + shiftC, 10 + shiftC},
    };
    for (const Room& room : rooms) carveRoom(floor, room);
    carveCorridor(floor, rooms[0], rooms[1]);
    carveCorridor(floor, rooms[1], rooms[2]);

    place(floor, rooms[0].left + 1, rooms[0].top + 1, '<', White);
    // The way down lies two steps east of the way up, so that the stairs
    // can be tried at once.
    if (index < FloorCount - 1) place(floor, rooms[0].left + 3, rooms[0].top + 1, '>', White);
    place(floor, rooms[1].left + 2, rooms[1].top + 1, '\'', LightCyan);
    floor.at(rooms[1].right - 2, rooms[1].bottom - 1).coins = 10 + index;
    // The index test must come first, as a negative arrowItemType would read outside itemTypes.
    if (arrowItemType >= 0 && itemTypes[arrowItemType].inUse) {
        ItemData arrows;
        arrows.type = arrowItemType;
        arrows.quantity = 5;
        arrows.identified = 1;
        floor.at(rooms[0].right - 1, rooms[0].bottom).items.push_back(arrows);
    }

    // A few floors light and harden differently, so that lighting and
    // iceblocks can be tried by hand.
    switch (index) {
        case 1: floor.kind = 4; break;
        case 2: floor.kind = 5; break;
        case 3: floor.kind = 8; break;
        case 4: floor.kind = 9; break;
        default: break;
    }

    spawnMonster(rooms[1].centreX(), rooms[1].centreY(), index, true, VariantMode::OneIn80, -1);
    spawnMonster(rooms[2].centreX(), rooms[2].centreY(), index, true, VariantMode::OneIn80, -1);
}

}  // namespace

void generateDungeon() {
    for (int index = 0; index < FloorCount; ++index) {
        buildFloor(index);
        // The dots run rightwards from column 22; refreshing inside the loop shows progress while
        // floors are still being built.
        printCharAt('.', 22 + index, 12, LightCyan);
        terminalRefresh();
    }
}

#pragma once
// Sages: the wise men who sell their services on some floors.

#include <cstdint>
#include <vector>

struct cSage {
    int x = -1;
    int y = -1;
    int floor = -1;
    int price = 100;
    std::uint8_t seen = 0;

    // Draws the sage on the map when he stands on the player's floor.
    void draw();
};

// Whether a sage stands on (x + dx, y + dy) of the floor.
bool isSageAt(int dx, int dy, int x, int y, int floor);
// Whether a sage stands at that offset from the player on his floor.
bool isSageAtPlayerOffset(int dx, int dy);
// Draws every sage in the order of the list (those of other floors draw
// nothing).
void drawSages();

#pragma once
// The field of view of the player.

struct Floor;

struct FieldOfView {
    // Marks the cells of the floor in view from (x, y) within the radius.
    void compute(Floor& floor, int x, int y, int radius);
};

#pragma once
// The field of view: which cells of a floor can be seen from a position.

struct Floor;

// Recursive shadowcasting over eight octants. The eight straight rays from
// the origin are walked first; each octant caster then fills the sector
// between two rays. The view is bounded by the line distance, so the largest
// field is the square of 2 x radius + 1 cells around the origin.
//
// Only Floor::blocksSight and Floor::markVisible touch the map, and both
// refuse cells outside it, so the origin may stand anywhere, even on the
// map's edge. Marks accumulate until the map drawing consumes them.
struct FieldOfView {
    // Marks every cell in view of (x, y) within the radius; a radius below 1
    // marks the origin only.
    void compute(Floor& floor, int x, int y, int radius);

    // One octant each, cast from the line at the given distance out to the
    // line at the radius, between the start slope and the end slope.
    // Octants 1-4 walk rows (1, 2 south; 3, 4 north), octants 5-8 walk
    // columns (5, 6 east; 7, 8 west).
    void castOctant1(Floor& floor, int x, int y, int distance, int radius, double startSlope, double endSlope);
    void castOctant2(Floor& floor, int x, int y, int distance, int radius, double startSlope, double endSlope);
    void castOctant3(Floor& floor, int x, int y, int distance, int radius, double startSlope, double endSlope);
    void castOctant4(Floor& floor, int x, int y, int distance, int radius, double startSlope, double endSlope);
    void castOctant5(Floor& floor, int x, int y, int distance, int radius, double startSlope, double endSlope);
    void castOctant6(Floor& floor, int x, int y, int distance, int radius, double startSlope, double endSlope);
    void castOctant7(Floor& floor, int x, int y, int distance, int radius, double startSlope, double endSlope);
    void castOctant8(Floor& floor, int x, int y, int distance, int radius, double startSlope, double endSlope);
};

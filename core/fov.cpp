#include "core/fov.h"

#include "core/floor.h"

namespace {

// The slope of a line from the origin's centre to a point of a cell, written
// for the two kinds of octant. A slope is the offset along a line per unit of
// line distance. A zero divisor gives the slope 0.
//
// Row octants: (cx - (column + a)) / (cy - (row + b)).
inline double rowSlope(double cx, double cy, int column, int row, double a, double b) {
    const double divisor = cy - (row + b);
    if (divisor == 0.0) return 0.0;
    return (cx - (column + a)) / divisor;
}

// Column octants: the reciprocal of (cx - (column + a)) / (cy - (row + b)),
// taken that way round so that both kinds round alike.
inline double columnSlope(double cx, double cy, int column, int row, double a, double b) {
    const double divisor = cy - (row + b);
    if (divisor == 0.0) return 0.0;
    const double quotient = (cx - (column + a)) / divisor;
    if (quotient == 0.0) return 0.0;
    return 1.0 / quotient;
}

// The corner offsets of one octant: where the new end slope is taken on
// entering a run of blocking cells, and where the new start slope is taken on
// leaving one. Each octant has its own constants, so that a sight line that
// grazes a cell corner falls the same way every time.
struct Corners {
    double enterA, enterB;
    double leaveA, leaveB;
};

// One octant of the shadowcaster. Columns: the lines are columns (else rows).
// LineSign: +1 for lines south or east of the origin, -1 north or west.
// WalkStep: -1 walks a line from its first cell towards lower indices, +1
// towards higher ones.
template <bool Columns, int LineSign, int WalkStep>
void castOctant(Floor& floor, int x0, int y0, int distance, int radius, double start, double end,
                const Corners& k) {
    if (distance > radius) return;
    const double cx = x0 + 0.5;
    const double cy = y0 + 0.5;
    const double along = Columns ? cy : cx;
    const int originAlong = Columns ? y0 : x0;
    const int originLine = Columns ? x0 : y0;

    for (int d = distance; d <= radius; ++d) {
        const int line = originLine + LineSign * d;
        // Truncation toward zero, not flooring: a position of -0.5 is cell 0.
        const int first = static_cast<int>(along + LineSign * start * d);
        const int last = static_cast<int>(along + LineSign * end * d);
        // The diagonal and axis cells belong to the rays.
        const int diagonal = originAlong - WalkStep * d;

        const int firstX = Columns ? line : first;
        const int firstY = Columns ? first : line;
        if (first != diagonal) floor.markVisible(firstX, firstY);
        bool previousBlocked = floor.blocksSight(firstX, firstY);

        for (int c = first + WalkStep; WalkStep < 0 ? c >= last : c <= last; c += WalkStep) {
            const int cellX = Columns ? line : c;
            const int cellY = Columns ? c : line;
            if (c != originAlong) floor.markVisible(cellX, cellY);
            const bool blocked = floor.blocksSight(cellX, cellY);
            if (blocked && !previousBlocked) {
                // What lies beyond this blocker, up to its near corner.
                const double newEnd = Columns ? columnSlope(cx, cy, cellX, cellY, k.enterA, k.enterB)
                                              : rowSlope(cx, cy, cellX, cellY, k.enterA, k.enterB);
                castOctant<Columns, LineSign, WalkStep>(floor, x0, y0, d + 1, radius, start, newEnd, k);
            } else if (!blocked && previousBlocked) {
                start = Columns ? columnSlope(cx, cy, cellX, cellY, k.leaveA, k.leaveB)
                                : rowSlope(cx, cy, cellX, cellY, k.leaveA, k.leaveB);
            }
            previousBlocked = blocked;
        }
        // A line that ends in a blocker leaves the rest to the recursive casts.
        if (previousBlocked) return;
    }
}

constexpr Corners octant1{1.0, 0.0, 0.99999, 0.99999};
constexpr Corners octant2{-0.00001, 0.0, 0.0, 0.99999};
constexpr Corners octant3{1.0, 0.99999, 0.9999999, 0.0};
constexpr Corners octant4{-0.000001, 0.999999, 0.0, 0.0};
constexpr Corners octant5{0.0, 1.0, 0.99999, 0.99999};
constexpr Corners octant6{0.0, -0.00001, 0.99999, 0.0};
constexpr Corners octant7{0.99999, 1.0, 0.0, 0.99999};
constexpr Corners octant8{0.99999, -0.00001, 0.0, 0.0};

}  // namespace

// Rows south, from the south-east diagonal to the south axis.
void FieldOfView::castOctant1(Floor& floor, int x, int y, int distance, int radius, double startSlope,
                              double endSlope) {
    castOctant<false, 1, -1>(floor, x, y, distance, radius, startSlope, endSlope, octant1);
}

// Rows south, from the south-west diagonal to the south axis.
void FieldOfView::castOctant2(Floor& floor, int x, int y, int distance, int radius, double startSlope,
                              double endSlope) {
    castOctant<false, 1, 1>(floor, x, y, distance, radius, startSlope, endSlope, octant2);
}

// Rows north, from the north-east diagonal to the north axis.
void FieldOfView::castOctant3(Floor& floor, int x, int y, int distance, int radius, double startSlope,
                              double endSlope) {
    castOctant<false, -1, -1>(floor, x, y, distance, radius, startSlope, endSlope, octant3);
}

// Rows north, from the north-west diagonal to the north axis.
void FieldOfView::castOctant4(Floor& floor, int x, int y, int distance, int radius, double startSlope,
                              double endSlope) {
    castOctant<false, -1, 1>(floor, x, y, distance, radius, startSlope, endSlope, octant4);
}

// Columns east, from the south-east diagonal to the east axis.
void FieldOfView::castOctant5(Floor& floor, int x, int y, int distance, int radius, double startSlope,
                              double endSlope) {
    castOctant<true, 1, -1>(floor, x, y, distance, radius, startSlope, endSlope, octant5);
}

// Columns east, from the north-east diagonal to the east axis.
void FieldOfView::castOctant6(Floor& floor, int x, int y, int distance, int radius, double startSlope,
                              double endSlope) {
    castOctant<true, 1, 1>(floor, x, y, distance, radius, startSlope, endSlope, octant6);
}

// Columns west, from the south-west diagonal to the west axis.
void FieldOfView::castOctant7(Floor& floor, int x, int y, int distance, int radius, double startSlope,
                              double endSlope) {
    castOctant<true, -1, -1>(floor, x, y, distance, radius, startSlope, endSlope, octant7);
}

// Columns west, from the north-west diagonal to the west axis.
void FieldOfView::castOctant8(Floor& floor, int x, int y, int distance, int radius, double startSlope,
                              double endSlope) {
    castOctant<true, -1, 1>(floor, x, y, distance, radius, startSlope, endSlope, octant8);
}

void FieldOfView::compute(Floor& floor, int x, int y, int radius) {
    floor.markVisible(x, y);
    if (radius < 1) return;

    // The eight rays: north, north-east, east, south-east, south, south-west,
    // west, north-west. Each stops at (and marks) its first blocking cell.
    constexpr int rayDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    constexpr int rayDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    bool through[8];
    for (int r = 0; r < 8; ++r) {
        for (int d = 1; d <= radius; ++d) {
            const int cellX = x + rayDx[r] * d;
            const int cellY = y + rayDy[r] * d;
            floor.markVisible(cellX, cellY);
            const bool blocked = floor.blocksSight(cellX, cellY);
            if (d == 1) through[r] = !blocked;
            if (blocked) break;
        }
    }
    const bool north = through[0], northEast = through[1], east = through[2], southEast = through[3];
    const bool south = through[4], southWest = through[5], west = through[6], northWest = through[7];

    // A sector is cast only when one of the two rays that bound it got through.
    if (north || northWest) castOctant4(floor, x, y, 1, radius, 1.0, 0.0);
    if (north || northEast) castOctant3(floor, x, y, 1, radius, -1.0, 0.0);
    if (northWest || west) castOctant8(floor, x, y, 1, radius, 1.0, 0.0);
    if (west || southWest) castOctant7(floor, x, y, 1, radius, -1.0, 0.0);
    if (southWest || south) castOctant2(floor, x, y, 1, radius, -1.0, 0.0);
    if (south || southEast) castOctant1(floor, x, y, 1, radius, 1.0, 0.0);
    if (northEast || east) castOctant6(floor, x, y, 1, radius, -1.0, 0.0);
    if (southEast || east) castOctant5(floor, x, y, 1, radius, 1.0, 0.0);
}

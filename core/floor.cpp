/*
 * Answers questions about a floor's cells for sight, layout building and the search for known
 * features, and tidies its walls. Most of the work reads or changes glyphs, where '.' is open
 * floor and '#' rock. Coordinates off the map are handled before a cell is read, because at() does
 * no checking itself.
 */
#include "core/floor.h"

#include "core/globals.h"
#include "dungeon/floor_kinds.h"
#include "world/sage.h"
#include "world/weather.h"

Floor& playerFloor() { return dungeon[player.floorIndex]; }

Floor::Floor() {
    // The cells are made by their own initialisers.
    kind = KindOrdinary;
    weather = WeatherNone;
}

bool Floor::blocksSight(int x, int y) const {
    // Off-map spots block, which stops sight lines at the edge.
    if (!onMap(x, y)) return true;
    char g = at(x, y).glyph;
    return g == '#' || g == '\'';
}

// Spots off the map are ignored, so the field of view may mark cells without checking them.
void Floor::markVisible(int x, int y) {
    if (onMap(x, y)) at(x, y).inView = 1;
}

// The edge tests come before a cell is read, so no cell outside the grid is
// ever looked at: a rectangle may reach column 79 and row 18 but not touch
// column 0 or row 0.
bool Floor::rectIsSolid(int x, int y, int w, int h) const {
    if (w < 1) return true;
    if (h < 1) return true;
    for (int c = x; c < x + w; ++c) {
        if (c <= 0 || c >= MapWidth || y <= 0 || y >= MapHeight) return false;
        if (at(c, y).glyph == '.') return false;
        for (int r = y + 1; r < y + h; ++r) {
            if (r <= 0 || r >= MapHeight) return false;
            if (at(c, r).glyph == '.') return false;
        }
    }
    return true;
}

int Floor::countFloorInRect(int x, int y, int w, int h) const {
    int n = 0;
    if (w < 1 || h < 1) return 0;
    for (int c = x; c < x + w; ++c) {
        // Touching the frame answers 1 at once, dropping the count so far: the result tells free
        // from not free, and is no exact count then.
        if (c <= 0 || c >= MapWidth) return 1;
        for (int r = y; r < y + h; ++r) {
            if (r <= 0 || r >= MapHeight) return 1;
            if (at(c, r).glyph == '.') ++n;
        }
    }
    return n;
}

void Floor::sealBorder() {
    auto seal = [this](int x, int y) {
        // Only open floor turns to rock; other glyphs on the frame stay.
        if (at(x, y).glyph == '.') at(x, y).glyph = '#';
    };
    for (int x = 0; x < MapWidth; ++x) seal(x, 0);
    for (int y = 0; y < MapHeight; ++y) seal(0, y);
    for (int x = 0; x < MapWidth; ++x) seal(x, MapHeight - 1);
    for (int y = 0; y < MapHeight; ++y) seal(MapWidth - 1, y);
}

void Floor::clearWallDrawnFlags() {
    for (auto& cell : cells) cell.wallDrawn = 0;
}

bool floorHasKnownFeature(int floorIndex) {
    if (floorIndex < 0 || floorIndex >= FloorCount) return false;
    const Floor& floor = dungeon[floorIndex];
    // This kind of floor never reports a feature, even a remembered one.
    if (floor.kind == KindConfusingPassages) return false;
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            const Cell& cell = floor.at(x, y);
            if (!cell.remembered) continue;
            // The glyph alone is not enough here: a '_' in another colour does not count.
            if (cell.glyph == '_' && cell.colour == 7) return true;
            if (cell.glyph == '@') return true;
            if (isSageAt(0, 0, x, y, floorIndex)) return true;
        }
    }
    return false;
}

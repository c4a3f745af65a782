#include "dungeon/cave.h"

#include <cstdint>

#include "core/globals.h"
#include "dungeon/floor_layout.h"
#include "dungeon/layout.h"
#include "dungeon/palette.h"

namespace {

constexpr int Pad = 2;
constexpr int PaddedWidth = MapWidth + 2 * Pad;
constexpr int PaddedHeight = MapHeight + 2 * Pad;

bool buildCave(Floor& floor) {
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            int draw = rng.below(100);
            floor.at(x, y).glyph = draw < 40 ? '#' : '.';
        }
    }
    for (int x = 0; x < MapWidth; ++x) {
        floor.at(x, 0).glyph = '#';
        floor.at(x, MapHeight - 1).glyph = '#';
    }
    for (int y = 0; y < MapHeight; ++y) {
        floor.at(0, y).glyph = '#';
        floor.at(MapWidth - 1, y).glyph = '#';
    }
    for (int pass = 0; pass < 3; ++pass) smoothCave(floor);

    int open = 0;
    for (const auto& cell : floor.cells)
        if (cell.glyph == '.') ++open;
    double ratio = static_cast<double>(open) / static_cast<double>(LayoutCells - open);
    if (ratio > CaveOpenRatioHigh || ratio < CaveOpenRatioLow) return false;

    floor.clearWallDrawnFlags();
    floor.generatorScratch = 0;
    int last = -1;
    for (int i = 0; i < LayoutCells; ++i)
        if (floor.cells[i].glyph == '.') last = i;
    floor.floodCountOpenCells(last / MapHeight, last % MapHeight);
    bool connected = floor.generatorScratch == open;
    floor.clearWallDrawnFlags();
    if (!connected) return false;

    floor.layout = LayoutCave;
    if (!floor.placeStairs(2)) return false;
    if (!floor.placeStairs(3)) return false;
    floor.applyPalette(FloorPalette::Random);
    return true;
}

}  // namespace

void smoothCave(Floor& floor) {
    // Window sums over a padded table of the cells that are not open, so that
    // each cell's two counts cost a few look-ups instead of 30 reads.
    std::int16_t sums[(PaddedWidth + 1) * (PaddedHeight + 1)] = {};
    auto sumAt = [&](int i, int j) -> std::int16_t& { return sums[i * (PaddedHeight + 1) + j]; };
    auto closedAt = [&](int x, int y) { return onMap(x, y) && floor.at(x, y).glyph != '.' ? 1 : 0; };
    for (int i = 0; i < PaddedWidth; ++i) {
        for (int j = 0; j < PaddedHeight; ++j) {
            int value = closedAt(i - Pad, j - Pad);
            sumAt(i + 1, j + 1) = static_cast<std::int16_t>(value + sumAt(i, j + 1) + sumAt(i + 1, j) - sumAt(i, j));
        }
    }
    // The closed cells of columns x0..x1 and rows y0..y1 of the map.
    auto window = [&](int x0, int y0, int x1, int y1) {
        int i0 = x0 + Pad;
        int j0 = y0 + Pad;
        int i1 = x1 + Pad + 1;
        int j1 = y1 + Pad + 1;
        return sumAt(i1, j1) - sumAt(i0, j1) - sumAt(i1, j0) + sumAt(i0, j0);
    };
    char next[LayoutCells];
    for (int x = 1; x < MapWidth - 1; ++x) {
        for (int y = 1; y < MapHeight - 1; ++y) {
            int near = window(x - 1, y - 1, x + 1, y + 1);
            int wide = window(x - 2, y - 2, x + 2, y + 2) - closedAt(x - 2, y - 2) - closedAt(x + 2, y - 2) -
                       closedAt(x - 2, y + 2) - closedAt(x + 2, y + 2);
            next[x * MapHeight + y] = near <= 4 && wide >= 3 ? '.' : '#';
        }
    }
    for (int x = 1; x < MapWidth - 1; ++x)
        for (int y = 1; y < MapHeight - 1; ++y) floor.at(x, y).glyph = next[x * MapHeight + y];
}

bool Floor::generateCave() {
    return buildWithRestarts(*this, [&] { return buildCave(*this); });
}

void Floor::floodCountOpenCells(int x, int y) {
    // Depth first with an explicit stack; a cell is marked when it is pushed,
    // so the stack never holds more than the floor's cells.
    std::int16_t stack[LayoutCells];
    int used = 0;
    auto visitAround = [&](int cx, int cy) {
        for (int nx = cx - 1; nx <= cx + 1; ++nx) {
            for (int ny = cy - 1; ny <= cy + 1; ++ny) {
                if (!onMap(nx, ny)) continue;
                Cell& cell = at(nx, ny);
                if (cell.glyph != '.' || cell.wallDrawn) continue;
                cell.wallDrawn = 1;
                ++generatorScratch;
                stack[used++] = static_cast<std::int16_t>(nx * MapHeight + ny);
            }
        }
    };
    visitAround(x, y);
    while (used > 0) {
        int index = stack[--used];
        visitAround(index / MapHeight, index % MapHeight);
    }
}

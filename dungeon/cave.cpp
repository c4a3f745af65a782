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

// A cave's cells row by row, 1 where a cell is closed (not '.'), inside a
// margin of two cells that count as open, as cells off the map do. A build
// works here, away from the floor's large cells, until a cave is kept.
struct CaveCells {
    std::uint8_t closed[PaddedHeight][PaddedWidth] = {};

    std::uint8_t& at(int x, int y) { return closed[y + Pad][x + Pad]; }
};

// One smoothing pass (see smoothCave). Sums of 3 and 5 cells along each row,
// then of those down each column: a few additions per cell, over whole rows
// at once.
void smooth(CaveCells& cave) {
    std::uint8_t across3[PaddedHeight][PaddedWidth] = {};
    std::uint8_t across5[PaddedHeight][PaddedWidth] = {};
    for (int j = 0; j < PaddedHeight; ++j) {
        const std::uint8_t* row = cave.closed[j];
        for (int i = Pad; i < PaddedWidth - Pad; ++i) {
            across3[j][i] = static_cast<std::uint8_t>(row[i - 1] + row[i] + row[i + 1]);
            across5[j][i] = static_cast<std::uint8_t>(across3[j][i] + row[i - 2] + row[i + 2]);
        }
    }
    // The 5 x 5 block without its corners is the 5-sums of the middle three
    // rows and the 3-sums of the outer two.
    std::uint8_t next[MapHeight][MapWidth];
    for (int y = 1; y < MapHeight - 1; ++y) {
        int j = y + Pad;
        for (int x = 1; x < MapWidth - 1; ++x) {
            int i = x + Pad;
            int near = across3[j - 1][i] + across3[j][i] + across3[j + 1][i];
            int wide = across5[j - 1][i] + across5[j][i] + across5[j + 1][i] + across3[j - 2][i] + across3[j + 2][i];
            next[y][x] = near <= 4 && wide >= 3 ? 0 : 1;
        }
    }
    for (int y = 1; y < MapHeight - 1; ++y)
        for (int x = 1; x < MapWidth - 1; ++x) cave.at(x, y) = next[y][x];
}

BuildOutcome buildCave(Floor& floor) {
    CaveCells cave;
    drawLocally(rng, [&](auto& draws) {
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                int draw = draws.below(100);
                cave.at(x, y) = draw < 40 ? 1 : 0;
            }
        }
    });
    for (int x = 0; x < MapWidth; ++x) {
        cave.at(x, 0) = 1;
        cave.at(x, MapHeight - 1) = 1;
    }
    for (int y = 0; y < MapHeight; ++y) {
        cave.at(0, y) = 1;
        cave.at(MapWidth - 1, y) = 1;
    }
    for (int pass = 0; pass < 3; ++pass) smooth(cave);

    int closed = 0;
    for (const auto& row : cave.closed)
        for (std::uint8_t c : row) closed += c;
    int open = LayoutCells - closed;
    double ratio = static_cast<double>(open) / static_cast<double>(closed);
    // Most noise is refused here, before the floor is written.
    if (ratio > CaveOpenRatioHigh || ratio < CaveOpenRatioLow) return BuildOutcome::StartAgainOnRock;

    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y) floor.at(x, y).glyph = cave.at(x, y) ? '#' : '.';
    floor.clearWallDrawnFlags();
    floor.generatorScratch = 0;
    int last = -1;
    for (int i = 0; i < LayoutCells; ++i)
        if (floor.cells[i].glyph == '.') last = i;
    floor.floodCountOpenCells(last / MapHeight, last % MapHeight);
    bool connected = floor.generatorScratch == open;
    floor.clearWallDrawnFlags();
    if (!connected) return BuildOutcome::StartAgain;

    floor.layout = LayoutCave;
    if (!floor.placeStairs(2)) return BuildOutcome::StartAgain;
    if (!floor.placeStairs(3)) return BuildOutcome::StartAgain;
    floor.applyPalette(FloorPalette::Random);
    return BuildOutcome::Built;
}

}  // namespace

void smoothCave(Floor& floor) {
    CaveCells cave;
    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y) cave.at(x, y) = floor.at(x, y).glyph != '.' ? 1 : 0;
    smooth(cave);
    for (int x = 1; x < MapWidth - 1; ++x)
        for (int y = 1; y < MapHeight - 1; ++y) floor.at(x, y).glyph = cave.at(x, y) ? '#' : '.';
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

/*
 * Lays a floor from a fixed table of rows instead of generating it. A coin toss picks the variant,
 * each row is stamped into the cells, and the stains are painted last. That order matters:
 * stamping sets the colour of every cell it writes, so earlier stains would be lost, and most
 * stains look for the '.' glyphs that stamping leaves behind. Stamping also creates the named
 * demon marked in the rows.
 */
#include "dungeon/demon_floors.h"

#include "core/globals.h"
#include "monsters/named_demons.h"
#include "world/trap_kind.h"

namespace {

void bloodColour(Cell& cell) {
    int shade = rng.below(2);
    cell.colour = shade == 1 ? 12 : 4;
}

// Stains every '.' in the rectangle with colour 4 or 12.
void stainOpenCells(Floor& floor, int x0, int x1, int y0, int y1) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (floor.at(x, y).glyph == '.') bloodColour(floor.at(x, y));
}

void stainCells(Floor& floor, std::initializer_list<std::pair<int, int>> spots) {
    for (auto [x, y] : spots) floor.at(x, y).colour = 4;
}

void applyStains(Floor& floor, int floorIndex, char variant) {
    // The key packs floor and variant into one number: floor 6 gives 12 for 'A' and 13 for 'B',
    // floor 27 gives 54 and 55, which share one pattern. Floor 13 (keys 26 and 27) falls to the
    // default and gets no stains.
    switch (floorIndex * 2 + (variant == 'B' ? 1 : 0)) {
        case 12: stainOpenCells(floor, 0, MapWidth - 1, 17, 17); break;
        case 13: stainOpenCells(floor, 1, 1, 0, MapHeight - 1); break;
        case 40: stainCells(floor, {{19, 9}, {18, 9}, {18, 10}, {18, 8}}); break;
        case 41: stainCells(floor, {{21, 5}, {21, 6}, {21, 12}, {21, 13}}); break;
        case 54:
        case 55: stainCells(floor, {{40, 9}, {40, 8}, {40, 10}, {41, 9}, {39, 9}}); break;
        case 68: stainOpenCells(floor, 69, 78, 0, MapHeight - 1); break;
        case 69: stainOpenCells(floor, 4, 20, 3, 12); break;
        default: break;
    }
}

}  // namespace

const DemonLayout* findDemonLayout(int floorIndex, char variant) {
    for (const DemonLayout& layout : demonLayouts)
        if (layout.floorIndex == floorIndex && layout.variant == variant) return &layout;
    return nullptr;
}

void layDemonFloor(int floorIndex) {
    if (floorIndex < 0 || floorIndex >= FloorCount || floorIndex % 7 != 6) return;
    int pick = rng.below(2);
    char variant = pick == 0 ? 'A' : 'B';
    const DemonLayout* layout = findDemonLayout(floorIndex, variant);
    if (!layout) return;
    Floor& floor = dungeon[floorIndex];
    for (int y = 0; y < MapHeight; ++y) floor.stampLayoutRow(layout->rows[y], y, floorIndex);
    applyStains(floor, floorIndex, variant);
}

void Floor::stampLayoutRow(const char* row, int y, int floorIndex) {
    for (int x = 0; x < MapWidth && row[x]; ++x) {
        Cell& cell = at(x, y);
        if (row[x] == '^') {
            cell.glyph = '.';
            cell.trapKind = TrapIcySpikePit;
        } else if (row[x] == '&') {
            cell.glyph = '.';
            createNamedDemon(x, y, floorIndex, NamedDemonForm::Demon);
        } else {
            cell.glyph = row[x];
        }
    }
    // Colours follow the glyphs written by the first loop, so a '^' or '&' of the row is already
    // '.' here and takes 11. A 'P' must be coloured before it turns into '+', since the tests read
    // the cell again.
    for (int x = 0; x < MapWidth && row[x]; ++x) {
        Cell& cell = at(x, y);
        if (cell.glyph == '#' || cell.glyph == 'P') {
            cell.colour = 3;
        } else if (cell.glyph == '-') {
            cell.colour = 7;
        } else {
            cell.colour = 11;
        }
        if (cell.glyph == 'P') {
            cell.glyph = '+';
            cell.colour = 9;
            cell.featureState = 1;
        } else if (cell.glyph == '-') {
            cell.featureState = 1;
        }
    }
}

/*
 * Chooses a floor's colour scheme and paints its cells by glyph, then answers later colour
 * questions from cell (0, 0) alone. That works as long as this cell is a wall and keeps its wall
 * colour.
 */
#include "dungeon/palette.h"

#include "core/globals.h"

void Floor::applyPalette(FloorPalette scheme) {
    // Drawn for every scheme, so a fixed scheme keeps the draws in step.
    int r = rng.below(9);
    FloorPalette chosen = scheme;
    if (scheme != FloorPalette::Grey && scheme != FloorPalette::Snowy && scheme != FloorPalette::Icy) {
        // Of the nine draws 0 and 1 give icy, 2 to 4 snowy and 5 to 8 grey.
        if (r <= 1) {
            chosen = FloorPalette::Icy;
        } else if (r <= 4) {
            chosen = FloorPalette::Snowy;
        } else {
            chosen = FloorPalette::Grey;
        }
    }
    std::uint16_t wallColour = 7;
    std::uint16_t floorColour = 15;
    if (chosen == FloorPalette::Snowy) {
        wallColour = 15;
    } else if (chosen == FloorPalette::Icy) {
        wallColour = 3;
        floorColour = 11;
    }
    // Other glyphs keep their colour, so slush or an altar placed before this call stays as it
    // was.
    for (auto& cell : cells) {
        switch (cell.glyph) {
            case '#': cell.colour = wallColour; break;
            case '.':
            case '\'':
            case '<':
            case '>': cell.colour = floorColour; break;
            default: break;
        }
    }
}

std::uint16_t newIceblockColour(const Floor& floor, std::uint16_t cellColour) {
    switch (floor.at(0, 0).colour) {
        case GreyWalls:
        case SnowyWalls: return 15;
        case IcyWalls: return 11;
        default: return cellColour;
    }
}

std::uint16_t plainFloorColour(const Floor& floor) { return floor.at(0, 0).colour == IcyWalls ? 11 : 15; }

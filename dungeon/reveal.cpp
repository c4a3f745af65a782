/*
 * Fills or clears the remembered picture of a floor. Revealing hands every '.', ',' and '|' cell
 * and its neighbours to rememberCell, so walls are picked up only where they border such a cell
 * and deeper rock is left as it was. Forgetting clears the flag on every cell and turns '^' cells
 * into '.'.
 */
#include "dungeon/reveal.h"

#include "core/globals.h"
#include "items/appearance.h"

namespace {

void rememberCell(Cell& cell) {
    cell.remembered = 1;
    // Only the front item shows; an item hides coins, and coins hide the cell's own glyph.
    if (!cell.items.empty()) {
        int type = cell.items.front().type;
        const ItemType& kind = itemTypes[type];
        cell.memoryGlyph = kind.glyph;
        switch (kind.itemClass) {
            case ClassPotion: cell.memoryColour = potionAppearanceColour(type); break;
            case ClassWand: cell.memoryColour = wandAppearanceColour(type); break;
            case ClassAccessory: cell.memoryColour = accessoryAppearanceColour(type); break;
            default: cell.memoryColour = kind.colour; break;
        }
    } else if (cell.coins >= 1) {
        cell.memoryGlyph = '$';
        cell.memoryColour = 14;
    } else {
        cell.memoryGlyph = cell.glyph;
        cell.memoryColour = 8;
    }
}

}  // namespace

void Floor::revealOrForgetLayout(bool forget) {
    if (forget) {
        // The corner's colour picks the one for restored cells: 3 gives 11, 7 or 15 gives 15, and
        // otherwise they keep theirs.
        std::uint16_t wall = at(0, 0).colour;
        for (Cell& cell : cells) {
            cell.remembered = 0;
            if (cell.glyph != '^') continue;
            cell.glyph = '.';
            if (wall == 3) {
                cell.colour = 11;
            } else if (wall == 7 || wall == 15) {
                cell.colour = 15;
            }
        }
        return;
    }
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            char glyph = at(x, y).glyph;
            if (glyph != '.' && glyph != ',' && glyph != '|') continue;
            // A walkable cell on the frame would reach past the map.
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (onMap(x + dx, y + dy)) rememberCell(at(x + dx, y + dy));
        }
    }
}

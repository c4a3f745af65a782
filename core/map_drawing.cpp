/*
 * Paints the current floor, the creatures on it and the player, and rebuilds the map on a cleared
 * screen. State passes through flags in the cells: fieldOfView.compute supplies inView,
 * Floor::drawView turns it into visible while printing, and cSage::draw then reads visible. A
 * drawing uses up the inView marks, so a fresh compute has to come before the next drawView. What
 * the player remembers lies in memoryGlyph and memoryColour, which drawRemembered paints back.
 */
#include "core/map_drawing.h"

#include "core/globals.h"
#include "core/output.h"
#include "core/status_panel.h"
#include "dungeon/floor_kinds.h"
#include "monsters/monster.h"

namespace {

// Once the player has left the dungeon upwards his floor index is -1: there
// is no map to draw then.
bool playerOnAFloor() { return player.floorIndex >= 0 && player.floorIndex < FloorCount; }

// The floor goes first because it renews the visible flags the sages are drawn by; the player goes
// last and so stays on top.
void drawPlayerLayers() {
    if (playerOnAFloor()) dungeon[player.floorIndex].drawView();
    drawMonsters();
    drawSages();
    player.updateGlyphColour();
    printCharAt(player.glyph, player.x, player.y, player.glyphColour);
    terminalRefresh();
}

}  // namespace

std::uint16_t shownItemColour(const ItemData& item) {
    const ItemType& type = itemTypes[item.type];
    switch (type.itemClass) {
        case ClassPotion: return potionAppearanceColour(item.type);
        case ClassWand: return wandAppearanceColour(item.type);
        case ClassAccessory: return accessoryAppearanceColour(item.type);
        default: return type.colour;
    }
}

void Floor::drawView() {
    bool noMemory = kind == KindConfusingPassages;
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            Cell& cell = at(x, y);
            cell.visible = 0;
            // On a floor without memory, items and coins out of view are blanked at every drawing,
            // even in cells never seen.
            if (noMemory && !cell.inView) {
                if (!cell.items.empty()) printCharAt(' ', x, y, Black);
                if (cell.coins > 0) printCharAt(' ', x, y, Black);
            }
            if (cell.inView) {
                if (cell.occupied == 1) {
                    // The player, a monster or a sage is drawn by its own layer.
                } else if (!cell.items.empty()) {
                    const ItemData& top = cell.items.front();
                    printCharAt(itemTypes[top.type].glyph, x, y, shownItemColour(top));
                } else if (cell.coins != 0) {
                    printCharAt('$', x, y, Yellow);
                } else if (cell.wallDrawn) {
                    // Already on screen in its own colour.
                } else {
                    if (cell.glyph == '>' && cell.colour != Brown && floorHasKnownFeature(player.floorIndex + 1))
                        cell.colour = Brown;
                    // On floor 0 there is no floor above, so the index -1 is never looked up.
                    if (cell.glyph == '<' && cell.colour != Brown && player.floorIndex > 0 &&
                        floorHasKnownFeature(player.floorIndex - 1))
                        cell.colour = Brown;
                    printCharAt(cell.glyph, x, y, cell.colour);
                    // A wall is printed once and then skipped while it stays in view; the grey
                    // repaint below resets the flag, so it gets its colour back when seen again.
                    if (cell.glyph == '#') cell.wallDrawn = 1;
                }
                cell.seen = 1;
                cell.shownAsRemembered = 0;
                if (!noMemory) cell.remembered = 1;
                cell.visible = 1;
                // Left set, the mark would keep the cell lit after the player moved away.
                cell.inView = 0;
            } else if (cell.seen && !cell.shownAsRemembered) {
                if (cell.items.empty() && cell.coins == 0) {
                    if (noMemory) printCharAt(' ', x, y, Black);
                    else printCharAt(cell.glyph, x, y, DarkGrey);
                    cell.wallDrawn = 0;
                } else if (noMemory) {
                    printCharAt(' ', x, y, Black);
                } else if (!cell.items.empty()) {
                    const ItemData& top = cell.items.front();
                    printCharAt(itemTypes[top.type].glyph, x, y, shownItemColour(top));
                } else {
                    printCharAt('$', x, y, Yellow);
                }
                // The cell is now repainted only after it has come into view again.
                cell.shownAsRemembered = 1;
            }
        }
    }
}

void Floor::drawRemembered() {
    // The screen was cleared, so a wall still flagged as drawn would be skipped by drawView and
    // stay in its remembered colour.
    clearWallDrawnFlags();
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            const Cell& cell = at(x, y);
            if (cell.remembered) printCharAt(cell.memoryGlyph, x, y, cell.memoryColour);
        }
    }
}

// Renews the memory of visible cells only, so a change out of sight does not show on the
// remembered map.
void refreshFloorItemGlyphs() {
    if (!playerOnAFloor()) return;
    Floor& floor = dungeon[player.floorIndex];
    for (Cell& cell : floor.cells) {
        if (!cell.visible) continue;
        if (!cell.items.empty()) {
            const ItemData& top = cell.items.front();
            cell.memoryGlyph = itemTypes[top.type].glyph;
            cell.memoryColour = shownItemColour(top);
        } else if (cell.coins != 0) {
            cell.memoryGlyph = '$';
            cell.memoryColour = Yellow;
        } else {
            cell.memoryGlyph = cell.glyph;
            cell.memoryColour = DarkGrey;
        }
    }
}

void cSage::draw() {
    // The floor test comes before dungeon[floor] is read: a sage's floor could equal the player's
    // at -1.
    if (x < 1 || x > 79 || y < 1 || y > 18 || floor != player.floorIndex || !playerOnAFloor()) return;
    const Floor& level = dungeon[floor];
    const Cell& cell = level.at(x, y);
    bool solid = cell.glyph == '#' || cell.glyph == '\'';
    if (cell.visible && !solid && !cell.shownAsRemembered) {
        printCharAt('@', x, y, Yellow);
        seen = 1;
    } else if (seen && !solid && level.kind != KindConfusingPassages) {
        printCharAt('@', x, y, DarkGrey);
    }
}

void redrawScreen() {
    drawPlayerLayers();
    drawStatusPanel();
    moveCursorToPlayer();
}

void refreshGameScreen() {
    // While the rest key repeats and no hostile is in sight, only the panel is redrawn; a hostile
    // ends the repeat and the full drawing follows.
    if (player.repeatKey == keyBindings[0]) {
        if (!player.seesHostileMonster()) {
            drawStatusPanel();
            return;
        }
        player.repeatKey = NoRepeatKey;
    }
    drawPlayerLayers();
    drawStatusPanel();
    if (player.hitPoints > 0) player.warnLowHitPoints();
    messageLog.flush(false);
    moveCursorToPlayer();
}

namespace {

void paintFloorMemoryAndView() {
    clearScreen();
    if (playerOnAFloor()) {
        Floor& floor = dungeon[player.floorIndex];
        floor.drawRemembered();
        fieldOfView.compute(floor, player.x, player.y, player.sightRadius);
    }
}

}  // namespace

void returnToMap() {
    paintFloorMemoryAndView();
    refreshGameScreen();
}

// Goes through redrawScreen, so it neither flushes messages, warns of low hit points nor touches
// the repeated key.
void returnToMapQuietly() {
    paintFloorMemoryAndView();
    redrawScreen();
}

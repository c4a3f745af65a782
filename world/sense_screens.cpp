/*
 * Paints one kind of a floor's contents on a cleared screen, between two waits for the space bar.
 * showSenseScreen logs and flushes the announcement, waits, clears the screen and hands over to
 * the painter of the kind asked for. The painters for monsters and items only draw, while the one
 * for traps also changes the cells, so its effect outlasts the screen.
 */
#include "world/sense_screens.h"

#include "core/globals.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "monsters/monster.h"
#include "world/trap_kind.h"

namespace {

void paintTraps(Floor& floor) {
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            Cell& cell = floor.at(x, y);
            if (cell.trapKind <= NoTrap) continue;
            printCharAt('^', x, y, LightRed);
            // This screen shows every trap in light red, but the cell itself keeps the colour of
            // the trap's kind for later drawing.
            cell.glyph = '^';
            cell.colour = trapColour(cell.trapKind);
        }
    }
}

void paintMonsters(int floorIndex) {
    for (const Monster* m = monsterList; m; m = m->next) {
        // One list holds the monsters of different floors, so each is matched by its floor first.
        if (m->floor == floorIndex && onMap(m->x, m->y)) printCharAt(m->glyph, m->x, m->y, m->colour);
    }
}

// The top item of a pile, or the gold of a cell without items.
void paintItems(const Floor& floor) {
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            const Cell& cell = floor.at(x, y);
            if (!cell.items.empty()) {
                printCharAt(itemTypes[cell.items.front().type].glyph, x, y, LightRed);
            } else if (cell.coins > 0) {
                printCharAt('$', x, y, Yellow);
            }
        }
    }
}

}  // namespace

void showSenseScreen(int floorIndex, SensedThings things, const char* announcement, std::uint16_t pressSpaceColour) {
    appendWords(announcement);
    messageLog.flush(false);
    waitForSpaceKey();
    clearScreen();
    Floor& floor = dungeon[floorIndex];
    switch (things) {
        case SensedThings::Traps: paintTraps(floor); break;
        case SensedThings::Monsters: paintMonsters(floorIndex); break;
        case SensedThings::Items: paintItems(floor); break;
    }
    printTextAt("Press space.", 33, 23, pressSpaceColour);
    waitForSpaceKey();
}

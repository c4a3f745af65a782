#include "items/acid_potion.h"

#include <string>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"

namespace {

// The acid burns the cells column by column around (cx, cy); a monster's
// text ends in the ending given. The centre arrives by value: a monster's
// death may take the record it came from.
void splash(Player& p, int cx, int cy, const char* monsterTextEnd) {
    Floor& floor = dungeon[p.floorIndex];
    for (int x = cx - 1; x <= cx + 1; ++x) {
        for (int y = cy - 1; y <= cy + 1; ++y) {
            if (!onMap(x, y)) continue;
            const Cell& cell = floor.at(x, y);
            if (cell.glyph != '#' && cell.glyph != '\'' && cell.visible) {
                printCharAt('*', x, y, LightGreen);
                terminalRefresh();
            }
            if (x == p.x && y == p.y) {
                appendWords("The acid burns you. ");
                p.hitPoints -= 3 * p.level;
                p.checkDeath("He melted in an acidic explosion.", '#');
            }
            if (isMonsterAt(x, y, p.floorIndex)) {
                Monster* m = findMonsterAt(x, y, p.floorIndex);
                appendWords("The acid burns " + nameInSentence(*m) + monsterTextEnd);
                if (isNamedDemon(m->name)) {
                    m->hitPoints -= 4 * p.level;
                } else {
                    m->hitPoints -= m->maxHitPoints / 2;
                }
                // The record may be gone from here on.
                m->handleDeath();
            }
            sleepMs(50);
        }
    }
}

void explodeInTheFace(Player& p, bool chosenAtRandom) {
    p.hitPoints -= p.maxHitPoints / 2;
    if (p.hitPoints > 0) {
        if (!chosenAtRandom) returnToMap();
        appendWords(
            "You open the unknown bottle's top rather carelessly as always, but this time it's a mistake. The potion "
            "explodes and acidic fluids splash all over you. ");
        splash(p, p.x, p.y, " too! ");
        if (p.hitPoints > 0 && !chosenAtRandom) {
            appendWords("Next time you'll know that this potion is actually a throwing weapon. ");
        }
    }
    if (p.hitPoints <= 0) {
        if (!chosenAtRandom) returnToMap();
        appendWords(
            "You open the bottle top rather carelessly as always, but this time it's a mistake. The potion explodes "
            "and acidic fluids splash all over you. ");
        p.checkDeath("A potion exploded on his face.", '#');
    }
}

void throwAsBomb(Player& p) {
    appendWords("This potion is actually a bomb. ");
    returnToMap();
    // A confirmation on the player's own cell does nothing: he cannot
    // throw the bomb at himself.
    const Monster* target = p.promptForTarget(" = throw", false, 21, 1);
    // Cancelling wastes the potion without a word.
    if (target == nullptr) return;
    const int cx = target->x;
    const int cy = target->y;
    splash(p, cx, cy, ". ");
}

}  // namespace

void applyAcidPotion(Player& p, bool wasKnown, bool chosenAtRandom) {
    if (wasKnown && !chosenAtRandom) {
        throwAsBomb(p);
    } else {
        explodeInTheFace(p, chosenAtRandom);
    }
}

// The named demons' tricks: the common entry, the steps every trick shares,
// and the tricks of Vir've, Ikuazz and Omuerp.
#include "monsters/demon_tricks.h"

#include <cstring>

#include "core/map_drawing.h"
#include "core/message_words.h"
#include "dungeon/floor_kinds.h"
#include "monsters/named_demons.h"
#include "monsters/spawning.h"
#include "world/sage.h"

namespace demon_tricks {

bool monsterOn(int x, int y, int floor) {
    // The list mixes floors, so the floor has to match as well as the cell.
    for (const Monster* m = monsterList; m; m = m->next)
        if (m->floor == floor && m->x == x && m->y == y) return true;
    return false;
}

bool sageOn(int x, int y, int floor) { return isSageAt(0, 0, x, y, floor); }

bool playerOn(int x, int y, int floor) { return player.floorIndex == floor && player.x == x && player.y == y; }

// The player must already be on this floor: the old cell is released on the same floor, and
// floorIndex stays as it is. A target off the map changes nothing. The view is not updated here,
// so refreshView has to follow.
void movePlayerTo(int x, int y, int floor) {
    if (!isFloorIndex(floor) || !onMap(x, y)) return;
    if (onMap(player.x, player.y)) dungeon[floor].at(player.x, player.y).occupied = 0;
    player.x = x;
    player.y = y;
    dungeon[floor].at(x, y).occupied = 1;
}

void refreshView() {
    redrawScreen();
    if (!isFloorIndex(player.floorIndex)) return;
    fieldOfView.compute(dungeon[player.floorIndex], player.x, player.y, player.sightRadius);
}

void trickDeathCheck(const char* deathText) { player.checkDeath(deathText, '#'); }

}  // namespace demon_tricks

using namespace demon_tricks;

namespace {

bool isThatDemon(const Monster& m, NamedDemonIndex demon) { return std::strcmp(m.name, namedDemons[demon].name) == 0; }

// The range tests come first because the cell lookup needs a valid floor and position.
bool cellVisible(const Monster& m) {
    return isFloorIndex(m.floor) && onMap(m.x, m.y) && dungeon[m.floor].at(m.x, m.y).visible;
}

// The first cell of the floor, column by column, with the glyph; false when
// there is none.
bool findGlyph(int floor, char glyph, int& x, int& y) {
    for (int column = 0; column < MapWidth; ++column) {
        for (int row = 0; row < MapHeight; ++row) {
            if (dungeon[floor].at(column, row).glyph == glyph) {
                x = column;
                y = row;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Moves the demon's position and the occupied mark together, so that no mark stays behind; the old
// cell has to be released before x and y are overwritten.
void Monster::moveDemonTo(int toX, int toY) {
    if (!isFloorIndex(floor) || !onMap(toX, toY)) return;
    if (onMap(x, y)) dungeon[floor].at(x, y).occupied = 0;
    x = toX;
    y = toY;
    dungeon[floor].at(x, y).occupied = 1;
}

// Chooses the trick by comparing the name with the namedDemons table. The floor is checked here
// once for the tricks, which use dungeon[floor] and findGlyph without checking it again.
void Monster::performDemonTrick() {
    if (playerFloorKind() == KindStupid) return;
    if (!isNamedDemon(name)) return;
    if (!isFloorIndex(floor)) return;
    if (isThatDemon(*this, Virve)) {
        trickOfVirve();
    } else if (isThatDemon(*this, Ikuazz)) {
        trickOfIkuazz();
    } else if (isThatDemon(*this, Omuerp)) {
        trickOfOmuerp();
    } else if (isThatDemon(*this, Nonehes)) {
        trickOfNonehes();
    } else if (isThatDemon(*this, Uramesiel)) {
        trickOfUramesiel();
    }
}

// Three tricks in its life: at once, then each time after it was out of the
// player's sight (the re-arming runs in Monster::act).
void Monster::trickOfVirve() {
    // The values -5, -3 and -1 are ready, -4 and -2 wait to be re-armed, and 0 is the end. The
    // third trick also needs the demon's own cell to be visible.
    const bool ready = ability == -5 || ability == -3 || (ability == -1 && cellVisible(*this));
    if (!ready) return;
    // Counted before the trick is tried: with no '>' on the floor, or with someone standing on it,
    // the trick is used up without effect.
    ability += 1;

    Floor& level = dungeon[floor];
    if (trickVariant == 1) {
        int stairsX = 0;
        int stairsY = 0;
        if (!findGlyph(floor, '>', stairsX, stairsY)) return;
        if (monsterOn(stairsX, stairsY, floor) || playerOn(stairsX, stairsY, floor)) return;
        appendWords("The demon draws a glowing one-way portal in the air, sucks you through it and shoots after you! ");
        movePlayerTo(stairsX, stairsY, floor);
        refreshView();
        return;
    }

    appendWords("The demon opens its huge maw and screams to summons its minions! ");
    for (int cx = 0; cx < MapWidth; ++cx) {
        for (int cy = 0; cy < MapHeight; ++cy) {
            const Cell& cell = level.at(cx, cy);
            if (!cell.visible || playerOn(cx, cy, floor) || sageOn(cx, cy, floor) || monsterOn(cx, cy, floor) ||
                cell.glyph != '.')
                continue;
            spawnMonster(cx, cy, floor, false, VariantMode::Never, 1);
        }
    }
}

// Once below half health; a full recovery arms it again.
void Monster::trickOfIkuazz() {
    // 0 is armed, -1 is spent. Re-arming needs exactly full health, so the half-health test below
    // then ends the call and the trick waits for new damage. With a maximum of 40 it fires at 19,
    // not at 20.
    if (ability == -1) {
        if (hitPoints != maxHitPoints) return;
        ability = 0;
    } else if (ability != 0) {
        return;
    }
    if (hitPoints >= maxHitPoints / 2) return;
    // Spent before the branches: a floor without '<' leaves it so, while an occupied stairway with
    // no free cell around it sets it back to 0.
    ability = -1;

    Floor& level = dungeon[floor];
    if (trickVariant == 1) {
        int stairsX = 0;
        int stairsY = 0;
        if (!findGlyph(floor, '<', stairsX, stairsY)) return;
        int guardX = stairsX;
        int guardY = stairsY;
        if (monsterOn(stairsX, stairsY, floor) || playerOn(stairsX, stairsY, floor)) {
            bool found = false;
            // Neither loop stops at a match, so the last free cell wins: dx = 1, dy = 1 if that
            // one is free. The stairs cell itself drops out because its glyph is not '.'.
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int cx = stairsX + dx;
                    const int cy = stairsY + dy;
                    if (!onMap(cx, cy) || level.at(cx, cy).glyph != '.' || monsterOn(cx, cy, floor) ||
                        playerOn(cx, cy, floor))
                        continue;
                    guardX = cx;
                    guardY = cy;
                    found = true;
                }
            }
            if (!found) {
                // Nobody could come: the whistle stays ready.
                ability = 0;
                return;
            }
        }
        appendWords("The demon looks panicked. It takes a bone whistle and calls for his upstairs bodyguard! ");
        spawnMonster(guardX, guardY, floor, false, VariantMode::Superior, 21);
        return;
    }

    appendWords("The demon stomps the ground in fury, shaking and crumbling everything in the vicinity, including "
                "you. ");
    player.hitPoints -= 7;
    trickDeathCheck("Ikuazz's powerful stomp broke his backbone.");
    // A square of 13 by 13 cells centred on the demon, not on the player.
    for (int dx = -6; dx <= 6; ++dx) {
        for (int dy = -6; dy <= 6; ++dy) {
            const int cx = x + dx;
            const int cy = y + dy;
            // The frame of the floor never crumbles.
            if (cx < 1 || cx > MapWidth - 2 || cy < 1 || cy > MapHeight - 2) continue;
            Cell& cell = level.at(cx, cy);
            if (cell.glyph == '#' || cell.glyph == '\'') cell.glyph = '.';
        }
    }
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor != floor) continue;
        // Awareness spreads over the whole floor, but seenPlayer is set only within nine columns
        // and nine rows of the player: with the player in column 20, a monster in column 29 can
        // qualify and one in column 30 cannot.
        m->aware = 1;
        const int columnGap = m->x > player.x ? m->x - player.x : player.x - m->x;
        const int rowGap = m->y > player.y ? m->y - player.y : player.y - m->y;
        if (columnGap <= 9 && rowGap <= 9) m->seenPlayer = 1;
    }
    // The crumbled cells change what can be seen, so the view is computed again once the glyphs
    // are final.
    level.clearWallDrawnFlags();
    if (isFloorIndex(player.floorIndex))
        fieldOfView.compute(dungeon[player.floorIndex], player.x, player.y, player.sightRadius);
}

// Below 3/4 of its health, below 1/2, then below 1/5 one time in four; a full
// recovery arms it from the start.
void Monster::trickOfOmuerp() {
    const double health = hitPoints;
    if (ability != 0 && hitPoints == maxHitPoints) ability = 0;
    // ability goes down by one per trick. With a maximum of 100, the first comes below 75, the
    // second below 50 and later ones below 20 with one chance in four per call. A single drop from
    // 80 to 30 gives two tricks in two calls. The last stage can repeat, since a further trick
    // only lowers ability more.
    if (ability == 0) {
        if (!(health < maxHitPoints * 0.75)) return;
    } else if (ability == -1) {
        if (!(health < maxHitPoints * 0.5)) return;
    } else if (ability <= -2) {
        if (!(health < maxHitPoints * 0.2)) return;
        const int chance = rng.below(4);
        if (chance != 0) return;
    } else {
        return;
    }
    ability -= 1;

    const int demonFloor = floor;
    Floor& level = dungeon[demonFloor];
    if (trickVariant == 0) {
        auto teleportCell = [&](int cx, int cy) {
            return level.at(cx, cy).visible && level.at(cx, cy).glyph == '.' && !sageOn(cx, cy, demonFloor) &&
                   !monsterOn(cx, cy, demonFloor) && !playerOn(cx, cy, demonFloor);
        };
        // With no cell to go to the demon stays where it is, and the stage counted above remains
        // used up.
        if (countCells(teleportCell) == 0) return;
        int toX = 0;
        int toY = 0;
        if (!drawRandomCell(teleportCell, toX, toY)) return;
        moveDemonTo(toX, toY);
        appendWords("The demon teleports elsewhere. ");
        return;
    }

    // The gust blows the player straight away from the demon.
    const int dx = player.x < x ? -1 : (player.x > x ? 1 : 0);
    // Only the signs count, so the push goes in one of eight directions: from a demon at 10,5 a
    // player at 14,6 is driven along the diagonal 1,1.
    const int dy = player.y < y ? -1 : (player.y > y ? 1 : 0);
    // The mark is lifted for the whole flight and set again on both ways out; a new way out would
    // have to set it too.
    if (onMap(player.x, player.y)) level.at(player.x, player.y).occupied = 0;
    for (int k = 0; k < 4; ++k) {
        const int nextX = player.x + dx;
        const int nextY = player.y + dy;
        const bool blocked = !onMap(nextX, nextY) || level.at(nextX, nextY).glyph == '#' ||
                             level.at(nextX, nextY).glyph == '\'' || level.at(nextX, nextY).glyph == '@' ||
                             sageOn(nextX, nextY, demonFloor) || monsterOn(nextX, nextY, demonFloor);
        if (blocked) {
            appendWords("The demon conjures a strong gust of wind out of thin air to slam you violently against "
                        "the dungeon floor! ");
            if (onMap(player.x, player.y)) level.at(player.x, player.y).occupied = 1;
            refreshView();
            // Damage falls with the distance flown before the impact: blocked at once it is 4 *
            // 2.6 = 10.4, cut to 10; after one, two or three cells it is 7, 5 or 2.
            const float force = static_cast<float>(4 - k) * 2.6f;
            player.hitPoints -= static_cast<int>(force);
            trickDeathCheck("Omuerp's gust of wind slammed his breath out.");
            return;
        }
        player.x = nextX;
        player.y = nextY;
    }
    appendWords("The demon conjures a strong gust of wind out of thin air and tries to slam you against the floor, "
                "but you manage to keep your balance as nothing obstructs your path. ");
    if (onMap(player.x, player.y)) level.at(player.x, player.y).occupied = 1;
    refreshView();
}

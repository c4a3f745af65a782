/*
 * Moves the player by one cell or one floor. The eight step methods share stepInDirection, which
 * deals with walls, corridor turns and iceblocks; the stairs methods change floorIndex and end in
 * showNewFloor. Both keep the occupied mark in step with the player: it is lifted from the cell he
 * leaves and set on the one he ends on. On the stairs the order matters, since some steps need the
 * old floorIndex and others the new one.
 */
#include "core/movement.h"

#include <cstdio>
#include <cstdlib>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/tick_loop.h"
#include "dungeon/floor_kinds.h"
#include "lifecycle/victory.h"
#include "monsters/monster.h"
#include "monsters/monster_turn.h"
#include "monsters/named_demons.h"

namespace {

constexpr int CatchUpTurns = 25;

// Cells off the map count as wall, whatever the floor's frame holds.

// The three orthogonal turns a blocked orthogonal step may take in a corridor.
bool corridorTurnAllowed(int blocked, int turn) {
    // Refusing the blocked direction itself keeps stepInDirection from calling itself into the
    // same wall again.
    bool orthogonal = turn == North || turn == South || turn == West || turn == East;
    return orthogonal && turn != blocked;
}

// The result indexes the sight table in updateSightRadius; an index outside the dungeon counts as
// ordinary light.
int lightingClass(int floorIndex) {
    if (floorIndex < 0 || floorIndex >= FloorCount) return 0;
    int kind = dungeon[floorIndex].kind;
    if (kind == KindBadLighting) return 1;
    if (kind == KindGlowingWalls) return 2;
    return 0;
}

// Gives each monster of the floor about to be entered 25 turns, regenerating after each. The
// stairs call it before floorIndex changes, so these turns run while the player is still on the
// old floor.
void catchUpMonsters(int floorIndex) {
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor != floorIndex) continue;
        for (int turn = 0; turn < CatchUpTurns; ++turn) {
            m->takeTurn();
            m->regenerate();
        }
    }
}

// Puts the player on the first cell of the glyph (column by column); a floor
// without it keeps his position.
void arriveOn(Player& p, char glyph) {
    Floor& floor = dungeon[p.floorIndex];
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            if (floor.at(x, y).glyph == glyph) {
                p.x = x;
                p.y = y;
                floor.at(x, y).occupied = 1;
                return;
            }
        }
    }
    // No such glyph on this floor: x and y stay as they were on the old one, and the cell is
    // marked if it is on the map.
    if (onMap(p.x, p.y)) floor.at(p.x, p.y).occupied = 1;
}

}  // namespace

// The player's floor, position and sight radius must already be the new ones, so the stairs
// methods call this last.
void showNewFloor(Player& p) {
    clearScreen();
    dungeon[p.floorIndex].drawRemembered();
    fieldOfView.compute(dungeon[p.floorIndex], p.x, p.y, p.sightRadius);
    redrawScreen();
}

int Player::stepInDirection(int direction) {
    Floor& floor = dungeon[floorIndex];
    // Only a mark of 1 is lifted; other values stay. Every way out below sets the mark again on
    // the cell where the player ends up.
    if (onMap(x, y) && floor.at(x, y).occupied == 1) floor.at(x, y).occupied = 0;
    int fromX = x;
    int fromY = y;
    x += directionDx(direction);
    y += directionDy(direction);
    char glyph = glyphOrRock(floor, x, y);
    // Relies on the four diagonals being numbered from NorthWest up, after the orthogonal
    // directions.
    bool diagonal = direction >= NorthWest;

    if (glyph == '#' || glyph == '@') {
        x = fromX;
        y = fromY;
        floor.at(x, y).occupied = 1;
        if (diagonal) {
            repeatKey = NoRepeatKey;
            return 0;
        }
        // Corridors are followed only while a key repeats; a single step into a wall ends here.
        if (repeatKey == NoRepeatKey) return 0;
        int turn = followCorridor(direction);
        if (!corridorTurnAllowed(direction, turn)) return 0;
        // The position is already back at the start, so this is a fresh step from there. A
        // repeated step east into a wall goes south if followCorridor answers South, and counts as
        // 1 whatever the inner step returns.
        stepInDirection(turn);
        return 1;
    }
    if (glyph == '\'') {
        int blockX = x;
        int blockY = y;
        x = fromX;
        y = fromY;
        // The roll is 0 to 19 and breaks the block below the threshold: 10 in 20 normally, 3 in 20
        // on a KindHard floor, 19 in 20 on a KindSlushy one. Broken or not, the player stays where
        // he was and the result is 1.
        int roll = rng.below(20);
        int threshold = 10;
        if (floor.kind == KindHard) threshold = 3;
        if (floor.kind == KindSlushy) threshold = 19;
        if (roll < threshold) {
            appendWords("You smash the iceblock into pieces! ");
            floor.at(blockX, blockY).glyph = '.';
        } else {
            appendWords("You kick the iceblock, but it doesn't shatter yet. ");
        }
        floor.at(x, y).occupied = 1;
        return 1;
    }
    cellTrapHandled = 0;
    floor.at(x, y).occupied = 1;
    return 1;
}

int Player::stepNorth() { return stepInDirection(North); }
int Player::stepSouth() { return stepInDirection(South); }
int Player::stepWest() { return stepInDirection(West); }
int Player::stepEast() { return stepInDirection(East); }
int Player::stepNorthWest() { return stepInDirection(NorthWest); }
int Player::stepNorthEast() { return stepInDirection(NorthEast); }
int Player::stepSouthWest() { return stepInDirection(SouthWest); }
int Player::stepSouthEast() { return stepInDirection(SouthEast); }

// True means the move is refused. Distance is the sum of both axes, and one visible monster coming
// nearer is enough to allow the step. With a single monster two cells east, a step east goes from
// 2 to 1 and passes; a step north-east leaves 1 + 1 = 2 and is refused.
bool Player::checkBerserkMove(int dx, int dy) {
    if (berserkState < 2) return false;
    const Floor& floor = dungeon[floorIndex];
    bool anyMonster = false;
    for (int i = -sightRadius; i <= sightRadius; ++i) {
        for (int j = -sightRadius; j <= sightRadius; ++j) {
            int mx = x + i;
            int my = y + j;
            if (!onMap(mx, my) || !floor.at(mx, my).visible || !isMonsterAt(mx, my, floorIndex)) continue;
            anyMonster = true;
            int before = std::abs(x - mx) + std::abs(y - my);
            int after = std::abs(x + dx - mx) + std::abs(y + dy - my);
            if (after < before) return false;
        }
    }
    if (!anyMonster) return false;
    appendWords("You can only move to attack while berserking! ");
    messageLog.flush(true);
    return true;
}

int Player::ascendStairs() {
    if (dungeon[floorIndex].at(x, y).glyph != '<') return 0;
    if (floorIndex == firstFloorIndex()) {
        if (demonSlain[Uramesiel]) {
            floorIndex = -1;
            showEnding();
        }
        appendWords("You would be executed for your cowardice!");
        messageLog.flush(false);
        return 0;
    }
    // This call, the next two and the clearing of the old cell's mark come before floorIndex
    // changes; updateSightRadius compares the old floor with the new one through it.
    catchUpMonsters(floorIndex - 1);
    letMonstersFollow(-1);
    updateSightRadius(-1);
    dungeon[floorIndex].at(x, y).occupied = 0;
    --floorIndex;
    target = nullptr;
    arriveOn(*this, '>');
    removeMonstersOnStairs(x, y, floorIndex);
    // Tested after the change of floor, so it matches the border descendStairs tests with + 1:
    // going from index 6 up to 5 gives 5 + 2 = 7, going from 5 down to 6 gives 6 + 1 = 7.
    if ((floorIndex + 2) % 7 == 0) reportPietyLink(true);
    announceFloorKind();
    showNewFloor(*this);
    return 1;
}

int Player::descendStairs() {
    if (dungeon[floorIndex].at(x, y).glyph != '>' || floorIndex == FloorCount - 1) return 0;
    int next = floorIndex + 1;
    // Floors 7, 14, 21 and 28 each need the demon of entry 0 to 3 slain. A refusal still returns
    // 1, though the floor stays the same.
    if (next % 7 == 0 && next <= 28 && !demonSlain[next / 7 - 1]) {
        appendWords("A demonic power stops you! ");
        return 1;
    }
    catchUpMonsters(next);
    letMonstersFollow(1);
    updateSightRadius(1);
    dungeon[floorIndex].at(x, y).occupied = 0;
    floorIndex = next;
    target = nullptr;
    arriveOn(*this, '<');
    removeMonstersOnStairs(x, y, floorIndex);
    if ((floorIndex + 1) % 7 == 0) reportPietyLink(false);
    announceFloorKind();
    if (floorIndex > deepestFloorIndex) deepestFloorIndex = floorIndex;
    showNewFloor(*this);
    return 1;
}

// Must run while floorIndex is still the old floor. Within one lighting class both radii are left
// alone; otherwise sight becomes 6, 2 or 9 and the monsters' perception one more.
void Player::updateSightRadius(int step) {
    int from = lightingClass(floorIndex);
    int to = lightingClass(floorIndex + step);
    if (from == to) return;
    static const int sight[3] = {6, 2, 9};
    sightRadius = sight[to];
    monsterPerceptionRadius = sightRadius + 1;
}

void Player::reportPietyLink(bool ascending) {
    if (demonSlain[Uramesiel] || deepestFloorIndex - floorIndex >= 8) return;
    // g is the band of seven floors, counted from 1, and each band asks 220 more piety. Going up
    // to index 5 gives g = 1, so piety 220 to 439 brings the message.
    int g = (floorIndex + 1) / 7 + 1;
    if (ascending) {
        if (g * 220 <= piety && piety < (g + 1) * 220)
            appendWords("You feel your link to the Goddess strengthening as you go up. ");
        return;
    }
    int low = (g - 1) * 220;
    // In the first band low is 0, and leaving here also keeps the divisions below from dividing by
    // zero.
    if (low <= 0 || piety < low || piety >= g * 220) return;
    appendWords(
        "Your link to the Goddess weakens as you go deeper. You need to sacrifice more to get an answer here: "
        "Your piety on the previous floor was ");
    // With g = 2 and piety 330, low is 220: the text says 150% for the floor above and that 200%
    // would have been enough.
    char text[32];
    std::snprintf(text, sizeof text, "%d%c. ", piety * 100 / low, '%');
    messageLog.appendWord(text);
    appendWords("A piety of ");
    std::snprintf(text, sizeof text, "%d%c ", g * 22000 / low, '%');
    messageLog.appendWord(text);
    appendWords("would've been enough to maintain the link. ");
}

// The utility skills. Cells off the map count as walls and are never read;
// a monster is looked up afresh on its cell, and nothing reads a record
// after Monster::handleDeath may have freed it.
#include "character/skill_utilities.h"

#include "character/skill_effects.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/map_drawing.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/palette.h"
#include "items/item_factory.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"
#include "world/sage.h"
#include "world/trap_kind.h"

namespace {

constexpr char Wall = '#';
constexpr char Iceblock = '\'';
constexpr char PlainFloor = '.';
constexpr char RevealedTrap = '^';
constexpr char DeepSmith = '@';
constexpr int TauntTurns = 6;

// An iceblock stops movement just like a wall, so a wall broken by destroyWall still blocks a dash
// or a shove.
bool isSolid(char glyph) { return glyph == Wall || glyph == Iceblock; }

// The player himself is not counted, so a caller that walks the cells around him has to skip his
// own.
bool holdsSomeone(const Player& p, int x, int y) {
    return isMonsterAt(x, y, p.floorIndex) || isSageAt(0, 0, x, y, p.floorIndex);
}

// A cell the player can dash onto: a deep smith's '@' does not stop him.
bool dashable(const Player& p, int x, int y) {
    // The map test must stay first: the && stops there and at() is not called for a cell off the
    // map.
    return onMap(x, y) && !isSolid(dungeon[p.floorIndex].at(x, y).glyph) && !holdsSomeone(p, x, y);
}

// A cell a shoved monster can land on.
bool freeForShove(const Player& p, int x, int y) {
    // Returned early for the same reason: the glyph below may only be read on the map.
    if (!onMap(x, y)) return false;
    const char glyph = dungeon[p.floorIndex].at(x, y).glyph;
    return !isSolid(glyph) && glyph != DeepSmith && !holdsSomeone(p, x, y);
}

// The caller must have checked the target. The old cell's flag is cleared while p.x and p.y still
// name it; after the assignments that cell could no longer be found and would stay occupied.
void movePlayer(Player& p, int x, int y) {
    Floor& floor = dungeon[p.floorIndex];
    floor.at(p.x, p.y).occupied = 0;
    p.x = x;
    p.y = y;
    floor.at(x, y).occupied = 1;
}

// True for the outermost ring of cells and for anything beyond it.
bool onBorder(int x, int y) { return x <= 0 || x >= MapWidth - 1 || y <= 0 || y >= MapHeight - 1; }

}  // namespace

// Tests and takes one cell at a time, so an obstacle behind the first cell leaves the player one
// cell further on. A dash blocked at once still uses the turn.
int dash(Player& p) {
    int dx = 0;
    int dy = 0;
    askSkillDirection(dx, dy);
    // The second step is the same move again; the sprint is told once.
    for (int step = 1; step <= 2; ++step) {
        const int cx = p.x + dx;
        const int cy = p.y + dy;
        if (!dashable(p, cx, cy)) {
            appendWords("The way is blocked! ");
            return 1;
        }
        movePlayer(p, cx, cy);
        if (step == 1) appendWords("You sprint with blazing speed. ");
    }
    return 1;
}

// Alerts every monster on the player's floor, however far away, then tries to drop iceblocks on
// the eight cells around him. The turn is used even when no block falls.
int yell(Player& p) {
    appendWords("You scream as hard as you can to loosen the stalactites. The cry echoes for many seconds before you "
                "hear a growling response. ");
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor != p.floorIndex) continue;
        m->aware = 1;
        m->seenPlayer = 1;
    }
    Floor& floor = dungeon[p.floorIndex];
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // Drawn before any cell is skipped, so a yell takes nine rolls whatever the
            // surroundings are.
            const int roll = rng.below(3);
            const int cx = p.x + dx;
            const int cy = p.y + dy;
            if ((dx == 0 && dy == 0) || !onMap(cx, cy)) continue;
            // On a stalactite floor every roll passes; elsewhere only a 0 out of three does, about
            // one cell in three.
            if (roll != 0 && floor.kind != KindStalactites) continue;
            Cell& cell = floor.at(cx, cy);
            // Only bare floor is filled, so that no item is buried and nobody ends up inside a
            // block.
            if (cell.glyph != PlainFloor || !cell.items.empty() || holdsSomeone(p, cx, cy)) continue;
            cell.glyph = Iceblock;
            // The new colour is worked out from the cell's old one, which is read before the
            // assignment replaces it.
            cell.colour = newIceblockColour(floor, cell.colour);
        }
    }
    return 1;
}

// Refused with 0 only when no monster stands there; a blocked shove uses the turn. With a monster
// at x = 5 pushed to the right, cells 6 and 7 free put it on 7, and only 6 free puts it on 6.
int knockback(Player& p) {
    int dx = 0;
    int dy = 0;
    askSkillDirection(dx, dy);
    const int mx = p.x + dx;
    const int my = p.y + dy;
    Monster* m = onMap(mx, my) ? findMonsterAt(mx, my, p.floorIndex) : nullptr;
    if (m == nullptr) {
        appendWords("There's nothing to knock there! ");
        return 0;
    }
    flashStar(mx, my, Brown);
    // Two cells when both behind the monster are free, else one.
    int tx = mx + dx;
    int ty = my + dy;
    // A blocked first cell ends the shove even when the cell behind it is free: a monster is not
    // pushed through an obstacle.
    if (!freeForShove(p, tx, ty)) {
        appendWords("The way is blocked! ");
        return 1;
    }
    if (freeForShove(p, tx + dx, ty + dy)) {
        tx += dx;
        ty += dy;
    }
    Floor& floor = dungeon[p.floorIndex];
    // The monster's position and the flags of both cells must change together, or the map would
    // show an occupied cell with nobody in it.
    floor.at(mx, my).occupied = 0;
    m->x = tx;
    m->y = ty;
    floor.at(tx, ty).occupied = 1;
    // The shove costs the monster its next action.
    m->energy = m->actionCost - m->speed;
    appendWords("The monster is momentarily disoriented by your powerful shove. ");
    return 1;
}

int createIceballs(Player& p) {
    Cell& cell = dungeon[p.floorIndex].at(p.x, p.y);
    if (cell.glyph != PlainFloor || cell.colour != LightCyan) {
        appendWords("There's not enough ice here. ");
        return 0;
    }
    appendWords("You create some hard iceballs. That was cold work. You shiver. ");
    // The warmth lost grows with depth, and each part is cut to a whole number by itself. At
    // floorIndex 10 depth is 14.3, which gives 7 + 3 + 25 = 35; at floorIndex 0 it is 0 + 1 + 25 =
    // 26.
    const double depth = p.floorIndex * 1.43;
    p.warmth -= static_cast<int>(0.5 * depth);
    p.warmth -= static_cast<int>((depth + 1) / 7 + 1);
    p.warmth -= 25;
    // The ice is used up: a white cell gives no second batch.
    cell.colour = White;
    const int iceball = findItemType("iceball");
    if (iceball >= 0) addItemToList(cell.items, iceball, -1, -2, 0, 1, -2, 0);
    return 1;
}

int listenForMonsters(Player& p) {
    clearScreen();
    printTextAt("You listen intently. Press space to continue.", 17, 23, LightCyan);
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            if (!isMonsterAt(x, y, p.floorIndex)) continue;
            // One roll in five leaves a monster unheard, so a missing mark does not prove an empty
            // spot.
            const int heard = rng.below(5);
            if (heard == 0) continue;
            const int r1 = rng.below(3);
            const int r2 = rng.below(3);
            // The two rolls shift the mark by -1 to 1 in each direction, so it falls somewhere in
            // the three by three square around the monster, at times right on it.
            printCharAt('?', x - 1 + r2, y - 1 + r1, LightGreen);
        }
    }
    terminalRefresh();
    waitForSpaceKey();
    returnToMap();
    return 1;
}

// Every outcome uses the turn, a kick at empty floor included.
int destroyWall(Player& p) {
    int dx = 0;
    int dy = 0;
    askSkillDirection(dx, dy);
    const int tx = p.x + dx;
    const int ty = p.y + dy;
    // The outermost ring is refused whatever it holds, so this skill cannot open the edge of the
    // map.
    if (!onMap(tx, ty) || onBorder(tx, ty)) {
        appendWords("The wall is way too hard. You'd break your leg before destroying the wall. ");
        return 1;
    }
    Floor& floor = dungeon[p.floorIndex];
    Cell& cell = floor.at(tx, ty);
    if (cell.glyph == Wall) {
        cell.glyph = Iceblock;
        cell.colour = newIceblockColour(floor, cell.colour);
        cell.wallDrawn = 0;
        appendWords("The wall collapses into a heap of stone and ice. ");
        flashStar(tx, ty, LightGrey);
        return 1;
    }
    Monster* m = findMonsterAt(tx, ty, p.floorIndex);
    // A monster can look like a wall while its cell holds another glyph, so it is sought only
    // after the real wall has been ruled out. At level 5 it loses 15 hit points.
    if (m != nullptr && m->glyph == Wall) {
        appendWords("The wall writhes in pain! ");
        m->hitPoints -= 3 * p.level;
        m->handleDeath();
        // Uses the coordinates and not m, whose record may be gone by now.
        flashStar(tx, ty, LightGrey);
        return 1;
    }
    appendWords("There's nothing to destroy there! ");
    return 1;
}

int disarmTraps(Player& p) {
    Floor& floor = dungeon[p.floorIndex];
    // Goes by the glyph alone: a trap that is not shown stays as it is, and the message does not
    // give it away.
    auto revealedTrap = [&floor](int x, int y) { return onMap(x, y) && floor.at(x, y).glyph == RevealedTrap; };
    bool anyTrap = false;
    // A first pass that changes nothing, so that the message comes once and before the first star.
    // The player's own cell is included.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) anyTrap = anyTrap || revealedTrap(p.x + dx, p.y + dy);
    if (!anyTrap) {
        appendWords("You can't see anything to disarm around you. ");
        return 1;
    }
    appendWords("You disarm all the traps you can see around you. ");
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int cx = p.x + dx;
            const int cy = p.y + dy;
            if (!revealedTrap(cx, cy)) continue;
            Cell& cell = floor.at(cx, cy);
            cell.glyph = PlainFloor;
            // Cleared along with the glyph; otherwise the cell would look like plain floor and
            // still hold a trap kind.
            cell.trapKind = NoTrap;
            cell.colour = plainFloorColour(floor);
            flashStar(cx, cy, LightGreen);
        }
    }
    return 1;
}

int taunt(Player& p) {
    appendWords("You provoke and insult everyone around you, and their mothers. ");
    const int r = p.sightRadius;
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            const int cx = p.x + dx;
            const int cy = p.y + dy;
            // The loop covers a square of the sight radius, and the visible flag narrows it to the
            // cells the player really sees.
            if (!onMap(cx, cy) || !dungeon[p.floorIndex].at(cx, cy).visible) continue;
            Monster* m = findMonsterAt(cx, cy, p.floorIndex);
            if (m == nullptr) continue;
            if (isNamedDemon(m->name)) {
                appendWords("The demon laughs at you. ");
                continue;
            }
            flashStar(cx, cy, LightRed);
            // Shooters come to fight in melee until the taunt wears off.
            if (m->hasRangedAttack == 1) {
                m->hasRangedAttack = 0;
                m->tauntTurns = TauntTurns;
            }
        }
    }
    return 1;
}

/*
 * Moves monsters about the dungeon, cell by cell or between floors behind the player. Single
 * steps, pursuit and wandering go through stepIn, which decides whether a cell may be entered and
 * keeps the coordinates, the occupied marks and lastDirection in step; moveToward reads
 * lastDirection back to choose a way round obstacles. Making room, swapping and following change
 * the coordinates themselves and look after the marks on their own. The block tests around the
 * player compare coordinates only, so the floor has to be settled separately.
 */
#include "monsters/monster_movement.h"

#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/message_words.h"
#include "monsters/named_demons.h"
#include "world/sage.h"

namespace {

constexpr int WanderTriesWhenAware = 39;


// Off the map counts as rock.
char glyphOn(int floor, int x, int y) { return glyphOrRock(dungeon[floor], x, y); }

bool inBlock(int ax, int ay, int bx, int by) { return std::abs(ax - bx) <= 1 && std::abs(ay - by) <= 1; }

struct StepOffset {
    int dx;
    int dy;
};

// Rows count downwards, so north is y - 1. A number outside the eight directions gives no offset,
// which makes the monster's own cell the target.
StepOffset offsetOf(int direction) {
    switch (direction) {
        case StepDirection::North: return {0, -1};
        case StepDirection::South: return {0, 1};
        case StepDirection::West: return {-1, 0};
        case StepDirection::East: return {1, 0};
        case StepDirection::NorthWest: return {-1, -1};
        case StepDirection::NorthEast: return {1, -1};
        case StepDirection::SouthWest: return {-1, 1};
        case StepDirection::SouthEast: return {1, 1};
        default: return {0, 0};
    }
}

// The one rule of every single step.
bool stepIn(Monster& m, int direction) {
    const StepOffset o = offsetOf(direction);
    const int tx = m.x + o.dx;
    const int ty = m.y + o.dy;
    // Both indexes are checked before the floor and its cell are looked up, so a step over the
    // map's edge is refused before at is called.
    if (!isFloorIndex(m.floor) || !onMap(tx, ty)) return false;
    Floor& floor = dungeon[m.floor];
    const Cell& target = floor.at(tx, ty);

    // A terrain-bound monster of colour 11 may not enter ground of colour 15, nor the reverse;
    // ground of another colour does not stop it.
    if (m.ability == MonsterAbility::TerrainSpecific) {
        if (m.colour == 11 && target.colour == 15) return false;
        if (m.colour == 15 && target.colour == 11) return false;
    }
    if (target.glyph == '@' || target.glyph == '#' || target.glyph == '\'') return false;
    // Monsters may step on stairs only on the player's floor.
    if (m.floor != player.floorIndex && (target.glyph == '<' || target.glyph == '>')) return false;
    // The player's column and row are refused on every floor.
    if (tx == player.x && ty == player.y) return false;
    if (isMonsterAt(tx, ty, m.floor)) return false;
    if (isSageAt(0, 0, tx, ty, m.floor)) return false;

    // Nothing has been changed up to here, so a refused step leaves monster and map as they were.
    // The old cell must be released before x and y move on.
    m.previousX = m.x;
    m.previousY = m.y;
    Cell& old = floor.at(m.x, m.y);
    if (old.occupied == 1) old.occupied = 0;
    m.x = tx;
    m.y = ty;
    floor.at(tx, ty).occupied = 1;
    m.lastDirection = direction;
    return true;
}

using Order = int[8];

namespace D = StepDirection;

// The fall-back orders of moveToward, by where the target lies.
constexpr Order SouthEastAfterWest = {D::SouthEast, D::South, D::SouthWest, D::West, D::NorthWest, D::North, D::NorthEast, D::East};
// The After orders turn steadily from the target diagonal towards the last step, which comes
// fourth, and end with its reverse. A monster that walked north and is blocked to the south-east
// tries east, north-east, north and so on, with south last, so it keeps going round an obstacle
// instead of stepping back and forth.
constexpr Order SouthEastAfterNorth = {D::SouthEast, D::East, D::NorthEast, D::North, D::NorthWest, D::West, D::SouthWest, D::South};
// The General orders serve the other last steps: they fan out to both sides of the diagonal and
// leave the opposite corner for last.
constexpr Order SouthEastGeneral = {D::SouthEast, D::South, D::East, D::SouthWest, D::NorthEast, D::West, D::North, D::NorthWest};
constexpr Order NorthWestAfterEast = {D::NorthWest, D::North, D::NorthEast, D::East, D::SouthEast, D::South, D::SouthWest, D::West};
constexpr Order NorthWestAfterSouth = {D::NorthWest, D::West, D::SouthWest, D::South, D::SouthEast, D::East, D::NorthEast, D::North};
constexpr Order NorthWestGeneral = {D::NorthWest, D::North, D::West, D::NorthEast, D::SouthWest, D::South, D::East, D::SouthEast};
constexpr Order NorthEastAfterSouth = {D::NorthEast, D::East, D::SouthEast, D::South, D::SouthWest, D::West, D::NorthWest, D::North};
constexpr Order NorthEastAfterWest = {D::NorthEast, D::North, D::NorthWest, D::West, D::SouthWest, D::South, D::SouthEast, D::East};
constexpr Order NorthEastGeneral = {D::NorthEast, D::North, D::East, D::NorthWest, D::SouthEast, D::West, D::South, D::SouthWest};
constexpr Order SouthWestAfterNorth = {D::SouthWest, D::West, D::NorthWest, D::North, D::NorthEast, D::East, D::SouthEast, D::South};
constexpr Order SouthWestAfterEast = {D::SouthWest, D::South, D::SouthEast, D::East, D::NorthEast, D::North, D::NorthWest, D::West};
constexpr Order SouthWestGeneral = {D::SouthWest, D::South, D::West, D::SouthEast, D::NorthWest, D::East, D::North, D::NorthEast};
// For a target straight ahead, the two diagonals beside the straight step come next; the lean
// settles which side of each pair is tried first.
constexpr Order SouthLeaningEast = {D::South, D::SouthEast, D::SouthWest, D::East, D::West, D::NorthEast, D::NorthWest, D::North};
constexpr Order SouthLeaningWest = {D::South, D::SouthWest, D::SouthEast, D::West, D::East, D::NorthWest, D::NorthEast, D::North};
constexpr Order NorthLeaningWest = {D::North, D::NorthWest, D::NorthEast, D::West, D::East, D::SouthWest, D::SouthEast, D::South};
constexpr Order NorthLeaningEast = {D::North, D::NorthEast, D::NorthWest, D::East, D::West, D::SouthEast, D::SouthWest, D::South};
constexpr Order EastLeaningNorth = {D::East, D::NorthEast, D::SouthEast, D::North, D::South, D::NorthWest, D::SouthWest, D::West};
constexpr Order EastLeaningSouth = {D::East, D::SouthEast, D::NorthEast, D::South, D::North, D::SouthWest, D::NorthWest, D::West};
constexpr Order WestLeaningSouth = {D::West, D::SouthWest, D::NorthWest, D::South, D::North, D::SouthEast, D::NorthEast, D::East};
constexpr Order WestLeaningNorth = {D::West, D::NorthWest, D::SouthWest, D::North, D::South, D::NorthEast, D::SouthEast, D::East};

// Diagonal targets are settled by the last step; only a target in the same row or column draws a
// random lean. From (5, 5) with lastDirection North, the target (8, 9) gives SouthEastAfterNorth,
// while (5, 9) gives one of the two south orders.
const int* chooseOrder(const Monster& m, int tx, int ty) {
    const int last = m.lastDirection;
    if (tx > m.x && ty > m.y) {
        if (last == D::West) return SouthEastAfterWest;
        if (last == D::North) return SouthEastAfterNorth;
        return SouthEastGeneral;
    }
    if (tx < m.x && ty < m.y) {
        if (last == D::East) return NorthWestAfterEast;
        if (last == D::South) return NorthWestAfterSouth;
        return NorthWestGeneral;
    }
    if (tx > m.x && ty < m.y) {
        if (last == D::South) return NorthEastAfterSouth;
        if (last == D::West) return NorthEastAfterWest;
        return NorthEastGeneral;
    }
    if (tx < m.x && ty > m.y) {
        if (last == D::North) return SouthWestAfterNorth;
        if (last == D::East) return SouthWestAfterEast;
        return SouthWestGeneral;
    }
    const int lean = rng.below(2);
    if (ty > m.y) return lean != 0 ? SouthLeaningEast : SouthLeaningWest;
    if (ty < m.y) return lean != 0 ? NorthLeaningWest : NorthLeaningEast;
    if (tx > m.x) return lean != 0 ? EastLeaningNorth : EastLeaningSouth;
    // Meant for a target due west. An equal position would end here too, which is why moveToward
    // turns it away first.
    return lean != 0 ? WestLeaningSouth : WestLeaningNorth;
}

// The direction of each answer of below(8) when wandering.
constexpr Order WanderDirections = {D::South, D::North, D::East, D::West, D::NorthEast, D::NorthWest, D::SouthEast, D::SouthWest};

}  // namespace

bool playerInBlockOf(int x, int y) { return inBlock(x, y, player.x, player.y); }

bool Monster::stepNorth() { return stepIn(*this, StepDirection::North); }
bool Monster::stepSouth() { return stepIn(*this, StepDirection::South); }
bool Monster::stepWest() { return stepIn(*this, StepDirection::West); }
bool Monster::stepEast() { return stepIn(*this, StepDirection::East); }
bool Monster::stepNorthWest() { return stepIn(*this, StepDirection::NorthWest); }
bool Monster::stepNorthEast() { return stepIn(*this, StepDirection::NorthEast); }
bool Monster::stepSouthWest() { return stepIn(*this, StepDirection::SouthWest); }
bool Monster::stepSouthEast() { return stepIn(*this, StepDirection::SouthEast); }

// Fails only on the target itself or when none of the eight neighbours can be entered. As stepIn
// refuses the player's cell, a monster already beside the player slides to another cell if one is
// free.
bool Monster::moveToward(int targetX, int targetY) {
    if (targetX == x && targetY == y) return false;
    const int* order = chooseOrder(*this, targetX, targetY);
    for (int i = 0; i < 8; ++i) {
        if (stepIn(*this, order[i])) return true;
    }
    return false;
}

// A refused direction may be drawn again. An unaware monster has one draw and stays put for this
// action if that is refused.
bool Monster::wander() {
    const int tries = aware ? WanderTriesWhenAware : 1;
    for (int i = 0; i < tries; ++i) {
        const int pick = rng.below(8);
        if (stepIn(*this, WanderDirections[pick])) return true;
    }
    return false;
}

// Shifts a monster beside the player to another cell beside the player when that lets one waiting
// behind it come closer. It needs cramped ground, a free cell and a waiting monster, in that
// order, and changes nothing unless all three are found.
bool Monster::repositionBesidePlayer() {
    if (!isFloorIndex(floor)) return false;
    if (!isOpenGround(glyphOn(player.floorIndex, player.x, player.y))) return false;
    if (!playerInBlockOf(x, y)) return false;

    // The count covers the whole 3 x 3 block, the monster's own cell included. A straight corridor
    // one cell wide gives 3 when its cells are open ground, so there the wall test below decides.
    int open = 0;
    for (int cx = x - 1; cx <= x + 1; ++cx)
        for (int cy = y - 1; cy <= y + 1; ++cy)
            if (isOpenGround(glyphOn(floor, cx, cy))) ++open;
    if (open != 4 && open != 5) {
        // Only a monster that fills a one-cell passage across the player's
        // direction steps aside.
        const bool westEastWalls = glyphOn(floor, x - 1, y) == '#' && glyphOn(floor, x + 1, y) == '#';
        const bool northSouthWalls = glyphOn(floor, x, y - 1) == '#' && glyphOn(floor, x, y + 1) == '#';
        bool passage;
        if (player.x == x) {
            passage = westEastWalls;
        } else if (player.y == y) {
            passage = northSouthWalls;
        } else {
            passage = westEastWalls || northSouthWalls;
        }
        if (!passage) return false;
    }

    // -1 stands for no cell found, and it also ends the outer loop once a column has given one.
    int tx = -1;
    int ty = -1;
    for (int cx = x - 1; cx <= x + 1 && tx < 0; ++cx) {
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            if (cx == x && cy == y) continue;
            if (cx == player.x && cy == player.y) continue;
            if (!isOpenGround(glyphOn(floor, cx, cy))) continue;
            // The new cell must still touch the player, or the monster would give up its place in
            // the fight.
            if (!playerInBlockOf(cx, cy)) continue;
            if (isSageAt(0, 0, cx, cy, floor) || isMonsterAt(cx, cy, floor)) continue;
            tx = cx;
            ty = cy;
            break;
        }
    }
    if (tx < 0) return false;

    // A neighbour counts as waiting if it neither touches the player nor can shoot from a cell in
    // view. One that already touches the free cell is passed over, since it needs nobody to move.
    // With the monster at (5, 5), the player at (6, 5) and (5, 4) free, a fighter at (4, 6) counts
    // but one at (4, 5) does not.
    bool someoneQueued = false;
    for (int cx = x - 1; cx <= x + 1 && !someoneQueued; ++cx) {
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            if (cx == x && cy == y) continue;
            const Monster* other = findMonsterAt(cx, cy, floor);
            if (other == nullptr) continue;
            if (playerInBlockOf(cx, cy)) continue;
            if (other->hasRangedAttack && onMap(cx, cy) && dungeon[floor].at(cx, cy).inView) continue;
            if (inBlock(cx, cy, tx, ty)) continue;
            someoneQueued = true;
            break;
        }
    }
    if (!someoneQueued) return false;

    // The marks are moved by hand because stepIn is not used; lastDirection and the previous
    // position keep their values.
    dungeon[floor].at(x, y).occupied = 0;
    x = tx;
    y = ty;
    dungeon[floor].at(x, y).occupied = 1;
    return true;
}

// Lets a weakened monster or a shooter beside the player change places with a better fighter
// behind it. The first suitable neighbour is taken, column by column.
bool Monster::trySwapPlaces() {
    if (!isFloorIndex(floor)) return false;
    // The half is rounded down: with 15 maximum hit points, 7 qualifies and 8 does not.
    if (!(hitPoints <= maxHitPoints / 2 || hasRangedAttack)) return false;
    if (!playerInBlockOf(x, y)) return false;

    Monster* partner = nullptr;
    for (int cx = x - 1; cx <= x + 1 && partner == nullptr; ++cx) {
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            if (cx == x && cy == y) continue;
            Monster* other = findMonsterAt(cx, cy, floor);
            if (other == nullptr || playerInBlockOf(cx, cy)) continue;
            // The second half of the test matters for shooters, which get this far unhurt: two
            // monsters at full health gain nothing by this rule.
            const bool freshBehind = other->hitPoints == other->maxHitPoints && hitPoints != maxHitPoints;
            const bool fighterBehindShooter = hasRangedAttack && !other->hasRangedAttack;
            if (!freshBehind && !fighterBehindShooter) continue;
            partner = other;
            break;
        }
    }
    if (partner == nullptr) return false;

    appendWords(nameStartingSentence(*this) + " and " + nameInSentence(*partner) + " swap places. ");
    // The same two cells stay taken, only by each other's monster, so the occupied marks need no
    // change.
    std::swap(x, partner->x);
    std::swap(y, partner->y);
    return true;
}

// Has to be called while player.floorIndex and the player's position still describe the floor
// being left, because both are compared with the monster's own.
void Monster::followPlayer(int floorDelta) {
    if (ability == MonsterAbility::TerrainSpecific) return;
    if (floor != player.floorIndex || !isFloorIndex(floor)) return;
    if (hitPoints < maxHitPoints / 2 || !playerInBlockOf(x, y)) return;
    const int destination = floor + floorDelta;
    if (!isFloorIndex(destination)) return;
    // Going up (-1) arrives at the '>' of the floor above; going down arrives at the '<' of the
    // floor below.
    const auto [sx, sy] = findStairs(destination, floorDelta == -1);
    // A floor without the arrival stairs takes no followers.
    if (sx < 0) return;

    Floor& target = dungeon[destination];
    for (int cx = sx - 1; cx <= sx + 1; ++cx) {
        for (int cy = sy - 1; cy <= sy + 1; ++cy) {
            // Only plain floor will do, so the stairs themselves stay clear. If the block has no
            // free cell, the monster stays behind.
            if (!onMap(cx, cy) || target.at(cx, cy).glyph != '.') continue;
            if (isMonsterAt(cx, cy, destination) || isSageAt(0, 0, cx, cy, destination)) continue;
            // The old cell is looked up through floor, x and y, so it must be released before they
            // are overwritten.
            Cell& old = dungeon[floor].at(x, y);
            old.occupied = 0;
            floor = destination;
            x = cx;
            y = cy;
            target.at(cx, cy).occupied = 1;
            // Comes after the move because the monster now stands on another floor's ground.
            matchTerrainColour();
            appendWords(nameStartingSentence(*this) + " follows you. ");
            return;
        }
    }
}

std::pair<int, int> findStairs(int floor, bool down) {
    if (!isFloorIndex(floor)) return {-1, -1};
    const char wanted = down ? '>' : '<';
    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y)
            if (dungeon[floor].at(x, y).glyph == wanted) return {x, y};
    return {-1, -1};
}

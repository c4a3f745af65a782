/*
 * Carries out the wand effects that change or reveal the floor the player stands on. runFloorWand
 * picks a handler by kind; the aimed ones then ask for a direction and treat the player's own cell
 * as a separate case. Handlers look for a fitting cell before they change anything, so a fizzle
 * leaves the map as it was and the wand's kind unlearned. Cells, monsters and sages are shared
 * global state, looked up with the player's floorIndex.
 */
#include "items/floor_wands.h"

#include <algorithm>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "monsters/monster.h"
#include "monsters/spawning.h"
#include "world/sage.h"
#include "world/sense_screens.h"

namespace {

// The destination searches give up after this many draws, so that a floor
// without a fitting cell fizzles instead of hanging the game.
constexpr int MostDestinationDraws = 100000;
// Five draws for each of the 13 slots: with a single slot filled, all 65 miss it only about once
// in 180 zaps.
constexpr int SelfDiggingDraws = 65;
// Counts cells flown over, not walls dug; open floor uses up the range too.
constexpr int ShovelCells = 6;

// Makes no range test of its own, so coordinates made from an offset must pass onMap first. The
// cell can be changed even though the player is const.
Cell& cellAt(const Player& p, int x, int y) { return dungeon[p.floorIndex].at(x, y); }

// Scans the eight neighbours and lets each free one overwrite the previous choice. If only the
// west (-1, 0) and south (0, 1) cells are free, south wins because dx = 0 is scanned later.
void summon(WandZap& zap, bool variant) {
    Player& p = zap.p;
    int chosenX = -1;
    int chosenY = -1;
    // The last free neighbour in this order is taken: south-east when free.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int x = p.x + dx;
            const int y = p.y + dy;
            // onMap has to come first, as the glyph of a cell off the map must not be read.
            if (!onMap(x, y) || cellAt(p, x, y).glyph != '.') continue;
            if (isMonsterAt(x, y, p.floorIndex) || isSageAt(dx, dy, p.x, p.y, p.floorIndex)) continue;
            chosenX = x;
            chosenY = y;
        }
    }
    // Map coordinates are never negative, so -1 still means that no neighbour was free.
    if (chosenX < 0) {
        appendWords("The spell fizzles. ");
    } else {
        appendWords(variant ? "The wand summons a wild and dangerous monster! " : "The wand summons a monster! ");
        zap.learnKind();
        spawnMonster(chosenX, chosenY, p.floorIndex, false, variant ? VariantMode::Always : VariantMode::Never, -1);
    }
    returnToMapQuietly();
}

// At least 6 floor cells in the 3 x 3 block around (x, y), counting only
// cells on the map: room for a sage.
bool roomForSage(const Player& p, int x, int y) {
    int floorCells = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (onMap(x + dx, y + dy) && cellAt(p, x + dx, y + dy).glyph == '.') ++floorCells;
        }
    }
    // The centre counts too. At a map corner only 4 of the 9 cells exist, so it always fails
    // there; along an edge all 6 existing cells must be floor.
    return floorCells >= 6;
}

// A random free floor cell of the player's floor; false when none was found.
bool findDestination(const Player& p, bool forSage, int& destX, int& destY) {
    for (int draws = 0; draws < MostDestinationDraws; ++draws) {
        const int x = rng.below(MapWidth);
        const int y = rng.below(MapHeight);
        if (forSage && !roomForSage(p, x, y)) continue;
        if (cellAt(p, x, y).glyph != '.') continue;
        if (isSageAt(0, 0, x, y, p.floorIndex) || isMonsterAt(x, y, p.floorIndex)) continue;
        // The occupant tests above cover monsters and sages only; without this line the player
        // could land where he already stands, or a monster on top of him.
        if (x == p.x && y == p.y) continue;
        destX = x;
        destY = y;
        return true;
    }
    return false;
}

// The last sage standing on the cell of the player's floor.
cSage* sageAtCell(const Player& p, int x, int y) {
    cSage* found = nullptr;
    for (cSage& sage : sages) {
        if (sage.x == x && sage.y == y && sage.floor == p.floorIndex) found = &sage;
    }
    return found;
}

// Moves only the occupied marks. Callers pass the old coordinates from the player, monster or
// sage, so this must run before they store the new ones.
void moveOccupant(const Player& p, int fromX, int fromY, int toX, int toY) {
    cellAt(p, fromX, fromY).occupied = 0;
    cellAt(p, toX, toY).occupied = 1;
}

// Handles the player, a monster or a sage, in that order. In each case the destination is found
// first, so a failed search returns before any flash, message or move.
void teleport(WandZap& zap) {
    Player& p = zap.p;
    const WandAim aim = askWandDirection(p);
    int destX = 0;
    int destY = 0;
    if (aim.self) {
        if (!findDestination(p, false, destX, destY)) {
            appendWords("The spell fizzles. ");
            return;
        }
        appendWords("You see a bright flash and your surroundings change. ");
        flashStar(p.x, p.y, Magenta);
        zap.learnKind();
        moveOccupant(p, p.x, p.y, destX, destY);
        p.x = destX;
        p.y = destY;
        return;
    }
    // An aim off the map ends silently and teaches nothing.
    if (!onMap(aim.x, aim.y)) return;
    if (Monster* m = findMonsterAt(aim.x, aim.y, p.floorIndex)) {
        if (!findDestination(p, false, destX, destY)) {
            appendWords("The spell fizzles. ");
            return;
        }
        appendWords("The monster disappears. ");
        flashStar(aim.x, aim.y, Magenta);
        zap.learnKind();
        moveOccupant(p, m->x, m->y, destX, destY);
        m->x = destX;
        m->y = destY;
        return;
    }
    if (isSageAt(aim.dx, aim.dy, p.x, p.y, p.floorIndex)) {
        cSage* sage = sageAtCell(p, aim.x, aim.y);
        // Passing true also demands the floor space tested by roomForSage, which the player and
        // monsters do not need.
        if (!findDestination(p, true, destX, destY)) {
            appendWords("The spell fizzles. ");
            return;
        }
        appendWords("The sage disappears. ");
        flashStar(aim.x, aim.y, Magenta);
        zap.learnKind();
        moveOccupant(p, sage->x, sage->y, destX, destY);
        sage->x = destX;
        sage->y = destY;
        sage->seen = 0;  // it has to be found again
        return;
    }
    // With nobody on the target cell the flash is the only effect, and the kind stays unknown.
    if (cellAt(p, aim.x, aim.y).glyph == '.') flashStar(aim.x, aim.y, Magenta);
}

// Shows traps, monsters and items on three successive screens, going back to the map between them.
// The kind is learned even if the floor holds none of these.
void detection(WandZap& zap) {
    const int floorIndex = zap.p.floorIndex;
    returnToMapQuietly();
    zap.learnKind();
    showSenseScreen(floorIndex, SensedThings::Traps,
                    "You sense the special objects in this level. You sense the presence of traps! Press space. ",
                    LightCyan);
    returnToMapQuietly();
    showSenseScreen(floorIndex, SensedThings::Monsters, "You sense the presence of monsters! Press space. ", LightCyan);
    returnToMapQuietly();
    showSenseScreen(floorIndex, SensedThings::Items, "You sense the presence of items! Press space. ", Cyan);
    returnToMapQuietly();
}

// The slots the self-turned shovel can hit, by its draw.
constexpr EquipmentSlot drilledSlots[13] = {
    SlotMainWeapon, SlotLeggings, SlotGauntlets,     SlotHelmet,      SlotBoots,     SlotChest,      SlotShield,
    SlotSecondWeapon, SlotClothTrousers, SlotClothGloves, SlotClothCap, SlotClothSocks, SlotClothShirt,
};

// Draws slots until one is filled, so each filled slot is equally likely to be hit, and only one
// is damaged per zap.
void digIntoEquipment(Player& p) {
    for (int n = 0; n < SelfDiggingDraws; ++n) {
        const int draw = rng.below(13);
        const int index = p.equipment[drilledSlots[draw]];
        if (index == -1) continue;
        ItemData& item = p.carriedItems[index];
        // The floor of 1 keeps the piece from being destroyed: 40 becomes 25, but 10 becomes 1,
        // not -5.
        item.durability = std::max(item.durability - 15, 1);
        appendWords("The wand drills holes into a piece of your equipment! ");
        return;
    }
    // Reached when every draw met an empty slot, as it must when nothing is worn.
    appendWords("You feel something invisible tickling your belly. You giggle. ");
}

// The shovel never touches the map's frame nor column 1 and row 1.
bool shovelStops(int x, int y) { return !onMap(x, y) || x <= 1 || x >= MapWidth - 1 || y <= 1 || y >= MapHeight - 1; }

// The kind is learned before the direction is asked, so it counts even if the shovel stops at
// once. Walls do not end the flight: one zap can open up to 6 in a row.
void digging(WandZap& zap) {
    Player& p = zap.p;
    returnToMap();
    zap.learnKind();
    const char digit = promptDirection();
    if (digit == '5') {
        digIntoEquipment(p);
        return;
    }
    int dx = 0;
    int dy = 0;
    digitStep(digit, dx, dy);
    appendWords("The wand shoots out a flying shovel! ");
    const char beam = flightGlyph(dx, dy);
    int x = p.x + dx;
    int y = p.y + dy;
    for (int n = 0; n < ShovelCells; ++n, x += dx, y += dy) {
        // Ends the whole flight. From x = 4 going west, cells 3 and 2 are treated and the shovel
        // stops at 1.
        if (shovelStops(x, y)) return;
        Cell& cell = cellAt(p, x, y);
        // Only '#' is turned into floor; other glyphs are passed over unchanged. Cyan and light
        // grey walls leave floor in the brighter shade, and other colours stay.
        if (cell.glyph == '#') {
            cell.glyph = '.';
            cell.wallDrawn = 0;
            if (cell.colour == Cyan) {
                cell.colour = LightCyan;
            } else if (cell.colour == LightGrey) {
                cell.colour = White;
            }
        }
        // Visibility affects only the drawing; unseen walls are dug as well.
        if (cell.visible) drawGlyph(beam, x, y, DarkGrey);
        sleepMs(50);
    }
}

// An iceblock or a camp fire needs a bare floor cell: nobody on it, no
// items and no gold.
bool bareFloor(const Player& p, const WandAim& aim) {
    if (!onMap(aim.x, aim.y)) return false;
    const Cell& cell = cellAt(p, aim.x, aim.y);
    if (isMonsterAt(aim.x, aim.y, p.floorIndex) || isSageAt(aim.dx, aim.dy, p.x, p.y, p.floorIndex)) return false;
    return cell.glyph == '.' && cell.items.empty() && cell.coins == 0;
}

// Aimed at the player it costs 150 warmth and may wet his clothes; aimed elsewhere it needs a bare
// floor cell.
void iceblock(WandZap& zap) {
    Player& p = zap.p;
    const WandAim aim = askWandDirection(p);
    if (aim.self) {
        appendWords(
            "A cloud appears above you and it starts raining cold water, ice and snow. Your head feels cooler. ");
        if (p.wetWornClothes(125, 4)) appendWords("Your clothes get wet. ");
        flashStar(p.x, p.y, Cyan);
        zap.learnKind();
        p.warmth -= 150;
        return;
    }
    if (!bareFloor(p, aim)) {
        appendWords("The spell fizzles. ");
        return;
    }
    // The new glyph is no longer '.', so summoning, teleporting and bareFloor all refuse this cell
    // from now on.
    cellAt(p, aim.x, aim.y).glyph = '\'';
    appendWords("An iceblock appears from out of nowhere. ");
    flashStar(p.x, p.y, Cyan);
    zap.learnKind();
}

// Mirrors iceblock: the self case gives 150 warmth, and the other case needs bare floor.
void campfire(WandZap& zap) {
    Player& p = zap.p;
    const WandAim aim = askWandDirection(p);
    if (aim.self) {
        appendWords(
            "A cloud appears above you and it starts raining... burning wooden logs?! At least they are warm. ");
        flashStar(p.x, p.y, LightRed);
        zap.learnKind();
        p.warmth += 150;
        return;
    }
    if (!bareFloor(p, aim)) {
        appendWords("The spell fizzles. ");
        return;
    }
    Cell& cell = cellAt(p, aim.x, aim.y);
    cell.glyph = '~';
    cell.colour = Yellow;
    const int fuel = rng.below(200);
    // The draw is 0 to 199, so a new fire starts with a featureState of 400 to 599.
    cell.featureState = 400 + fuel;
    appendWords("A campfire appears from out of nowhere. ");
    flashStar(aim.x, aim.y, LightRed);
    zap.learnKind();
}

}  // namespace

// Both summoning kinds share one handler; the flag selects the message and whether the monster is
// a variant.
void runFloorWand(WandZap& zap, WandKind kind) {
    switch (kind) {
        case WandSummonVariant: summon(zap, true); break;
        case WandSummon: summon(zap, false); break;
        case WandTeleport: teleport(zap); break;
        case WandDetection: detection(zap); break;
        case WandDigging: digging(zap); break;
        case WandIceblock: iceblock(zap); break;
        case WandCampfire: campfire(zap); break;
        default: break;
    }
}

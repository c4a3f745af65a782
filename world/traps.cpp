/*
 * Springs the trap on the player's cell and uncovers hidden ones around him. A trap is hidden
 * while its cell has a trapKind above 0 but still shows the glyph '.'. triggerTrap rolls whether
 * he avoids it, turns the cell into a visible '^' and, if he does not, hands over to applyTrap,
 * which picks the effect by kind. The effects work on the global player, dungeon and monster list;
 * the teleport and the trapdoor also move him together with his occupied mark, and one-charge
 * traps wipe themselves off the cell afterwards.
 */
#include "world/traps.h"

#include <string>

#include "core/bow_combat.h"
#include "items/pack.h"
#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/message_log.h"
#include "core/message_words.h"
#include "core/movement.h"
#include "core/output.h"
#include "core/warmth.h"
#include "dungeon/floor_kinds.h"
#include "items/item_names.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"
#include "world/trap_kind.h"

namespace {

// A landing search gives up after this many draws, so that a floor without
// a free cell cannot hold the game.
constexpr int LandingDraws = 100000;
constexpr int CrushingStonesDraws = 35;
constexpr int CurseRayDraws = 60;

// A random free floor cell of the floor: plain floor with no sage, monster
// or anyone else on it. False when the draws run out.
bool findLandingCell(int floorIndex, int& x, int& y) {
    // Hidden traps show '.' as well, so a landing cell can hold one. x and y are left alone when
    // the search fails.
    const Floor& floor = dungeon[floorIndex];
    for (int draw = 0; draw < LandingDraws; ++draw) {
        const int cx = rng.below(MapWidth);
        const int cy = rng.below(MapHeight);
        const Cell& cell = floor.at(cx, cy);
        if (cell.glyph != '.' || isSageAt(0, 0, cx, cy, floorIndex) || isMonsterAt(cx, cy, floorIndex) ||
            cell.occupied != 0)
            continue;
        x = cx;
        y = cy;
        return true;
    }
    return false;
}

void takeTrapDamage(Player& p) {
    // Damage runs from 1 to 3 * (level + 1): at level 1 the roll is 0 to 5, so 1 to 6 points are
    // lost.
    const int roll = rng.below(3 * (p.level + 1));
    p.hitPoints -= 1 + roll;
}

// The death check after trap damage; the field of view comes first so that
// a final death shows the player's surroundings.
void checkTrapDeath(Player& p, const char* deathText) {
    if (p.hitPoints <= 0) fieldOfView.compute(dungeon[p.floorIndex], p.x, p.y, p.sightRadius);
    p.checkDeath(deathText, '#');
}

void hurtByTrap(Player& p, const char* deathText) {
    takeTrapDamage(p);
    checkTrapDeath(p, deathText);
}

// Every monster next to the player loses a third of its hit points; the
// blow never kills.
void hitAdjacentMonsters(MessageLog& log, const Player& p) {
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor != p.floorIndex || m->hitPoints <= 0) continue;
        const int dx = m->x - p.x;
        const int dy = m->y - p.y;
        if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0)) continue;
        // Integer division: 10 hit points drop to 7, while 1 or 2 lose nothing, though the scream
        // is still reported.
        m->hitPoints -= m->hitPoints / 3;
        appendWords(log, "It screams in pain. ");
    }
}

// A one-charge trap is gone: the cell is plain floor again.
void evaporate(MessageLog& log, Cell& cell, int floorIndex) {
    appendWords(log, "Having used its only charge, the trap evaporates. ");
    // The kind has to go together with the '^': a '.' that kept its trapKind would be a hidden
    // trap again. Walls of colour 3 go with floor colour 11, all others with 15.
    cell.trapKind = NoTrap;
    cell.glyph = '.';
    cell.colour = dungeon[floorIndex].wallColour() == 3 ? 11 : 15;
    waitForSpace();
}

void teleportPlayer(Player& p) {
    int x = 0;
    int y = 0;
    if (!findLandingCell(p.floorIndex, x, y)) return;
    Floor& floor = dungeon[p.floorIndex];
    // The occupied mark moves with the player. The old cell is cleared while p.x and p.y still
    // name it; otherwise it would stay marked and later landing searches would pass it over.
    floor.at(p.x, p.y).occupied = 0;
    p.x = x;
    p.y = y;
    floor.at(x, y).occupied = 1;
}

void freezingPool(MessageLog& log, Player& p) {
    const bool lastDemonSlain = p.demonSlain[Uramesiel];
    appendWords(log, "The floor below you cracks. You fall into a small pool of ");
    appendWords(log, lastDemonSlain ? "almost warm water. " : "chilling water. ");
    if (p.wetWornClothes(125, 5)) appendWords(log, "Your clothes get wet. ");
    if (ringHas(AccessoryColdImmunity)) return;
    const int h = warmthDepthStep(p.floorIndex);
    p.warmth -= lastDemonSlain ? h : 15 * h;
    // One chance in five of frostbite, and only for a player who has none yet and has not slain
    // the demon tested above. The draw is made before those tests, so it uses up a random number
    // whatever their outcome.
    const int roll = rng.below(5);
    if (roll != 0 || p.frostbite != 0 || lastDemonSlain) return;
    appendWords(log, "You get a frostbite. ");
    p.startFrostbite(250);
}

void lavaWave(MessageLog& log, Player& p) {
    appendWords(log, "A wave of lava erupts from the trap. Everything around you melts. ");
    if (!ringHas(AccessoryHeatImmunity)) {
        appendWords(log, "Your feet didn't like the hot lava bath. ");
        const int h = warmthDepthStep(p.floorIndex);
        p.warmth += 15 * h;
        // The two halves of hurtByTrap are called apart here, so that the clothes are dried before
        // the death check.
        takeTrapDamage(p);
        p.dryClothes(15 * h);
        checkTrapDeath(p, "He was scalded by hot lava.");
    }
    Floor& floor = dungeon[p.floorIndex];
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (!onMap(p.x + dx, p.y + dy)) continue;
            Cell& cell = floor.at(p.x + dx, p.y + dy);
            // The melting happens around an immune player too. Only the listed colours change:
            // floor of 11 becomes 15, and walls of 3 or 15 become 7, the colour for which the
            // stairs' wall word is empty.
            if (cell.glyph == '.' && (cell.colour == 15 || cell.colour == 11)) {
                cell.colour = 15;
            } else if (cell.glyph == '#' && (cell.colour == 15 || cell.colour == 3)) {
                cell.colour = 7;
                cell.wallDrawn = 0;
            }
        }
    }
    hitAdjacentMonsters(log, p);
}

void ceilingCollapse(MessageLog& log, Player& p) {
    appendWords(log,
                "You hear heavy rumbling from above. Tons of ice and snow fall from the ceiling! Everything near "
                "you is hit. ");
    hurtByTrap(p, "He was crushed by masses of snow and ice.");
    hitAdjacentMonsters(log, p);
    Floor& floor = dungeon[p.floorIndex];
    const int walls = dungeon[p.floorIndex].wallColour();
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = p.x + dx;
            const int y = p.y + dy;
            // The player's own cell is left out, and the test below also passes over cells with
            // items, a sage or a monster, so that none of these is covered.
            if ((dx == 0 && dy == 0) || !onMap(x, y)) continue;
            Cell& cell = floor.at(x, y);
            if (cell.glyph != '.' || !cell.items.empty() || isSageAt(0, 0, x, y, p.floorIndex) ||
                isMonsterAt(x, y, p.floorIndex))
                continue;
            cell.glyph = '\'';
            // The colour follows the floor's walls: 7 or 15 gives 15, 3 gives 11, and other walls
            // leave the cell's colour as it was.
            if (walls == 7 || walls == 15) cell.colour = 15;
            if (walls == 3) cell.colour = 11;
        }
    }
}

void fallThroughTrapdoor(MessageLog& log, Player& p) {
    appendWords(log, "You fall through the floor. ");
    waitForSpace();
    const int from = p.floorIndex;
    const int below = from + 1;
    int x = 0;
    int y = 0;
    // No floor below, or no free cell on it: he stays where he is.
    if (below >= FloorCount || !findLandingCell(below, x, y)) return;
    p.updateSightRadius(1);
    p.floorIndex = below;
    p.target = nullptr;
    // Done before p.x and p.y change, because the cell he leaves is found through them.
    dungeon[from].at(p.x, p.y).occupied = 0;
    dungeon[below].at(x, y).occupied = 1;
    p.x = x;
    p.y = y;
    // True on each seventh floor counted from 1, that is at index 6, 13, 20 and so on.
    if ((below + 1) % 7 == 0) p.reportPietyLink(false);
    announceFloorKind();
    if (p.deepestFloorIndex < below) p.deepestFloorIndex = below;
    showNewFloor(p);
}

void crushingStones(MessageLog& log, Player& p) {
    appendWords(log, "Two large stones crush you between them. You aren't damaged, but your equipment might be. ");
    // Each entry is an index into carriedItems. The 13 in the draw below is this array's length,
    // so a slot added here has to raise it too.
    const int slots[] = {p.mainWeapon,    p.leggings,     p.gauntlets,  p.helmet,     p.boots,
                         p.chestArmour,   p.shield,       p.secondWeapon, p.clothTrousers, p.clothGloves,
                         p.clothCap,      p.clothSocks,   p.clothShirt};
    for (int draw = 0; draw < CrushingStonesDraws; ++draw) {
        const int slot = rng.below(13);
        if (!slotItem(p, slots[slot])) continue;
        ItemData& item = p.carriedItems[slots[slot]];
        // Nothing is left to lose at no durability.
        if (item.durability > 0) {
            // A piece at 10 loses 0 to 4: the roll gives 0 to 9 and is then halved. The blow
            // therefore never brings durability down to 0, and a piece at 1 loses nothing.
            const int loss = rng.below(item.durability);
            item.durability -= loss / 2;
        }
        return;
    }
}

bool explosionCandidate(const Player& p, int index) {
    return !isEquipped(p, index) && p.carriedItems[index].quantity == 1;
}

void bagExplosion(MessageLog& log, Player& p) {
    appendWords(log, "Something explodes near your bag. ");
    const int count = static_cast<int>(p.carriedItems.size());
    bool anyCandidate = false;
    for (int i = 0; i < count; ++i) anyCandidate = anyCandidate || explosionCandidate(p, i);
    // The coin is tossed only when there is a single, unworn item to destroy, which also makes
    // sure that the redraw loop below can find one.
    const bool destroys = anyCandidate && rng.below(2) == 0;
    if (!destroys) {
        appendWords(log, "Luckily nothing is destroyed. ");
        return;
    }
    int index = rng.below(count);
    while (!explosionCandidate(p, index)) index = rng.below(count);
    log.appendWord("The ");
    log.appendWord("explosion ");
    log.appendWord("destroys ");
    log.appendWord("your ");
    log.appendWord((shownItemName(p.carriedItems[index]) + "! ").c_str());
    useUpOneCarriedItem(p, index);
}

void curseRay(MessageLog& log, Player& p) {
    appendWords(log,
                "A wicked red curse-ray flashes from the trap. Some of the light is reflected from your equipment. ");
    // One chance in three of a curse; the other two go straight to the harmless message at the
    // end.
    const int chance = rng.below(3);
    if (chance == 0) {
        const int slots[] = {p.mainWeapon,    p.leggings,   p.helmet,      p.chestArmour, p.boots,    p.shield,
                             p.gauntlets,     p.clothTrousers, p.clothShirt, p.clothSocks, p.clothGloves, p.clothCap,
                             p.amulet,        p.rightRing,  p.leftRing,    p.secondWeapon};
        for (int draw = 0; draw < CurseRayDraws; ++draw) {
            const int slot = rng.below(16);
            if (!slotItem(p, slots[slot])) continue;
            ItemData& item = p.carriedItems[slots[slot]];
            // An item already cursed uses up a draw and the search goes on. When everything worn
            // is cursed, or nothing is worn, the draws run out and the harmless message follows.
            if (item.blessState == BlessCursed) continue;
            item.blessState = BlessCursed;
            item.identified = 1;
            appendWords(log, "Something you're wearing feels heavier. ");
            return;
        }
    }
    appendWords(log, "Luckily nothing seems to happen. ");
}

void purseRay(MessageLog& log, Player& p) {
    appendWords(log, "A teleportation ray shoots out at your gold purse. ");
    if (p.gold <= 0) {
        appendWords(log, "Luckily nothing seems to happen. ");
        return;
    }
    appendWords(log, "Your purse feels lighter! ");
    // At floor index 7, 7 * 1.43 is cut to 10, so the range is 20 and the loss 1 to 20 coins.
    const int range = 2 * static_cast<int>(p.floorIndex * 1.43);
    // On the first floor the range is empty: the ray takes the one coin.
    const int extra = range > 0 ? rng.below(range) : 0;
    p.gold -= 1 + extra;
    // The loss is rolled without regard to what the purse holds, so a small purse is emptied
    // instead of going below 0.
    if (p.gold < 0) p.gold = 0;
}

void applyTrap(MessageLog& log, Player& p, Cell& cell, int kind) {
    // Taken before the effect runs, so that evaporate gets the floor the trap itself lies on, as
    // cell also does.
    const int floorIndex = p.floorIndex;
    appendWords(log, "You step on a trap! ");
    switch (kind) {
        case TrapFallingStone:
            appendWords(log, "An icy stone block hits your head! ");
            hurtByTrap(p, "A falling stone trap cracked his head.");
            break;
        case TrapAlarmBell:
            appendWords(log, "A huge bell rings above you, waking up all monsters on this floor. ");
            for (Monster* m = monsterList; m; m = m->next) {
                if (m->floor != p.floorIndex) continue;
                m->aware = 1;
                m->seenPlayer = 1;
            }
            break;
        case TrapEnergyDrain:
            appendWords(log, "The magical trap sucks your energy away. ");
            // With the points at 0, a running wild rage ends at its next upkeep.
            p.specialPoints = 0;
            break;
        case TrapElectricShock: {
            appendWords(log, "You receive an electric shock. You are paralyzed! ");
            waitForSpace();
            // Adds 15 to 29 turns to any paralysis still running. Sleep, poison and clumsiness
            // below add up in the same way, with 200 to 799, 25 to 49 and 16 to 27 turns.
            const int turns = rng.below(15);
            p.paralysisTurns += 15 + turns;
            break;
        }
        case TrapSleepingGas: {
            appendWords(log, "A sweet yellow gas surrounds you. You fall asleep. ");
            waitForSpace();
            const int turns = rng.below(600);
            p.sleepTurns += 200 + turns;
            break;
        }
        case TrapTeleport:
            appendWords(log, "Suddenly you stand elsewhere. ");
            teleportPlayer(p);
            break;
        case TrapPoisonedSpear:
            appendWords(log, "A blunt spear hits you, but only slightly wounds you. ");
            if (p.hasArmourPrefix(PrefixPoisonProof)) {
                appendWords(log, "Luckily your armor prevents the poison from entering your system. ");
            } else {
                appendWords(log, "The wound burns. The spear was poisoned. ");
                const int turns = rng.below(25);
                p.poisonTurns += 25 + turns;
            }
            break;
        case TrapFreezingPool: freezingPool(log, p); break;
        case TrapLavaWave: lavaWave(log, p); break;
        case TrapCeilingCollapse: ceilingCollapse(log, p); break;
        case TrapTrapdoor: fallThroughTrapdoor(log, p); break;
        case TrapCrushingStones: crushingStones(log, p); break;
        case TrapBagExplosion:
            bagExplosion(log, p);
            evaporate(log, cell, floorIndex);
            break;
        case TrapIcySpikePit:
            appendWords(log, "You fall into a pit full of icy spikes. ");
            hurtByTrap(p, "A trap full of icy spikes shred him.");
            break;
        case TrapIceDart:
            appendWords(log, "A dart made of ice hits you. ");
            hurtByTrap(p, "An icy dart penetrated his vital organs.");
            break;
        case TrapCurseRay:
            curseRay(log, p);
            evaporate(log, cell, floorIndex);
            break;
        case TrapBlowpipePowder: {
            appendWords(log,
                        "A blowpipe sprays your face with a cloud of glittering powder, nearly blinding you. You "
                        "feel clumsy. ");
            const int turns = rng.below(12);
            p.clumsinessTurns += 16 + turns;
            break;
        }
        case TrapPurseTeleportRay:
            purseRay(log, p);
            evaporate(log, cell, floorIndex);
            break;
        default: break;
    }
}

}  // namespace

void triggerTrap(MessageLog& log) {
    Player& p = player;
    if (p.cellTrapHandled) return;
    if (p.floorIndex < 0 || p.floorIndex >= FloorCount || !onMap(p.x, p.y)) return;
    Cell& cell = dungeon[p.floorIndex].at(p.x, p.y);
    const int kind = cell.trapKind;
    if (kind <= NoTrap) return;
    // Set whether or not he avoids the trap, and before the effect, so that further calls do
    // nothing until the flag is cleared, even if the trap has thrown him onto another one.
    p.cellTrapHandled = 1;
    const bool hidden = cell.glyph == '.';
    const int roll = rng.below(4);
    // A hidden trap is avoided on a 0, one time in four; a visible one on 1, 2 or 3, three times
    // in four.
    const bool avoided = hidden ? roll == 0 : roll != 0;
    if (avoided) appendWords(log, hidden ? "You avoid the hidden trap! " : "You avoid the trap. ");
    // The trap is revealed even when avoided. This has to precede applyTrap: done afterwards, it
    // would paint a '^' over a one-charge trap that has just evaporated.
    cell.glyph = '^';
    cell.colour = trapColour(kind);
    if (!avoided) applyTrap(log, p, cell, kind);
}

void revealAdjacentTraps(MessageLog& log) {
    if (!ringHas(AccessoryTrapSight)) return;
    const Player& p = player;
    if (p.floorIndex < 0 || p.floorIndex >= FloorCount) return;
    Floor& floor = dungeon[p.floorIndex];
    // The centre cell is included, so a hidden trap under the player after a teleport or a fall is
    // shown too.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (!onMap(p.x + dx, p.y + dy)) continue;
            Cell& cell = floor.at(p.x + dx, p.y + dy);
            if (cell.glyph != '.' || cell.trapKind <= NoTrap) continue;
            appendWords(log, "You find a hidden trap! ");
            cell.glyph = '^';
            cell.colour = trapColour(cell.trapKind);
        }
    }
}

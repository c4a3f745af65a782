/*
 * Applies what the passing of a turn does to the player and his floor, in the fixed order set by
 * applyEndOfTurnEnvironment. Most upkeep is delegated to the player's tick methods and to the
 * campfire, buff and weather modules; the steps written out here cover wandering monsters, melting
 * ice, the domination ring and slush. They work directly on the global player, dungeon and monster
 * list, and report through the log they are given.
 */
#include "world/environment.h"

#include "core/globals.h"
#include "core/item_type.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/floor_layout.h"
#include "items/equipment.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"
#include "monsters/spawning.h"
#include "world/campfires.h"
#include "world/sage.h"
#include "world/sight_square.h"
#include "world/timed_buffs.h"
#include "world/weather.h"

namespace {

// The spawn-cell search gives up after this many draws, so that a floor
// without a free cell out of sight cannot hold the game.
constexpr int SpawnCellDraws = 100000;
// More monsters than this on a floor keep the wanderers away.
constexpr int WanderingMonsterLimit = 30;

int monstersOnFloor(int floorIndex) {
    int count = 0;
    for (const Monster* m = monsterList; m; m = m->next)
        if (m->floor == floorIndex) ++count;
    return count;
}

// Draws columns 1 to 78 and rows 1 to 17 until a cell is plain floor, unoccupied, out of sight and
// without a sage. On failure x and y stay as they were.
bool findSpawnCell(int floorIndex, int& x, int& y) {
    const Floor& floor = dungeon[floorIndex];
    for (int draw = 0; draw < SpawnCellDraws; ++draw) {
        const int cx = 1 + rng.below(78);
        const int cy = 1 + rng.below(17);
        const Cell& cell = floor.at(cx, cy);
        if (cell.glyph != '.' || cell.occupied != 0 || cell.visible || isSageAt(0, 0, cx, cy, floorIndex)) continue;
        x = cx;
        y = cy;
        return true;
    }
    return false;
}

}  // namespace

void spawnWanderingMonster(MessageLog& log) {
    const int f = player.floorIndex;
    const Floor& floor = dungeon[f];
    if (floor.layout == LayoutPremade) return;
    // One turn in this many brings a monster. Floor index 5 gives 380; at level 18 that falls to
    // 280, and it never goes below 200 here.
    int range = 6 * f + 350;
    if (player.level > 17) range -= 100 * (player.level - 17);
    if (range < 200) range = 200;
    // One arrival in this many is a variant. Floor index 10 gives 25 - 4 = 21, or 14 with grown
    // rooms.
    int variantRange = 25 - static_cast<int>(f / 2.5);
    if (floor.layout == LayoutGrownRooms) variantRange -= 7;
    const char here = floor.at(player.x, player.y).glyph;
    if (here == ':' || here == '?' || floor.kind == KindDull) return;
    // An exciting floor replaces both numbers, whatever the depth, level or layout gave.
    if (floor.kind == KindExciting) {
        range = 100;
        variantRange = 20;
    }
    if (floor.kind == KindSlippery) variantRange -= 10;
    const int roll = rng.below(range);
    if (roll != 0 || monstersOnFloor(f) > WanderingMonsterLimit) return;
    int x = 0;
    int y = 0;
    if (!findSpawnCell(f, x, y)) return;
    const int variant = rng.below(variantRange);
    // In a cave a roll of 0 still brings a monster, but an ordinary one without the warning.
    if (variant == 0 && floor.layout != LayoutCave) {
        spawnMonster(x, y, f, false, VariantMode::Always, -1);
        appendWords(log, "You hear threatening thundering. Something powerful lurks nearby. ");
        waitForSpace();
        return;
    }
    spawnMonster(x, y, f, false, VariantMode::Never, -1);
}

void meltIceblocksInView(MessageLog& log) {
    if (!wearsOrWieldsPrefix(PrefixVaporizing)) return;
    Floor& floor = dungeon[player.floorIndex];
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            Cell& cell = floor.at(x, y);
            if (!cell.inView || cell.glyph != '\'') continue;
            cell.glyph = '.';
            appendWords(log, "*Slosh*. ");
        }
    }
}

// Either ring slot will do, and the pulse comes on one turn in 50.
void pulseDominationRing(MessageLog& log) {
    if (wornAccessoryKind(AccessorySlot::RightRing) != AccessoryMeleeOnly &&
        wornAccessoryKind(AccessorySlot::LeftRing) != AccessoryMeleeOnly)
        return;
    const int roll = rng.below(50);
    if (roll != 0) return;
    const int f = player.floorIndex;
    forVisibleSightCells([&](int x, int y, Cell&) {
        Monster* m = findMonsterAt(x, y, f);
        // This return only skips the current cell; the walk over the visible cells goes on.
        if (!m || isNamedDemon(m->name) || m->hasRangedAttack != 1) return;
        m->hasRangedAttack = 0;
        m->tauntTurns = 6;
        appendWords(log,
                    "Your ring sends out a wave of bloodthirsty domination, compelling all visible monsters into "
                    "melee combat with you! ");
    });
}

void applySlush(MessageLog& log) {
    if (wornAccessoryKind(AccessorySlot::Amulet) == AccessoryNimbleness || player.speedBoost > 0) return;
    if (dungeon[player.floorIndex].at(player.x, player.y).glyph != ',') return;
    // The message is tied to the first step, since the turns below pile up while the player stays
    // in slush.
    if (player.slownessTurns == 0) appendWords(log, "You step into the slush, which sticks into you and slows you down. ");
    const int splash = rng.below(25);
    if (splash == 0 && player.wetWornClothes(125, 2))
        appendWords(log, "The wet slush splatters onto your clothes as you move. ");
    const int turns = rng.below(2);
    // Adds 2 or 3 turns. As tickSlowness has already run in this pass, it first meets them in the
    // next one.
    player.slownessTurns += 2 + turns;
}

// Monsters first, then the player's own upkeep, his floor's weather last
// but for the rage of the mask.
void applyEndOfTurnEnvironment(MessageLog& log) {
    spawnWanderingMonster(log);
    endRage(log);
    updateCampfires(log);
    player.updateWarmth();
    player.dryClothes(0);
    player.tickPoison();
    player.tickBleeding();
    player.tickFever();
    player.tickSickness();
    player.tickConfusion();
    player.tickSleep();
    player.tickParalysis();
    player.tickClumsiness();
    player.tickFrostbite();
    player.tickSlowness();
    player.tickImmobilisation();
    player.tickHorror();
    expireTimedBuffs(log);
    meltIceblocksInView(log);
    pulseDominationRing(log);
    applySlush(log);
    updateWeather(log);
    player.tickBerserk();
}

/*
 * Rolls the chance events that may befall the player, from teleports and illness to quakes and
 * buried finds, and plays out the light ball and the mask when he stands on one. Each roll
 * function draws a number below a range and strikes on zero, so a larger range means a rarer
 * event; floor, weather, warmth or gear may set the range or rule the event out. They all work on
 * the global player and the floor he is on, and write their words to the log they are given. The
 * ones that reshape the floor share the free-cell tests at the top.
 */
#include "world/step_events.h"

#include <string>

#include "core/fov.h"
#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_log.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "core/warmth.h"
#include "dungeon/demon_floors.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/floor_layout.h"
#include "dungeon/palette.h"
#include "items/equipment.h"
#include "items/item_factory.h"
#include "monsters/monster.h"
#include "monsters/spawning.h"
#include "world/sage.h"
#include "world/sight_square.h"
#include "world/step_on.h"
#include "world/weather.h"

namespace {

// Every random search of a cell gives up after this many draws, so that a
// full floor cannot hold the game.
constexpr int MaxSearchDraws = 100000;


// Plain floor with no sage and no monster on it.
bool isFreeFloorAt(int x, int y, int floorIndex) {
    return dungeon[floorIndex].at(x, y).glyph == '.' && !isSageAt(0, 0, x, y, floorIndex) &&
           !isMonsterAt(x, y, floorIndex);
}

// A free floor cell nobody stands on; false when the draws run out.
bool findTeleportCell(int floorIndex, int& x, int& y) {
    for (int draw = 0; draw < MaxSearchDraws; ++draw) {
        const int cx = rng.below(MapWidth);
        const int cy = rng.below(MapHeight);
        // isFreeFloorAt does not look for the player, so the occupied flag is tested as well;
        // rollRandomTeleport sets it on the cell he lands on.
        if (!isFreeFloorAt(cx, cy, floorIndex) || dungeon[floorIndex].at(cx, cy).occupied != 0) continue;
        x = cx;
        y = cy;
        return true;
    }
    return false;
}

// The 3x3 block around (x, y) is free floor out of the player's sight; cells
// off the map are ignored.
bool isHiddenClearBlock(int x, int y, int floorIndex) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // A block at the edge is judged by its cells on the map alone: around (0, 0) four of
            // the nine count.
            if (!onMap(x + dx, y + dy)) continue;
            if (!isFreeFloorAt(x + dx, y + dy, floorIndex) || dungeon[floorIndex].at(x + dx, y + dy).visible)
                return false;
        }
    }
    return true;
}

// Settles beforehand that the ambush's draw for a block, which has no limit of its own, can end.
// The scan stops at the first block that fits.
bool anyHiddenClearBlock(int floorIndex) {
    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y)
            if (isHiddenClearBlock(x, y, floorIndex)) return true;
    return false;
}

void hurtByEvent(int multiplier, const char* deathText) {
    // The loss runs from 1 to multiplier * (level + 1): at level 4 with multiplier 3 the roll is 0
    // to 14, so 1 to 15 points go.
    const int roll = rng.below(multiplier * (player.level + 1));
    player.hitPoints -= 1 + roll;
    player.checkDeath(deathText, '#');
}

void makeIceblock(Floor& floor, Cell& cell) {
    cell.glyph = '\'';
    // The new colour is worked out from the one the cell still has, so nothing may overwrite the
    // cell's colour before this call.
    cell.colour = newIceblockColour(floor, cell.colour);
}

}  // namespace

bool wearsOrWieldsPrefix(int prefixKind) {
    return player.hasArmourPrefix(prefixKind) ||
           slotPrefixKind(player, player.equipment[SlotMainWeapon]) == prefixKind ||
           slotPrefixKind(player, player.equipment[SlotSecondWeapon]) == prefixKind;
}

void rollRandomTeleport(MessageLog& log) {
    // Without the prefix no number is drawn at all; with it the chance is 1 in 150 for each call.
    if (!wearsOrWieldsPrefix(PrefixUnstable)) return;
    const int roll = rng.below(150);
    if (roll != 0) return;
    int x = 0;
    int y = 0;
    if (!findTeleportCell(player.floorIndex, x, y)) return;
    appendWords(log, "*Flop*. ");
    Floor& floor = dungeon[player.floorIndex];
    // The old cell is released while the player's coordinates still point to it; after the move
    // they name the new cell.
    floor.at(player.x, player.y).occupied = 0;
    player.x = x;
    player.y = y;
    floor.at(x, y).occupied = 1;
}

void enterLightBall(MessageLog& log) {
    Floor& floor = dungeon[player.floorIndex];
    if (floor.at(player.x, player.y).glyph != '`') return;
    // The ball's words, the training and the ball's end are one whole
    // action: one that cannot begin leaves the ball where it was, unspoken.
    const WholeActionScope wholeVisit;
    if (!wholeVisit.begun()) return;
    appendWords(log,
                "You carefully approach the weird levitating ball of light, but to your surprise it sucks you in "
                "before you manage to react. Kaleidoscopic colors swirl in your eyes until you emerge into a small "
                "windowless training room. Alone in this safe spot, removed from time and space, you are able to "
                "train peacefully for a while to improve one of your traits further. ");
    waitForSpace();
    clearScreen();
    // Within the visit's whole action the training's own always begins.
    player.trainTrait();
    Cell& cell = floor.at(player.x, player.y);
    // With the glyph changed, the test at the top fails from now on, so one ball trains the player
    // once.
    cell.glyph = ',';
    cell.colour = 5;
    clearScreen();
    floor.drawRemembered();
    fieldOfView.compute(floor, player.x, player.y, player.sightRadius);
    refreshGameScreen();
    appendWords(log,
                "After you're done training, you return back to the snowy dungeon to continue your quest. The light "
                "disappears behind you in a blast of energy that melts the floor underneath. ");
}

void meetRotatingMask(MessageLog& log) {
    Floor& floor = dungeon[player.floorIndex];
    Cell& cell = floor.at(player.x, player.y);
    if (cell.glyph != ';') return;
    // A player already berserk or carrying an absorbed mask leaves this one lying there: the
    // return comes before the cell is touched.
    if (player.berserkTurns >= 1 || player.berserkState == MaskAbsorbed) {
        appendWords(log, "The mask ignores you. ");
        return;
    }
    appendWords(log,
                "As you approach the moving mask on the ground, its rotation starts to slow and then stops. The mask "
                "rises up facing you. There's a quick red glint in the eye holes before the mask dashes toward you, "
                "hits your face and melds into you. Nothing seems to happen, you're only left with a feeling of "
                "anticipation. ");
    // State and count are set before the tick, so that it finds a freshly absorbed mask with no
    // berserk turns left over.
    player.berserkState = MaskAbsorbed;
    player.berserkTurns = 0;
    player.tickBerserk();
    cell.glyph = '.';
    cell.colour = plainFloorColour(floor);
}

void rollMonsterAmbushEvent(MessageLog& log) {
    const int f = player.floorIndex;
    const Floor& floor = dungeon[f];
    // These floors, and a player standing on ':' or '?', rule the ambush out before a number is
    // drawn.
    if (floor.layout == LayoutPremade || floor.layout == LayoutGrownRooms || isDemonFloor(f)) return;
    const char here = floor.at(player.x, player.y).glyph;
    if (here == ':' || here == '?') return;
    const int roll = rng.below(floor.layout == LayoutCave ? 7500 : 10000);
    // The roll is tested first, so the scan of the whole map runs only on the rare zero: 1 in 7500
    // in caves, 1 in 10000 elsewhere.
    if (roll != 0 || !anyHiddenClearBlock(f)) return;
    appendWords(log, "You hear many monstrous, loud and angry sounds nearby! ");
    waitForSpace();
    // A block exists, so the search ends.
    int x = 0;
    int y = 0;
    do {
        x = rng.below(MapWidth);
        y = rng.below(MapHeight);
    } while (!isHiddenClearBlock(x, y, f));
    // Up to nine monsters come, one for each cell of the block that is on the map. The result of a
    // spawn is not looked at, so a cell that gets none is passed over.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (onMap(x + dx, y + dy)) spawnMonster(x + dx, y + dy, f, false, VariantMode::Never, -1);
}

void rollCatchColdEvent(MessageLog& log) {
    // The colder the player, the likelier the illness: 1 in 20000 from warmth 6001 up, 1 in 15000
    // from 4001 to 6000, and 1 in 10000 at 4000 or less.
    const int range = player.warmth >= 6001 ? 20000 : player.warmth >= 4001 ? 15000 : 10000;
    const int roll = rng.below(range);
    if (roll != 0 || player.feverTurns != 0 || player.sicknessTurns != 0 || player.hasArmourPrefix(PrefixHygienic))
        return;
    appendWords(log, "You sneeze. You've become ill. ");
    waitForSpace();
    // One draw makes three equal cases: 0 brings both fever and sickness, 1 sickness alone, 2
    // fever alone. Fever adds 125 to 249 turns, sickness 50 to 99.
    const int which = rng.below(3);
    if (which != 1) {
        const int fever = rng.below(125);
        player.feverTurns += 125 + fever;
    }
    if (which != 2) {
        const int sickness = rng.below(50);
        player.sicknessTurns += 50 + sickness;
    }
}

void rollSlipOnIce(MessageLog& log) {
    if (ringHas(AccessorySureFooting)) return;
    const Floor& floor = dungeon[player.floorIndex];
    if (floor.at(player.x, player.y).colour != 11) return;
    const bool slippery = floor.kind == KindSlippery;
    // The slippery kind is tested before the weather, so such a floor keeps its 1 in 100 even in
    // freezing drizzle, which gives other floors 1 in 75.
    const int range = slippery ? 100 : floor.weather == WeatherFreezingDrizzle ? 75 : 1250;
    const int roll = rng.below(range);
    if (roll != 0) return;
    appendWords(log, "You slip and fall over! ");
    hurtByEvent(slippery ? 3 : 2, "He slipped on an icy floor and cracked his head.");
    waitForSpace();
}

void rollSnowHoleEvent(MessageLog& log) {
    const Floor& floor = dungeon[player.floorIndex];
    if (floor.wallColour() != 15 || floor.kind == KindHard) return;
    int range = floor.weather == WeatherSnowing ? 125 : 2250;
    // On slush the clothes have a draw of their own, made before the cell's colour is tested, so
    // they can get wet on a cell that cannot hide a hole. The range of 250 then replaces the one
    // the weather gave.
    if (floor.kind == KindSlushy) {
        const int splash = rng.below(200);
        if (splash == 0 && player.wetWornClothes(250, 2))
            appendWords(log, "The soft, wet snow splatters onto your clothes as you move. ");
        range = 250;
    }
    if (floor.at(player.x, player.y).colour != 15) return;
    const int roll = rng.below(range);
    if (roll != 0) return;
    appendWords(log, "Your foot sinks deep into a snowy hole! You're immobilized. ");
    // The draw is 0 to 10, so the player is held for 5 to 15 more turns.
    const int turns = rng.below(11);
    player.immobilisedTurns += 5 + turns;
    waitForSpace();
}

void rollFallingStalactite(MessageLog& log) {
    const int roll = rng.below(dungeon[player.floorIndex].kind == KindStalactites ? 350 : 12500);
    if (roll != 0) return;
    appendWords(log,
                "You hear a crack! Before you are able to react, an icy stalactite is already on its way down. "
                "*Crash* and you faint. Press space. ");
    // The words carry their own "Press space.", so they must be on the screen before the wait for
    // that key begins.
    log.flush(false);
    waitForSpaceKey();
    // The faint adds 150 to 399 turns of sleep.
    const int sleep = rng.below(250);
    player.sleepTurns += 150 + sleep;
    hurtByEvent(3, "He was crushed by a falling stalactite.");
}

void rollEarthquakeEvent(MessageLog& log) {
    const int f = player.floorIndex;
    Floor& floor = dungeon[f];
    const bool stalactites = floor.kind == KindStalactites;
    // Both numbers are drawn on every call, also when no quake comes. An ordinary floor gets 5 to
    // 14 iceblocks at 1 in 15000, a stalactite floor 25 to 34 at 1 in 500.
    const int count = rng.below(10);
    const int n = (stalactites ? 25 : 5) + count;
    const int roll = rng.below(stalactites ? 500 : 15000);
    if (roll != 0) return;
    appendWords(log, "Something shakes the whole dungeon level. You hear something crashing the ground. ");
    waitForSpace();
    for (int made = 0; made < n; ++made) {
        bool found = false;
        for (int draw = 0; draw < MaxSearchDraws && !found; ++draw) {
            const int x = rng.below(MapWidth);
            const int y = rng.below(MapHeight);
            Cell& cell = floor.at(x, y);
            // The player is ruled out by his coordinates, since isFreeFloorAt does not look for
            // him, and cells with items are left alone. A cell already turned to ice no longer
            // shows '.', so none is counted twice.
            if (!isFreeFloorAt(x, y, f) || (x == player.x && y == player.y) || !cell.items.empty()) continue;
            makeIceblock(floor, cell);
            found = true;
        }
        // A floor with fewer free cells than the quake wants keeps what fits.
        if (!found) return;
    }
}

void rollColdWindEvent(MessageLog& log) {
    const int roll = rng.below(7500);
    if (roll != 0) return;
    appendWords(log, "A cold wind makes you shiver. ");
    player.warmth -= 15 * warmthDepthStep(player.floorIndex);
    waitForSpace();
}

void rollWarmBreezeEvent(MessageLog& log) {
    const int roll = rng.below(7500);
    if (roll != 0) return;
    const int f = player.floorIndex;
    // The warmth rises before the words are chosen, so they go by the new value: from 9900, a gain
    // of 100 already brings the sweaty text.
    player.warmth += 15 * warmthDepthStep(f);
    appendWords(log, player.warmth > 9999
                         ? "A warm breeze blows your already sweaty body, as if it wasn't hot enough already. "
                         : "A warm breeze blows your face. ");
    waitForSpace();
    // The bracket is cut to a whole number before it is multiplied: floor index 5 gives 4.075, so
    // 4 and a drying of 60, while index 0 gives 0.5 and so 0.
    player.dryClothes(15 * static_cast<int>((f * 1.43 + 1.0) * 0.5));
}

void rollPriestPrayerEvent(MessageLog& log) {
    const int roll = rng.below(1250);
    if (roll != 0) return;
    const int f = player.floorIndex;
    int inSight = 0;
    forVisibleSightCells([&](int x, int y, Cell&) {
        if (isMonsterAt(x, y, f)) ++inSight;
    });
    // With fewer than three monsters in view the event passes without a word, although the roll
    // hit.
    if (inSight < 3) return;
    appendWords(log,
                "Suddenly an extremely bright light nearly blinds you as a chant echoes in the dungeon: \"Goddess, "
                "mother of all, protect this man during his hour of need!\" You recognize the voice of your village "
                "priest, who is now aiding you with a prayer. All the monsters are literally struck dumb. ");
    waitForSpace();
    forVisibleSightCells([&](int x, int y, Cell&) {
        if (isMonsterAt(x, y, f)) printCharAt('*', x, y, 15);
    });
    // The stars of all the monsters are painted before this one refresh, so they flash together;
    // the stun comes after the short pause and adds to any stun already running.
    terminalRefresh();
    sleepMs(50);
    forVisibleSightCells([&](int x, int y, Cell&) {
        if (Monster* m = findMonsterAt(x, y, f)) m->stunTurns += 10;
    });
}

void rollAvalancheEvent(MessageLog& log) {
    const int roll = rng.below(15000);
    if (roll != 0) return;
    bool wall = false;
    bool ground = false;
    forVisibleSightCells([&](int, int, Cell& cell) {
        wall = wall || cell.glyph == '#';
        ground = ground || cell.glyph == '.';
    });
    // The snow needs a wall to come from and plain floor to land on, both in the player's sight.
    if (!wall || !ground) return;
    appendWords(log,
                "A deep rumbling sound is all that warns you before the high wall nearby starts to avalanche toward "
                "you, with a seemingly malicious intent! You're hit by a huge snowball. ");
    waitForSpace();
    const int f = player.floorIndex;
    Floor& floor = dungeon[f];
    // Unlike the quake, this ices every fitting cell in view. The visible flags are not recomputed
    // during the walk, so a new iceblock does not hide the cells behind it from the pass.
    forVisibleSightCells([&](int x, int y, Cell& cell) {
        if ((x == player.x && y == player.y) || !isFreeFloorAt(x, y, f) || !cell.items.empty()) return;
        makeIceblock(floor, cell);
    });
    hurtByEvent(3, "He was crushed by an avalanche.");
}

void rollBuriedItemFind(MessageLog& log) {
    const int f = player.floorIndex;
    Cell& cell = dungeon[f].at(player.x, player.y);
    // The mark of -100 stands for a find still buried, and it counts only while the cell is plain
    // floor of colour 15.
    if (cell.featureState != -100 || cell.glyph != '.' || cell.colour != 15) return;
    const int roll = rng.below(3);
    if (roll != 0) return;
    // The mark goes once the roll hits, so a cell yields one find; after a miss it stays, and a
    // later call has its 1 in 3 again.
    cell.featureState = 0;
    const int type = chooseRandomItemType(f, static_cast<float>(f * 1.43), -2);
    bool gold = false;
    if (ringHas(AccessoryGreed)) {
        const int greed = rng.below(3);
        gold = greed == 0;
    }
    // Gold also stands in when no item type was chosen or the pile is full, so a find is never
    // empty.
    if (!gold && (type == -1 || static_cast<int>(cell.items.size()) >= MaxItemStacks)) gold = true;
    if (gold) {
        const int g = static_cast<int>(f * 1.43 * 3.0);
        // The + 1 keeps the range above zero on floor index 0, where the find is 6 coins. At index
        // 10, g is 42 and the find 48 to 90.
        const int extra = rng.below(g + 1);
        cell.coins += extra + g + 6;
    } else {
        addItemToList(cell.items, type, -1, -2, 0, 1, -2, 0);
    }
    appendWords(log, "You stumble on something you didn't notice before in the deep snow. You dig it up. ");
    // The find is already in the cell here, so the description takes it in.
    describeItemsHere(log);
    waitForSpace();
}

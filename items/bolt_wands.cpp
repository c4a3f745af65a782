/*
 * Carries out the zap of a bolt, ring, ray or touch wand, chosen by kind in runBoltWand. Most
 * effects only describe themselves: they pass colours, texts and callbacks to shared routines such
 * as flyStraightBolt, castRing and touchTarget, which call back for the monsters, the player or
 * the cells reached. Damage mostly grows with the player's level through levelDamage, and named
 * demons usually get a smaller factor. The two blood wands work on the map themselves and share
 * state through cell colours: the rain paints floor and walls red, and the ignition later looks
 * for those colours and burns them off.
 */
#include "items/bolt_wands.h"

#include "core/animation.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/palette.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"

namespace {

// Plain floor freezes only where the walls are grey.
void freeze(int x, int y) {
    Cell& cell = dungeon[player.floorIndex].at(x, y);
    // Ice is recorded only as the floor's colour. The test for White leaves blood-stained floor as
    // it is, so a frost bolt does not wipe out pools that the ignition could use.
    if (cell.glyph == '.' && cell.colour == White && playerFloor().wallColour() == LightGrey) cell.colour = LightCyan;
}

void melt(int x, int y) {
    Cell& cell = dungeon[player.floorIndex].at(x, y);
    // The reverse of freeze, but without its wall colour test: light cyan floor turns white on
    // whatever floor it lies.
    if (cell.glyph == '.' && cell.colour == LightCyan) cell.colour = White;
}

// Fills the terrain slot of bolts and rings that leave the ground unchanged.
void noTerrain(int, int) {}

bool coldBeing(const Monster& m) {
    return m.ability == MonsterAbility::ColdTouch || m.ability == MonsterAbility::Frostbites;
}
bool warmBeing(const Monster& m) { return m.ability == MonsterAbility::WarmTouch; }

// A bolt or ring of an element: the immune keep everything, the weak shriek
// and take 6 L, the rest 3.5 L (a named demon 2.5 L).
void elementalHit(const Player& p, Monster& m, bool immune, bool weak) {
    // Immunity is settled first and ends the hit without damage.
    if (immune) {
        appendWords("Nothing happens to the monster. ");
        return;
    }
    int amount = 0;
    if (weak) {
        appendWords("The monster shrieks in pain. ");
        // The weak branch does not ask for named demons, so a weak demon takes the full factor of
        // 6. At level 4 a weak monster loses 24, an ordinary one 14 and a named demon without the
        // weakness 10.
        amount = levelDamage(p, 6);
    } else {
        amount = levelDamage(p, isNamedDemon(m.name) ? 2.5 : 3.5);
    }
    hurtMonster(m, amount);
}

// Cold and heat use the same two tests with the roles swapped: a cold being ignores frost and
// shrieks at fire, a warm being the other way round. plainHit passes false twice, so nothing is
// immune or weak to it.
void coldHit(const Player& p, Monster& m) { elementalHit(p, m, coldBeing(m), warmBeing(m)); }
void heatHit(const Player& p, Monster& m) { elementalHit(p, m, warmBeing(m), coldBeing(m)); }
void plainHit(const Player& p, Monster& m) { elementalHit(p, m, false, false); }

void lightning(WandZap& zap) {
    Player& p = zap.p;
    // The player has two separate callbacks here, with factors 3 and 3.5 and different death
    // texts; flyBouncingBolt decides which one runs.
    flyBouncingBolt(
        zap, [&p](Monster& m) { plainHit(p, m); },
        [&p] {
            appendWords("An electric bolt hits you. The surface of your nose is shocked. ");
            hurtPlayer(p, levelDamage(p, 3), "He electrocuted himself with a lightning bolt.");
        },
        [&p] {
            appendWords("The bolt hits you. ");
            hurtPlayer(p, levelDamage(p, 3.5), "He was penetrated by a lightning bolt.");
        });
}

void frost(WandZap& zap) {
    Player& p = zap.p;
    flyStraightBolt(zap, {Cyan, "The wand shoots out an icy bolt. ", freeze, [&p](Monster& m) { coldHit(p, m); },
                          [&p] {
                              appendWords("A bolt of ice and snow hits you. The surface of your nose freezes. ");
                              p.warmth -= 300;
                              hurtPlayer(p, levelDamage(p, 3), "He froze himself with a frost bolt.");
                          }});
}

void fire(WandZap& zap) {
    Player& p = zap.p;
    flyStraightBolt(zap, {LightRed, "The wand shoots out a fiery bolt. ", melt, [&p](Monster& m) { heatHit(p, m); },
                          [&p] {
                              appendWords("A fiery bolt of magma hits you. The surface of your nose burns. ");
                              // Mirrors the frost bolt, which takes 300 warmth, and also dries the
                              // clothes by the same amount.
                              p.warmth += 300;
                              p.dryClothes(300);
                              hurtPlayer(p, levelDamage(p, 3), "He grilled himself with a fire bolt.");
                          }});
}

void slowMonster(Monster& m) {
    if (isNamedDemon(m.name)) {
        appendWords("The demon seems to be immune to the bolt. ");
        return;
    }
    // The fraction is cut off before 1 is added, so a speed of 0 or more never ends below 1.
    // Repeated zaps take 12 to 9, 7, 5, 4 and 3, where it stays.
    m.speed = static_cast<int>(m.speed / 1.5) + 1;
    appendWords("The monster's actions slow down. ");
}

void slowing(WandZap& zap) {
    Player& p = zap.p;
    flyStraightBolt(zap, {Brown, "The wand shoots out a strange transparent bolt. ", noTerrain, slowMonster, [&p] {
                              appendWords("A strange vibrating bolt hits you. ");
                              // A speed boost other than 0 shields the player from the slowness;
                              // he then gets only the first message.
                              if (p.speedBoost != 0) return;
                              appendWords(
                                  "Everything around you seems to become faster. Oh wait, it's you who became "
                                  "slower. ");
                              // Turns are added to those left, so repeated hits lengthen the
                              // slowness.
                              p.slownessTurns += 30;
                          }});
}

void fireball(WandZap& zap) {
    Player& p = zap.p;
    // The fireball follows the fire bolt's rules for monsters and floor, but a ring's description
    // has no callback for the player, unlike a bolt's. The snowstorm pairs with the frost bolt in
    // the same way.
    castRing(zap, {LightRed, "The wand summons a huge sea of fire around you. ", "fire engulfs ", melt,
                   [&p](Monster& m) { heatHit(p, m); }});
}

void snowstorm(WandZap& zap) {
    Player& p = zap.p;
    castRing(zap, {Cyan, "The wand summons a blizzard with sharp icicles around you. ", "frost engulfs ", freeze,
                   [&p](Monster& m) { coldHit(p, m); }});
}

void acidRain(WandZap& zap) {
    Player& p = zap.p;
    castRing(zap, {LightGreen, "The wand summons a toxic acid rain around you. ", "acid burns ", noTerrain,
                   [&p](Monster& m) { plainHit(p, m); }});
}

void rays(WandZap& zap) {
    Player& p = zap.p;
    shootFourRays(
        zap,
        [&p](Monster& m) { hurtMonster(m, levelDamage(p, isNamedDemon(m.name) ? 2 : 3)); },
        [&p] {
            appendWords("The bolt hits you! Ouch. ");
            hurtPlayer(p, levelDamage(p, 1), "A magical ray penetrated him.");
        });
}

void drain(WandZap& zap) {
    Player& p = zap.p;
    // The first text and callback serve a zap at the player himself, the second pair a zap at a
    // monster. What a monster gives depends on its nature: a cold being costs the player 400
    // warmth, a warm one yields 400, and others yield 200 and dry his clothes. The callback takes
    // no hit points from the monster.
    touchTarget(zap, {Yellow, "The wand draws your own warmth and doesn't give it back! ",
                      "The wand sucks warmth from the monster to you. ", [&p] { p.warmth -= 200; },
                      [&p](Monster& m) {
                          if (coldBeing(m)) {
                              appendWords("You shiver! ");
                              p.warmth -= 400;
                          } else if (warmBeing(m)) {
                              appendWords("You sweat! ");
                              p.warmth += 400;
                          } else {
                              p.warmth += 200;
                              p.dryClothes(200);
                          }
                      }});
}

// A monster brought to 0 by haste is left to the death pass of the tick.
void haste(WandZap& zap) {
    Player& p = zap.p;
    touchTarget(zap, {LightBlue, "The wand drains your health, but grants you energy. ",
                      "The wand converts the monster's health into energy. ",
                      [&p] {
                          // Energy is set rather than added to, and ends one short of the cost of
                          // an action whatever it was before.
                          p.energy = p.actionCost - 1;
                          p.hitPoints -= levelDamage(p, 3.5);
                          p.specialPoints += levelDamage(p, 6);
                          // The hit points were lowered directly, so death has to be checked here.
                          // At level 4 the trade is 14 hit points for 24 special points, which are
                          // then cut to the maximum.
                          if (p.hitPoints <= 0) p.checkDeath("He converted himself into pure energy.", '#');
                          if (p.specialPoints > p.maxSpecialPoints) p.specialPoints = p.maxSpecialPoints;
                      },
                      [&p](Monster& m) {
                          m.hitPoints -= levelDamage(p, 3.5);
                          m.energy += m.speed;
                      }});
}

// A quarter (a named demon's fifth) of what is left never reaches 0, so no
// death check follows.
void quartering(WandZap& zap) {
    // Integer division rounds the loss down: 10 hit points lose 2, while 3 lose none. A named
    // demon loses nothing below 5.
    Player& p = zap.p;
    touchTarget(zap, {DarkGrey,
                      "The wand squeezes you, taking a percentage of your remaining health. Your original shape "
                      "returns after a painful moment. ",
                      "The wand squeezes the monster for a while, taking a percentage of its remaining health. ",
                      [&p] { p.hitPoints -= p.hitPoints / 4; },
                      [](Monster& m) { m.hitPoints -= m.hitPoints / (isNamedDemon(m.name) ? 5 : 4); }});
}

void lifeDrain(WandZap& zap) {
    Player& p = zap.p;
    touchTarget(zap, {Red, "This makes you feel weak, but your strength returns almost instantly. ",
                      "The wand sucks health from the monster and gives it to you. ", [] {},
                      [&p](Monster& m) {
                          int amount = 0;
                          // The demon test comes first, so a named demon never brings up the
                          // message about impure lifeforce, whatever its livingBeing value.
                          if (isNamedDemon(m.name)) {
                              amount = levelDamage(p, 2);
                          } else if (m.livingBeing == 1) {
                              amount = levelDamage(p, 3);
                          } else {
                              amount = levelDamage(p, 2);
                              appendWords("The monster's lifeforce felt impure. You feel hollow. ");
                          }
                          // The player gains the full amount even when the monster had fewer hit
                          // points left. The monster is not read after hurtMonster, which keeps
                          // this correct if the hit removes its record.
                          p.hitPoints += amount;
                          hurtMonster(m, amount);
                          if (p.hitPoints > p.maxHitPoints) p.hitPoints = p.maxHitPoints;
                      }});
}

void bloodRain(WandZap& zap) {
    Player& p = zap.p;
    zap.learnKind();
    appendWords(
        "A dark, red cloud appears above you. It starts raining... Blood! You feel an urge to growl! The beast "
        "within you wakes up! ");
    if (p.wetWornClothes(125, 4)) appendWords("Your clothes get wet from the blood. ");
    Floor& floor = dungeon[p.floorIndex];
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            if (x == 0 && y == 0) continue;  // the wall colour marks the palette
            Cell& cell = floor.at(x, y);
            // Only visible floor and wall cells are stained; doors, stairs and other glyphs keep
            // their colours, and so do cells out of view.
            if (!cell.visible || (cell.glyph != '#' && cell.glyph != '.')) continue;
            const int draw = rng.below(2);
            cell.colour = draw == 0 ? Red : LightRed;
        }
    }
    // The boosts add up over repeated zaps. While speedBoost is not 0, the slowing wand's bolt has
    // no effect on the player.
    p.strengthBoost += 5;
    p.dexterityBoost += 5;
    p.agilityBoost += 5;
    p.speedBoost += 5;
    returnToMapQuietly();
}

// A pool has no record of its own: red or light red floor or wall is the pool. These must stay the
// same two colours that bloodRain paints.
bool bloodPool(const Cell& cell) {
    return (cell.glyph == '.' || cell.glyph == '#') && (cell.colour == Red || cell.colour == LightRed);
}

// One pool's burst of demonic flame over its 3 x 3 block, in view only.
void burstOfFlame(Player& p, int poolX, int poolY) {
    Floor& floor = dungeon[p.floorIndex];
    for (int ddx = -1; ddx <= 1; ++ddx) {
        for (int ddy = -1; ddy <= 1; ++ddy) {
            const int x = poolX + ddx;
            const int y = poolY + ddy;
            // Cells out of view are neither lit nor burnt, even when a monster stands there.
            if (!cellInView(x, y)) continue;
            const int draw = rng.below(2);
            flashStar(x, y, draw == 0 ? LightRed : Red);
            Cell& cell = floor.at(x, y);
            // The star has just been printed over the wall, so its drawn mark is cleared.
            if (cell.glyph == '#') cell.wallDrawn = 0;
            if (Monster* m = findMonsterAt(x, y, p.floorIndex)) {
                // The message is built before the damage, while the monster's record is certain to
                // exist. Blocks of neighbouring pools overlap, so a monster within reach of two
                // pools is burnt twice, for 5 times the level in total if it is no named demon.
                appendHitMessage("demonic fires burn ", *m);
                hurtMonster(*m, levelDamage(p, isNamedDemon(m->name) ? 1.5 : 2.5));
            } else if (x == p.x && y == p.y) {
                appendWords("The demonic fires burn you! ");
                hurtPlayer(p, levelDamage(p, 2), "He roasted himself with demonic flames.");
            }
        }
    }
}

// Calls the visitor with every cell in view within the sight radius, in the
// order the pools burst: column by column from the west, each from the north.
template <typename Visit>
void forCellsInSight(const Player& p, Visit visit) {
    // The sweep covers a square, not a circle: radius 2 tries 25 cells. It can reach beyond the
    // map's edge, so the cellInView test has to come before the cell is fetched.
    const int r = p.sightRadius;
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            const int x = p.x + dx;
            const int y = p.y + dy;
            if (cellInView(x, y)) visit(x, y, dungeon[p.floorIndex].at(x, y));
        }
    }
}

// The star flashes that the pools in view will make, one for each cell in
// view around each pool, at the 50 ms of a flash. Blood spilt by a monster
// the fire kills may add a few; the animation's limit holds those too.
std::int64_t plannedFlashMs(const Player& p) {
    // A pool with its whole block in view counts 9 flashes, or 450 ms. Shared cells count once per
    // pool, just as burstOfFlame flashes them again. The count draws no random numbers and changes
    // no cells.
    constexpr int FlashMs = 50;
    std::int64_t flashes = 0;
    forCellsInSight(p, [&flashes](int x, int y, const Cell& cell) {
        if (!bloodPool(cell)) return;
        for (int ddx = -1; ddx <= 1; ++ddx) {
            for (int ddy = -1; ddy <= 1; ++ddy) flashes += cellInView(x + ddx, y + ddy) ? 1 : 0;
        }
    });
    return flashes * FlashMs;
}

void bloodIgnition(WandZap& zap) {
    Player& p = zap.p;
    returnToMapQuietly();
    // A large lit room holds hundreds of pools after a rain of blood: the
    // bursts run faster rather than for minutes.
    const AnimationPauses animation(plannedFlashMs(p));
    bool found = false;
    // The planned time is taken before this sweep, because the sweep removes the pools it would
    // count. Cells arrive by reference, so a colour changed by one burst is what a later visit
    // sees.
    forCellsInSight(p, [&](int x, int y, Cell& cell) {
        if (!bloodPool(cell)) return;
        if (!found) {
            appendWords(
                "The wand resonates with the blood around you, making the pools hiss and then burst into "
                "demonic flames! ");
            // The kind is learned only at the first pool found; a zap with no blood in sight
            // teaches the player nothing.
            zap.learnKind();
            found = true;
        }
        // The pool takes its plain colour back before it bursts, so it is used up and a second zap
        // will not find it. Walls return to cyan where the floor's wall colour is cyan and to
        // white elsewhere.
        if (cell.glyph == '.') {
            cell.colour = plainFloorColour(dungeon[p.floorIndex]);
        } else {
            cell.colour = playerFloor().wallColour() == Cyan ? Cyan : White;
        }
        burstOfFlame(p, x, y);
    });
    if (!found) appendWords("Nothing appears to happen. ");
}

}  // namespace

// A kind without a case here does nothing: no message, no change and no learning of the kind. A
// new effect therefore needs its own case.
void runBoltWand(WandZap& zap, WandKind kind) {
    switch (kind) {
        case WandLightning: lightning(zap); break;
        case WandFrost: frost(zap); break;
        case WandFire: fire(zap); break;
        case WandFireball: fireball(zap); break;
        case WandSnowstorm: snowstorm(zap); break;
        case WandAcidRain: acidRain(zap); break;
        case WandDrain: drain(zap); break;
        case WandHaste: haste(zap); break;
        case WandQuartering: quartering(zap); break;
        case WandLifeDrain: lifeDrain(zap); break;
        case WandBloodRain: bloodRain(zap); break;
        case WandRays: rays(zap); break;
        case WandSlowing: slowing(zap); break;
        case WandBloodIgnition: bloodIgnition(zap); break;
        default: break;
    }
}

/*
 * Settles what follows when a monster's hit points run out, and also gives the remark on its
 * health and the blood of a hit. handleDeath leads: it counts the kill, marks the record dead,
 * pays experience, drops loot, stains the ground and then has the dead records deleted. An
 * exploding corpse hurts its neighbours and calls handleDeath for them, so deaths can nest.
 * Whatever needs the record must therefore come before the purge, and callers must not rely on
 * their pointer afterwards.
 */
#include "monsters/monster_death.h"

#include <optional>
#include <string>

#include "core/animation.h"
#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/floor_kinds.h"
#include "items/equipment.h"
#include "items/item_factory.h"
#include "lifecycle/demon_slain.h"
#include "lifecycle/termination.h"
#include "monsters/named_demons.h"
#include "world/piety.h"

namespace {

// The tests on floor and position come first because they guard the look into the dungeon's cells.
bool seenOnPlayerFloor(int x, int y, int floor) {
    return floor == player.floorIndex && isFloorIndex(floor) && onMap(x, y) && dungeon[floor].at(x, y).visible;
}

// Stains one cell of ground or wall; answers false when the cell is one that
// must keep its colour (the wall-colour cell (0,0) or a magenta cell).
bool isProtected(int x, int y, const Cell& cell) { return (x == 0 && y == 0) || cell.colour == Magenta; }

// Does not ask isProtected itself; the callers must do so first.
void stain(Cell& cell) {
    const int shade = rng.below(2);
    cell.colour = shade == 0 ? Red : LightRed;
    if (cell.glyph == '#') cell.wallDrawn = 0;
}

// The floor must be a valid index, which splatterBlood has checked. Cells of the block that are
// neither wall nor ground, or are protected, are passed over.
void stainBlock(int x, int y, int floor) {
    for (int cx = x - 1; cx <= x + 1; ++cx) {
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            if (!onMap(cx, cy)) continue;
            Cell& cell = dungeon[floor].at(cx, cy);
            if (cell.glyph != '#' && cell.glyph != '.') continue;
            if (isProtected(cx, cy, cell)) continue;
            stain(cell);
        }
    }
}

// A distance from the monster's cell. In each table below the second entry, index 1, is the one
// two cells out.
struct StainOffset {
    int dx;
    int dy;
};

// Blood sprays away from the player: four cells by where he stands.
void stainAwayFromPlayer(int x, int y, int floor) {
    const int px = player.x;
    const int py = player.y;
    const StainOffset* cells = nullptr;
    static const StainOffset southEast[4] = {{-1, -1}, {-2, -2}, {0, -1}, {-1, 0}};
    static const StainOffset northEast[4] = {{-1, 1}, {-2, 2}, {0, 1}, {-1, 0}};
    static const StainOffset northWest[4] = {{1, 1}, {2, 2}, {0, 1}, {1, 0}};
    static const StainOffset southWest[4] = {{1, -1}, {2, -2}, {0, -1}, {1, 0}};
    static const StainOffset north[4] = {{0, 1}, {0, 2}, {-1, 1}, {1, 1}};
    static const StainOffset south[4] = {{0, -1}, {0, -2}, {1, -1}, {-1, -1}};
    static const StainOffset east[4] = {{-1, 0}, {-2, 0}, {-1, -1}, {-1, 1}};
    static const StainOffset west[4] = {{1, 0}, {2, 0}, {1, 1}, {1, -1}};
    // The tables are named for the side the player stands on, and their offsets point the other
    // way. With the monster at (10, 5) and the player at (9, 5), west stains among (11, 5), (12,
    // 5), (11, 6) and (11, 4). On the same cell there is no direction and no blood.
    if (px > x && py > y) cells = southEast;
    else if (px > x && py < y) cells = northEast;
    else if (px < x && py < y) cells = northWest;
    else if (px < x && py > y) cells = southWest;
    else if (px == x && py < y) cells = north;
    else if (px == x && py > y) cells = south;
    else if (px > x) cells = east;
    else if (px < x) cells = west;
    else return;

    for (int i = 0; i < 4; ++i) {
        const int cx = x + cells[i].dx;
        const int cy = y + cells[i].dy;
        // Two cells out may lie beyond the map edge; that cell is skipped.
        if (!onMap(cx, cy)) continue;
        Cell& cell = dungeon[floor].at(cx, cy);
        // Only the far cell has to be in view; the near ones are stained unseen as well.
        if (i == 1 && !cell.visible) continue;
        const int roll = rng.below(3);
        // One cell in three stays unstained, which makes the spray uneven.
        if (roll == 0) continue;
        if (cell.glyph != '#' && cell.glyph != '.') continue;
        if (isProtected(cx, cy, cell)) return;
        stain(cell);
    }
}

// The chance is in percent: with 6, rolls 0 to 5 pay the experience a second time. mayWaitForKeys
// counts on twice being the most, so a larger bonus here needs a change there.
void payExperience(const Monster& m, int bonusChance) {
    const int roll = rng.below(100);
    if (roll < bonusChance) player.experience += m.experience;
    player.experience += m.experience;
}

void reportKill(const Monster& m) {
    const std::string verb = m.livingBeing ? "@RYou kill " : "@RYou destroy ";
    appendWords(verb + nameInSentence(m) + "!@C ");
}

void dropCorpseGold(Cell& cell, int danger) {
    const int extra = rng.below(3 * danger + 1);
    // The gold is added to what lies there. A danger of 4 gives 18 plus 0 to 12, so 18 to 30
    // coins.
    cell.coins += extra + 3 * danger + 6;
}

void dropLoot(const Monster& m) {
    if (m.dangerRating <= 0 || !isFloorIndex(m.floor) || !onMap(m.x, m.y)) return;
    Cell& cell = dungeon[m.floor].at(m.x, m.y);
    const int block = player.floorIndex / 7;
    // Deeper floors drop more: the step is 11 on floor indices 0 to 6 and 7 on 28 to 34. Since n
    // grows by the step after each drop, the chance of another falls from 3 in 11 to 3 in 22, then
    // 3 in 33.
    const int step = 11 - block;
    int n = step;
    int shift = 0;
    for (;;) {
        const int roll = rng.below(n);
        if (roll > 2) break;
        const int shiftRoll = rng.below(20);
        // One drop in twenty sets the shift to -3, 0 or 3, and it holds for the later drops of
        // this corpse until it is set again.
        if (shiftRoll == 2) {
            const int third = rng.below(3);
            shift = 3 * third - 3;
        }
        const int type = chooseRandomItemType(player.floorIndex, static_cast<float>(m.dangerRating + shift), -2);
        bool gold = false;
        if (ringHas(AccessoryGreed)) {
            const int greedRoll = rng.below(3);
            gold = greedRoll == 0;
        }
        // Gold also stands in when no item type was chosen or the cell has no room for another
        // stack, so a drop that was rolled leaves something.
        if (!gold && type != -1 && static_cast<int>(cell.items.size()) < MaxItemStacks) {
            addItemToList(cell.items, type, -1, -2, 0, 1, -2, 0);
        } else {
            dropCorpseGold(cell, m.dangerRating);
        }
        n += step;
    }
}

void feelTheGoddess() {
    // Only every second kill counts, so handleDeath must have raised monstersSlain before this is
    // called.
    if (!ringHas(AccessoryPiety) || player.monstersSlain % 2 != 0) return;
    const int g = pietyStep(player);
    const int low = PietyPerStep * g;
    const int mid = PietyPerStep * (g + 1);
    const int high = 2 * PietyPerStep * g;
    const int before = player.piety;
    player.piety += g;
    const int after = player.piety;
    // Comparing the piety before and after makes a message appear only on the kill that crosses a
    // threshold. With g at 1, mid and high are equal and the middle message cannot come.
    if (before < low && after >= low && after < mid) {
        appendWords("You can almost feel Her touching your shoulder. ");
    } else if (before < mid && after >= mid && after < high) {
        appendWords("You feel a light divine touch on your shoulder. ");
    } else if (before < high && after >= high) {
        appendWords("You feel a firm godly touch on your shoulder. ");
    }
}

// Takes a position and not a monster, because the exploding record has been deleted by then.
// Damage reaches the whole block of nine cells; only the drawn stars depend on the cell being in
// view.
void explodeCorpse(int x, int y, int floor) {
    // A chain of corpses blowing each other up is one animation.
    const AnimationPauses animation;
    appendWords("The corpse explodes! ");
    for (int cx = x - 1; cx <= x + 1; ++cx) {
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            if (!onMap(cx, cy) || !isFloorIndex(floor)) continue;
            const Cell& cell = dungeon[floor].at(cx, cy);
            if (cell.glyph != '#' && cell.glyph != '\'' && cell.visible) {
                printCharAt('*', cx, cy, LightRed);
                terminalRefresh();
            }
            if (floor == player.floorIndex && cx == player.x && cy == player.y) {
                appendWords("You are hurt by the explosion. ");
                // Each explosion hurts on its own, so a chain of corpses beside the player can
                // strike him several times.
                player.hitPoints -= 2 * player.level;
                player.warmth += 50;
                player.checkDeath("A monster exploded on his face.", '#');
            }
            // Looked up afresh for each cell, since a victim's own explosion may have deleted
            // other records meanwhile. The chain ends because a corpse leaves the list before it
            // explodes. The victim must not be touched after handleDeath.
            if (Monster* victim = findMonsterAt(cx, cy, floor)) {
                appendWords("The explosion burns " + nameInSentence(*victim) + ". ");
                victim->hitPoints -= 2 * player.level;
                victim->handleDeath();
            }
            sleepMs(50);
        }
    }
}

// Whether handling this monster's death can wait for a key: the most it
// pays (twice its experience) reaching the next level, or a named demon.
bool mayWaitForKeys(const Monster& m) {
    // The wide type keeps the doubling and the sum below from overflowing 64 bits. This is an
    // upper bound: with 30 points to go, a monster worth 20 counts as a possible level-up although
    // it may pay only 20.
    const __int128 most = 2 * static_cast<__int128>(m.experience > 0 ? m.experience : 0);
    if (static_cast<__int128>(player.experience) + most >= player.experienceForNextLevel) return true;
    for (const NamedDemon& demon : namedDemons)
        if (std::string(m.name) == demon.name) return true;
    return false;
}

}  // namespace

int bonusExperienceChance(int floorIndex) {
    static const int chances[5] = {1, 6, 12, 19, 35};
    // Seven floors share a chance: indices 0 to 6 give 1 percent, 7 to 13 give 6, and everything
    // from 28 on gives 35. The limits keep the index inside the table.
    int block = floorIndex / 7;
    if (block < 0) block = 0;
    if (block > 4) block = 4;
    return chances[block];
}

void Monster::reportHealth() const {
    const int hp = hitPoints;
    const int max = maxHitPoints;
    // An unhurt monster gets no remark, and neither does one whose death is due.
    if (hp >= max || hp <= 0) return;
    const char* remark;
    // With 90 hit points at most, 60 and up is barely injured, 45 to 59 injured, 30 to 44 badly
    // injured, and less is almost dead.
    if (hp >= static_cast<int>(max / 1.5)) {
        remark = "barely injured. ";
    } else if (hp >= max / 2) {
        remark = "injured. ";
    } else if (hp >= max / 3) {
        remark = "badly injured. ";
    } else {
        remark = livingBeing ? "almost dead. " : "almost destroyed. ";
    }
    appendWords(nameStartingSentence(*this) + " is " + remark);
}

// With onHit at 1 blood only sprays away from the player; other values mean a death, which may
// stain the whole block. Monsters that are not living beings leave none.
void Monster::splatterBlood(int onHit) {
    if (livingBeing != 1 || !isFloorIndex(floor) || !onMap(x, y)) return;
    if (onHit == 1) {
        stainAwayFromPlayer(x, y, floor);
        return;
    }
    const int chance = playerFloorKind() == KindBloated ? 3 : 7500;
    // Drawn before the name is looked at, so a named demon uses up a number too although its death
    // always stains the whole block.
    const int burst = rng.below(chance);
    if (isNamedDemon(name)) {
        stainBlock(x, y, floor);
        return;
    }
    if (burst != 0) {
        stainAwayFromPlayer(x, y, floor);
        return;
    }
    appendWords("The monster explodes into pieces! ");
    const int wetRoll = rng.below(4);
    if (wetRoll != 0 && player.wetWornClothes(125, 2)) appendWords("Your clothes get wet from the blood. ");
    stainBlock(x, y, floor);
}

int Monster::handleDeath() {
    const int bonusChance = bonusExperienceChance(player.floorIndex);
    if (hitPoints > 0) return 0;
    // A death that brings a level-up or a demon's announcement waits for keys
    // halfway through: a save made there would hold the kill counted and
    // paid with the monster still listed, and its death would be handled
    // again after a load. Such a death is one whole action; one that the
    // player's command brought is saved with that command done.
    std::optional<WholeActionScope> wholeDeath;
    // The scope lives in the optional until this method returns, so it also covers the explosion
    // at the end and the deaths that one causes.
    if (mayWaitForKeys(*this)) wholeDeath.emplace(WholeAction::MonsterDeath);
    // Not begun for want of memory: it is still to come, as for a monster
    // with hit points left.
    if (wholeDeath && !wholeDeath->begun()) return 0;
    // Being seen affects only the messages; a kill out of sight is counted and paid just the same.
    const bool seen = seenOnPlayerFloor(x, y, floor);

    if (ability == MonsterAbility::Reincarnates) {
        // One death in five is undone. It counts and pays like a kill, but brings no loot or
        // piety, and the record stays listed with full hit points. The caller gets 1 with the
        // monster alive.
        const int roll = rng.below(5);
        if (roll == 0 && playerFloorKind() != KindStupid) {
            player.monstersSlain += 1;
            if (seen && bleedDamage != -1) reportKill(*this);
            payExperience(*this, bonusChance);
            player.levelUp(0, 0);
            splatterBlood(0);
            hitPoints = maxHitPoints;
            // Its next death is a new one, to be reported again.
            if (bleedDamage == -1) bleedDamage = 0;
            if (seen) {
                appendWords("The monster's previously dead corpse starts to heal and reform! "
                            "The monster reincarnates. ");
            }
            return 1;
        }
    }

    player.monstersSlain += 1;
    if (player.target == this) player.target = nullptr;
    // Must come before levelUp, which may redraw the map: drawMonsters leaves out records that are
    // not alive.
    alive = 0;

    if (ability == MonsterAbility::Immobilizes && player.immobilisedTurns >= 1 &&
        playerFloorKind() != KindStupid)
        player.immobilisedTurns = 0;

    // A bleedDamage of -1 keeps the kill from being reported here; the counting and the pay go on
    // regardless.
    if (seen && bleedDamage != -1) reportKill(*this);

    for (int demon = 0; demon < NamedDemonCount; ++demon) {
        if (std::string(name) != namedDemons[demon].name) continue;
        // Uramesiel's copies are worth nothing and prove nothing.
        if (demon == 4 && experience == 0) break;
        // demonSlain is indexed from 0, while announceDemonSlain is given numbers from 1.
        player.demonSlain[demon] = 1;
        if (demon == 4 && player.floorIndex == FloorCount - 1) player.bestEnding = 1;
        announceDemonSlain(demon + 1);
        break;
    }

    if (isFloorIndex(floor) && onMap(x, y)) dungeon[floor].at(x, y).occupied = 0;
    bool pays = true;
    if (ability == MonsterAbility::PackCreature) {
        const int roll = rng.below(3);
        // A pack creature pays nothing one time in three.
        pays = roll != 0;
    }
    if (pays) payExperience(*this, bonusChance);
    player.levelUp(0, 0);

    dropLoot(*this);
    splatterBlood(0);
    feelTheGoddess();

    // Copied because the purge deletes this record, and the explosion after it still needs the
    // place and the ability.
    const int deadX = x;
    const int deadY = y;
    const int deadFloor = floor;
    const bool explodes = ability == MonsterAbility::Explodes;
    purgeDeadMonsters();
    // The record is gone from here on.
    if (explodes && playerFloorKind() != KindStupid) explodeCorpse(deadX, deadY, deadFloor);
    return 1;
}

/*
 * Runs a monster's turn: conditions such as stun, taunt and bleeding tick first, then stored
 * energy is spent on actions. Each action regenerates and then calls act, which tries making room,
 * swapping, attacking, pursuing and wandering in that order. The aware and seenPlayer flags last
 * from one action to the next and decide whether the monster pursues. A last function clears
 * monsters off a staircase.
 */
#include "monsters/monster_turn.h"

#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/message_words.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/palette.h"
#include "items/equipment.h"
#include "monsters/monster.h"
#include "monsters/monster_movement.h"
#include "monsters/named_demons.h"

namespace {

constexpr int StealthSightPenalty = 2;

// Null for a position outside the dungeon, so callers must test it before use.
Cell* cellOf(const Monster& m) {
    if (!isFloorIndex(m.floor) || !onMap(m.x, m.y)) return nullptr;
    return &dungeon[m.floor].at(m.x, m.y);
}

// Whether the player would see a report about the monster.
bool monsterSeenOnPlayerFloor(const Monster& m) {
    const Cell* cell = cellOf(m);
    return cell != nullptr && m.floor == player.floorIndex && cell->visible;
}

// Unlike monsterSeenOnPlayerFloor, this doesn't compare floors; act calls it only once the floors
// are known to match.
bool standsInView(const Monster& m) {
    const Cell* cell = cellOf(m);
    return cell != nullptr && cell->visible;
}

void bloodyGround(Cell& cell) {
    if (cell.glyph != '.') return;
    const int shade = rng.below(2);
    cell.colour = shade == 0 ? 4 : 12;
}

bool stealthRingWorn() {
    return wornAccessoryKind(AccessorySlot::RightRing) == AccessoryStealth ||
           wornAccessoryKind(AccessorySlot::LeftRing) == AccessoryStealth;
}

bool isAbilityRedrawn(int ability) {
    return ability == MonsterAbility::TerrainSpecific || ability == MonsterAbility::Stalker ||
           ability == MonsterAbility::Chameleon || ability == MonsterAbility::PackCreature ||
           ability == MonsterAbility::StillDeciding;
}

}  // namespace

void Monster::takeTurn() {
    // A monster that is already dead waits for the death pass: it must not
    // bleed "backwards", heal or act in the meantime.
    if (hitPoints < 1) return;

    // An undecided monster settles its ability on its first living turn. The draw gives 1 to 32
    // and is repeated while it hits an excluded ability, StillDeciding among them, so this happens
    // once.
    if (ability == MonsterAbility::StillDeciding) {
        int drawn;
        do {
            const int pick = rng.below(32);
            drawn = 1 + pick;
        } while (isAbilityRedrawn(drawn));
        ability = drawn;
    }

    // Remembered separately because the counter may reach 0 here: a monster with stunTurns 1 still
    // loses this turn.
    bool stunned = false;
    if (stunTurns > 0) {
        stunned = true;
        --stunTurns;
        if (stunTurns == 0 && monsterSeenOnPlayerFloor(*this))
            appendWords(nameStartingSentence(*this) + " isn't stunned anymore. ");
    }

    if (tauntTurns > 0) {
        --tauntTurns;
        if (tauntTurns == 0) {
            // The ranged attack comes back without a record of what was there before, so a taunt
            // belongs only on monsters that had one.
            hasRangedAttack = 1;
            if (monsterSeenOnPlayerFloor(*this)) appendWords(nameStartingSentence(*this) + " isn't taunted anymore. ");
        }
    }

    if (bleedTurns > 0) {
        --bleedTurns;
        hitPoints -= bleedDamage;
        if (Cell* cell = cellOf(*this)) bloodyGround(*cell);
        const bool demon = isNamedDemon(name);
        if (hitPoints < 1) {
            if (monsterSeenOnPlayerFloor(*this)) {
                if (demon) {
                    appendWords(nameStartingSentence(*this) + " dies of its wounds. ");
                } else {
                    appendWords("@R" + nameStartingSentence(*this) + " dies of its wounds.@C ");
                }
            }
            // The death is reported; the bleeding is over for good, so that
            // later turns cannot "bleed" the -1 back into hit points.
            bleedDamage = -1;
            bleedTurns = 0;
            return;
        }
        if (monsterSeenOnPlayerFloor(*this)) appendWords(nameStartingSentence(*this) + " bleeds. ");
        if (bleedTurns == 0) {
            if (monsterSeenOnPlayerFloor(*this)) appendWords("Its bleeding stops. ");
            bleedDamage = 0;
        }
    }

    // Stands after the bleeding, so a stunned monster still bleeds, but it neither acts nor gains
    // energy.
    if (stunned) return;

    // A cost below 1 would never run out of energy.
    const int cost = actionCost < 1 ? 1 : actionCost;
    // Energy left over is carried on. With cost 10, speed 15 and energy 0, the first turn has no
    // action, the second has one and the third has two.
    while (energy >= cost) {
        energy -= cost;
        regenerate();
        act();
        if (hitPoints < 1) return;
    }
    energy += speed;
}

// Counts actions, not turns, so a monster that acts more often also heals faster.
void Monster::regenerate() {
    if (hitPoints < 1) return;
    ++regenCounter;
    if (regenCounter >= regenPeriod) {
        hitPoints += regenAmount;
        // A second helping on a lively floor: a regenAmount of 2 heals 4, up to the maximum.
        if (floorKindOf(floor) == KindLively) hitPoints += regenAmount;
        if (hitPoints > maxHitPoints) hitPoints = maxHitPoints;
        regenCounter = 0;
    }
    if (floor != player.floorIndex && isNamedDemon(name)) hitPoints = maxHitPoints;
}

void Monster::leaveTerrainTrail() {
    Cell* cell = cellOf(*this);
    if (cell == nullptr) return;
    if (ability == MonsterAbility::ColdTouch || ability == MonsterAbility::Frostbites) {
        // The colour of the corner cell (0, 0) tells which palette the floor has.
        const bool greyWalls = dungeon[floor].at(0, 0).colour == GreyWalls;
        if (greyWalls && cell->glyph == '.' && cell->colour == 15) cell->colour = 11;
    }
    if (ability == MonsterAbility::WarmTouch && cell->glyph == '.' && cell->colour == 11) cell->colour = 15;
    // Comes last so that blood covers the colour just laid.
    if (bleedTurns >= 1) bloodyGround(*cell);
}

// Returns 1 when the action went into a fight, a shift or pursuit, and 0 when the monster wandered
// or waited.
int Monster::act() {
    if (floor != player.floorIndex) {
        wander();
        return 0;
    }

    const bool demon = isNamedDemon(name);
    if (std::string(name) == namedDemons[Virve].name && (ability == -4 || ability == -2) && !standsInView(*this))
        ability += 1;
    if (std::string(name) == namedDemons[Nonehes].name) performDemonTrick();

    leaveTerrainTrail();

    int radius = monsterPerceptionRadius;
    // The named demons are not fooled by the ring.
    const bool stealth = stealthRingWorn() && !demon;
    if (stealth) {
        // Cleared at each action while the ring works, so the monster forgets the player as soon
        // as it is out of view.
        seenPlayer = 0;
        radius -= StealthSightPenalty;
    }

    const bool stalker = ability == MonsterAbility::Stalker;
    const bool playerAdjacent = playerInBlockOf(x, y);
    // Nothing here clears aware again. A stalker wakes only beside the player; on other terms a
    // remembered cell is enough, except in confusing passages, where the monster must be in view,
    // and under the ring.
    if (!aware) {
        if (stalker) {
            if (playerAdjacent) aware = 1;
        } else if (playerFloorKind() == KindConfusingPassages) {
            if (standsInView(*this)) aware = 1;
        } else if (cellOf(*this) != nullptr && cellOf(*this)->remembered && !stealth) {
            aware = 1;
        }
    }
    if (!seenPlayer) {
        if (stalker ? playerAdjacent : standsInView(*this)) seenPlayer = 1;
    }

    if (repositionBesidePlayer()) return 1;
    if (trySwapPlaces()) return 1;

    const int dx = player.x - x;
    const int dy = player.y - y;
    // The reach is a square: 5 columns and 5 rows away is in range, 6 columns away is not.
    if (hasRangedAttack && standsInView(*this) && std::abs(dx) <= 5 && std::abs(dy) <= 5) {
        rangedAttack();
        return 1;
    }
    if (!hasRangedAttack && standsInView(*this) && playerAdjacent) {
        meleeAttack();
        if (ability == MonsterAbility::ThreeStrikes && playerFloorKind() != KindStupid) {
            meleeAttack();
            meleeAttack();
        }
        return 1;
    }

    // The ring can push radius below 0, which rules out this pursuit. If no step is possible, the
    // monster falls through to the choices below.
    if (aware && radius >= 0 && std::abs(dx) <= radius && std::abs(dy) <= radius && (dx != 0 || dy != 0)) {
        if (moveToward(player.x, player.y)) return 1;
    }

    if (stalker && !aware) return 0;
    // Having seen the player, the monster pursues at whatever distance.
    if (seenPlayer && moveToward(player.x, player.y)) return 1;
    wander();
    return 0;
}

void removeMonstersOnStairs(int x, int y, int floor) {
    if (!isFloorIndex(floor) || !onMap(x, y)) return;
    Cell& cell = dungeon[floor].at(x, y);
    if (cell.glyph != '<' && cell.glyph != '>') return;
    bool removed = false;
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->x != x || m->y != y || m->floor != floor) continue;
        m->alive = 0;
        m->hitPoints = -1;
        removed = true;
    }
    if (!removed) return;
    // Waits until the walk is over, since purging changes the list being walked.
    purgeDeadMonsters();
    // The purge frees the cell, but the player who just arrived stands there.
    if (player.floorIndex == floor && player.x == x && player.y == y) cell.occupied = 1;
}

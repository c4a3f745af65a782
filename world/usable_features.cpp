/*
 * Carries out the use of the dungeon feature under the player. A dispatcher checks his position,
 * reads the glyph of his cell and hands over to a handler; those for the mirror, the snowman and
 * the pool are here. These three share the cell's featureState: zero means spent and ends the call
 * with a message, any other value is live and becomes zero once the use goes through. What is
 * found goes into the cell's own item list, or into its coins when no item can be placed.
 */
#include "world/usable_features.h"

#include "core/globals.h"
#include "core/message_words.h"
#include "core/output.h"
#include "items/item_factory.h"
#include "lifecycle/termination.h"
#include "monsters/monster.h"
#include "monsters/spawning.h"
#include "world/sage.h"
#include "world/step_on.h"

namespace {

// Checks no ranges itself; useDungeonFeature tests floor and coordinates before it calls this or a
// handler. The reference is to the dungeon's own cell, so writes to it last.
Cell& cellUnder(const Player& p) { return dungeon[p.floorIndex].at(p.x, p.y); }

// The mirror's attributes in the order of its draw, with the word for a
// raise and for a fall.
struct MirrorAttribute {
    std::int32_t Player::*attribute;
    const char* raised;
    const char* lowered;
};
// useIceMirror draws its row with below(5), so the number of rows and that draw must change
// together.
const MirrorAttribute MirrorAttributes[] = {
    {&Player::strength, "strong! ", "weak! "},       {&Player::vitality, "healthy! ", "unhealthy! "},
    {&Player::agility, "agile! ", "slow! "},         {&Player::dexterity, "dextrous! ", "clumsy! "},
    {&Player::stamina, "energetic! ", "tired! "},
};

// What a dive into a pool of each depth class (state 4, 6 or 8) costs and
// brings.
struct PoolDepth {
    int warmthCost;
    int treasureBonus;
    int frostbite;
};
const PoolDepth PoolDepths[] = {{4000, 5, 300}, {6000, 10, 500}, {8000, 15, 700}};

// Tests from the deepest class down, so a state of 7 counts as 6 and costs 6000 warmth. Zero would
// be charged as the shallowest class, hence diveIntoPool turns a spent pool away first.
const PoolDepth& poolDepth(int state) {
    if (state >= 8) return PoolDepths[2];
    if (state >= 6) return PoolDepths[1];
    return PoolDepths[0];
}

// The cold water bites: a first frostbite takes a fifth of the maximum hit
// points and a tenth of the hit points until it heals; a running one only
// lasts longer.
void chillInPool(Player& p, int frostbite) {
    if (p.frostbite != 0) {
        p.frostbite += frostbite;
        return;
    }
    p.startFrostbite(frostbite);
}

}  // namespace

// The cast drops the fraction: floor 10 gives 14.3 and so 14.
int featureDepth(int floorIndex) { return static_cast<int>(floorIndex * 1.43); }

float featureItemLevel(int floorIndex, float bonus) { return static_cast<float>(floorIndex) * 1.43f + bonus; }

// Both checks come before the list is touched, so on false it is unchanged and the caller can pay
// coins instead.
bool placeFoundItem(std::vector<ItemData>& items, int itemType) {
    if (itemType < 0 || static_cast<int>(items.size()) >= MaxItemStacks) return false;
    addItemToList(items, itemType, -1, -2, 0, 1, -2, 0);
    return true;
}

// Writes x and y only on success. Nothing is random here: the same surroundings give the same
// cell.
bool findAmbushCell(const Player& p, int& x, int& y) {
    const Floor& floor = dungeon[p.floorIndex];
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int cx = p.x + dx;
            const int cy = p.y + dy;
            // The map test has to come first: at the map's edge it keeps floor.at from being
            // called for a cell outside.
            if (!onMap(cx, cy) || floor.at(cx, cy).glyph != '.') continue;
            if (isMonsterAt(cx, cy, p.floorIndex) || isSageAt(0, 0, cx, cy, p.floorIndex)) continue;
            x = cx;
            y = cy;
            return true;
        }
    }
    return false;
}

// The pool, the '+' features and the snowman answer 1 even when spent; veil, scroll and body pass
// on their handler's own answer.
int Player::useDungeonFeature() {
    if (floorIndex < 0 || floorIndex >= FloorCount || !onMap(x, y)) return 0;
    const Cell& cell = cellUnder(*this);
    switch (cell.glyph) {
        case '0': diveIntoPool(); return 1;
        case '+':
            // Two features share this glyph, and only the colour tells them apart.
            if (cell.colour == LightBlue) {
                useIceMirror();
            } else {
                useBloodStand();
            }
            return 1;
        case '-': return lookBehindSpiritVeil() ? 1 : 0;
        case ':': kickSnowman(); return 1;
        case '?': return readPedestalScroll() ? 1 : 0;
        case '_': {
            // A quick sacrifice gives its item up while the list waits for
            // the next one.
            const WholeActionScope wholeSacrifice;
            if (!wholeSacrifice.begun()) return 0;
            sacrificeAtAltar(chooseSacrifice());
            return 1;
        }
        case '|': return lootAdventurerBody() ? 1 : 0;
        default: return 0;
    }
}

void Player::useIceMirror() {
    Cell& cell = cellUnder(*this);
    if (cell.featureState == 0) {
        appendWords("You can't see your reflection. ");
        return;
    }
    cell.featureState = 0;
    appendWords("You look at your twisted image. You look, and actually feel, ");
    // Of the rolls 0, 1 and 2 only 0 lowers, so a raise comes two times in three.
    const bool raise = rng.below(3) != 0;
    const MirrorAttribute& chosen = MirrorAttributes[rng.below(5)];
    this->*chosen.attribute += raise ? 1 : -1;
    appendWords(raise ? chosen.raised : chosen.lowered);
    appendWords("You can't see yourself anymore in the mirror. ");
}

void Player::kickSnowman() {
    Cell& cell = cellUnder(*this);
    if (cell.featureState == 0) {
        appendWords("It is only a heap of snow. ");
        return;
    }
    cell.featureState = 0;
    appendWords("You kick the snowman and it shatters into a heap of snow. ");

    if (rng.below(4) != 0) {
        const int type = chooseRandomItemType(floorIndex, featureItemLevel(floorIndex, 10.0f), -2);
        if (placeFoundItem(cell.items, type)) {
            appendWords("There was an item inside the snowman! ");
        } else {
            // On floor 10 t is 14, the roll runs from 0 to 72 and the cell gains 78 to 150 coins.
            const int t = featureDepth(floorIndex);
            const int roll = rng.below(3 * t + 31);
            cell.coins += roll + 3 * t + 36;
            appendWords("There was some money inside the snowman! ");
        }
    }

    // Rolled apart from the find, so a monster may come with an item, with money or alone.
    if (rng.below(3) == 0) return;
    int ambushX = 0;
    int ambushY = 0;
    if (!findAmbushCell(*this, ambushX, ambushY)) return;
    appendWords("An angry monster was hiding inside the snowman! ");
    spawnMonster(ambushX, ambushY, floorIndex, false, VariantMode::OneIn80, -1);
}

void Player::diveIntoPool() {
    Cell& cell = cellUnder(*this);
    if (cell.featureState == 0) {
        appendWords("The pool is frozen solid. ");
        return;
    }
    const PoolDepth& depth = poolDepth(cell.featureState);
    appendWords("You jump into the pool of subzero water and head for the item. ");
    warmth -= depth.warmthCost;
    // The cost is already paid, so this tests what is left: in the shallowest pool 3996 warmth
    // leaves -4 and he surfaces, 3995 leaves -5 and he sinks.
    if (warmth < -4) {
        appendWords(
            "The pool is too deep for you and your body temperature drops too quickly for you to get back to the "
            "surface. You sink into the icy water. ");
        // Puts the hit points at -5 or lower before checkDeath is called.
        hitPoints = warmth;
        checkDeath("An attempt to ice swim led him to a wet grave.", '#');
    }
    appendWords(
        "You manage to haul the item to the surface with you. Immediately after getting out of the pool the water "
        "freezes all over, making it impossible to go back. ");
    if (wetWornClothes(250, 5)) appendWords("Your clothes are dripping wet. ");
    chillInPool(*this, depth.frostbite);

    const int type = chooseRandomItemType(floorIndex, featureItemLevel(floorIndex, static_cast<float>(depth.treasureBonus)), -2);
    if (!placeFoundItem(cell.items, type)) {
        // On floor 10 in the shallowest pool reach is 3 * (14 + 5) = 57, so the cell gains 63 to
        // 120 coins.
        const int reach = 3 * (featureDepth(floorIndex) + depth.treasureBonus);
        const int roll = rng.below(reach + 1);
        cell.coins += roll + reach + 6;
    }
    cell.featureState = 0;
    // Comes last so that the find is already in the cell.
    describeItemsHere(messageLog);
}

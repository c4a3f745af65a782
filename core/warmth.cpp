// Body warmth.
#include "core/warmth.h"

#include <algorithm>

#include "core/globals.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/floor_kinds.h"
#include "items/equipment.h"
#include "monsters/named_demons.h"

// Works out how a floor's depth, an amulet, clothing and hot cells shift the player's warmth, and
// what extreme warmth costs him. updateWarmth builds a signed change, applies it, then compares
// the warmth before and after to pick messages and harm. Freezing starts a frostbite, which lowers
// hit points and their maximum and records both losses. tickFrostbite wears it down at a rate set
// by the same warmth, and endFrostbite gives the recorded losses back.
int warmthDepthStep(int floorIndex) { return (static_cast<int>(floorIndex * 1.43) + 1) / 2; }

void Player::updateWarmth() {
    const int before = warmth;
    const double depth = floorIndex * 1.43;
    const int f = static_cast<int>(depth);
    const int amulet = wornAccessoryKind(AccessorySlot::Amulet);
    const int a = amulet == AccessoryChill ? -3 : amulet == AccessoryWarmth ? 3 : 0;
    const bool onFloor = floorIndex >= 0 && floorIndex < FloorCount;
    const int kind = floorKindOf(floorIndex);

    int delta;
    if (demonSlain[Uramesiel]) {
        // The last demon is dead: the dungeon thaws.
        delta = static_cast<int>((depth + 1) / 10) + static_cast<int>(depth * 0.5) + a;
        if (startMode == Shortcut && floorIndex <= 13) delta += 1;
        if (delta == 0) delta = 1;
        if (kind == KindTropical) delta += (f + 1) / 2;
        if (kind == KindColdWalls) delta -= f + 1;
    } else {
        // On floor index 10, f is 14, so without an amulet delta is 0 - 8 - 1 = -9; a tropical
        // floor adds 15 and turns that into a gain of 6.
        delta = a - (f + 2) / 2 - static_cast<int>((depth + 1) / 10);
        if (kind == KindTropical) delta += f + 1;
        if (kind == KindColdWalls) delta -= (f + 1) / 2;
    }

    if (onFloor && onMap(x, y)) {
        const Cell& cell = dungeon[floorIndex].at(x, y);
        if (cell.glyph == '~' && cell.featureState > 0) {
            const int h = (f + 1) / 2;
            if (warmth <= 9999) {
                // A gain that would pass 9999 jumps to 10003 instead, so the boiling threshold is
                // crossed in this very call.
                if (warmth + delta + h + 10 > 9999) {
                    warmth = 10003;
                    delta = 1;
                } else {
                    delta += h + 10;
                }
            } else {
                delta += h + 2;
            }
        }
    }

    const int clothing = computeClothingWarmth();
    if (delta > 0) {
        warmth += delta;
        if (clothing > 0) warmth += 1;
    } else if (delta == 0) {
        const int roll = rng.below(2);
        if (roll == 0) warmth -= 1;
    } else if (clothing + delta < 0) {
        warmth += clothing + delta - 1;
    } else {
        warmth -= 1;
    }

    const int now = warmth;
    // Each message needs a threshold to lie between the old and new warmth, so staying within a
    // band prints nothing.
    if (feverTurns == 0) {
        if (now <= 2000 && 2000 < before) appendWords("You feel cold. ");
        if (now <= 4000 && 4000 < before) appendWords("You feel cool. ");
        if (before < 0 && 0 <= now) appendWords("You feel cold. ");
        if (before <= 2000 && 2000 < now) appendWords("You feel cool. ");
        if (before <= 6000 && 6000 < now) appendWords("You feel warm. ");
        if (before <= 8000 && 8000 < now) appendWords("You feel hot. ");
        if (now <= 8000 && 8000 < before) appendWords("You feel warm. ");
        if (now <= 10000 && 10000 < before) appendWords("You feel hot. ");
    }

    // The crossing itself only warns; damage starts with the next update that begins and ends
    // below 0.
    if (now < 0 && 0 <= before) {
        appendWords("You start freezing. ");
        waitForSpace();
        blankMessageRows();
    } else if (now < 0 && before < 0) {
        hitPoints -= std::max(1, static_cast<int>(maxHitPoints * 0.02));
        appendWords("The freezing cold air bites you! ");
        // A second start would overwrite the recorded losses, and the first ones could not be
        // given back.
        if (frostbite == 0) {
            appendWords("You get a frostbite. ");
            startFrostbite(125);
        }
        checkDeath("He froze to death.", '#');
    }

    if (now > 10000 && 10000 >= before) {
        appendWords("You start boiling. ");
        waitForSpace();
        blankMessageRows();
    } else if (now > 10000 && before > 10000) {
        hitPoints -= std::max(1, static_cast<int>(maxHitPoints * 0.02));
        appendWords("It's way too hot in here! ");
        checkDeath("He boiled to death.", '#');
    }
}

void Player::tickFrostbite() {
    if (frostbite <= 0) return;
    // Whole thousands count: at warmth 5000 a strength of 125 lasts 25 calls, below 1000 it stands
    // still, and at -1000 or less it grows.
    frostbite -= warmth / 1000;
    if (frostbite > 0) return;
    appendWords("You recover from the frostbite. ");
    endFrostbite();
}

// A dying player's hit points may already be below 0: the frostbite then
// takes none, so that it never gives any back as a loss.
void Player::startFrostbite(int strength) {
    frostbite += strength;
    frostbiteMaxHpLoss = static_cast<int>(maxHitPoints * 0.2);
    maxHitPoints -= frostbiteMaxHpLoss;
    frostbiteHpLoss = std::max(0, static_cast<int>(hitPoints * 0.1));
    // With 50 of 50 hit points, the maximum drops to 40 and the 45 left are capped to 40.
    hitPoints = std::min(hitPoints - frostbiteHpLoss, maxHitPoints);
}

void Player::endFrostbite() {
    frostbite = 0;
    maxHitPoints += frostbiteMaxHpLoss;
    hitPoints += frostbiteHpLoss;
    // Cleared so that another call gives nothing back twice.
    frostbiteMaxHpLoss = 0;
    frostbiteHpLoss = 0;
}

/*
 * Turns a player's attributes, gear and condition into the figures for load, burden, hitting,
 * dodging, speed, regeneration and natural armour, and picks the glyph's colour. Load and capacity
 * are settled first, because the burden flag they yield enters the hit threshold, the dodge chance
 * and the speed. Within each figure the order of the steps matters, since halvings, caps and
 * overrides act on the sum so far. The results are stored, not computed on demand, so they stay
 * stale after a change of gear or warmth until updateDerivedStats runs again.
 */
#include "core/derived_stats.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/message_words.h"
#include "dungeon/floor_kinds.h"
#include "items/equipment.h"

int carriedWeightOf(const Player& p) {
    // Summed wide: many large stacks of a heavy kind weigh more than an int
    // holds, and the pack only needs to be known as too heavy.
    std::int64_t total = 0;
    for (const ItemData& item : p.carriedItems) {
        // A type outside the table is skipped, since it would index itemTypes out of bounds.
        if (item.type < 0 || item.type >= ItemTypeCount) continue;
        const ItemType& type = itemTypes[item.type];
        const int w = type.weight;
        const int row = item.prefixOrWetness;
        // The field is a row of itemPrefixes only when it lies in range; the id -1 stands for no
        // prefix. Rows and ids are different numbers, so the row is never compared with a Prefix
        // constant.
        const int prefix = (row >= 0 && row < ItemPrefixCount) ? itemPrefixes[row].id : -1;
        const bool armourOrWeapon = type.itemClass == ClassArmour || type.itemClass == ClassWeapon;
        if (armourOrWeapon && prefix == PrefixHeavy) {
            total += 6 * w;  // heavy: the quantity is not counted
        } else if (armourOrWeapon && prefix == PrefixAntiWeight) {
            // weighs nothing, worn or not
        } else {
            total += std::int64_t{w} * item.quantity;
        }
    }
    // Clamped before narrowing, so that a huge load cannot wrap to a negative, light one.
    return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

int carryCapacityOf(const Player& p) {
    int capacity = (p.strength + p.strengthBoost) * (ringHas(AccessoryCarrying) ? 33 : 25);
    // The three tests are joined, so several AntiWeight pieces still add 25 only once.
    if (p.hasArmourPrefix(PrefixAntiWeight) || slotPrefixKind(p, p.mainWeapon) == PrefixAntiWeight ||
        slotPrefixKind(p, p.secondWeapon) == PrefixAntiWeight) {
        capacity += 25;
    }
    capacity += 25 * p.extraCarryingCapacity;
    // Taken last, so fever also cuts the bonuses: 525 becomes 420.
    if (p.feverTurns > 0) capacity -= capacity / 5;
    return capacity;
}

void Player::updateDerivedStats() {
    const int dex = dexterity + dexterityBoost;
    const int agi = agility + agilityBoost;
    const int lvl = level;
    const bool styleRing = ringHas(AccessoryFightingStyle);

    // Load and capacity.
    carriedWeight = carriedWeightOf(*this);
    const int capacity = carryCapacityOf(*this);
    carryCapacity = capacity;

    // Burden.
    const std::uint8_t wasBurdened = burdened;
    // Burden starts above three quarters of the capacity: with 500, a load of 375 is still free
    // and 376 burdens.
    burdened = carriedWeight > (capacity * 3) / 4 ? 1 : 0;
    if (!wasBurdened && burdened) appendWords("You feel burdened. ");
    if (wasBurdened && !burdened) appendWords("You feel less burdened. ");

    // Hit threshold: lower is better.
    int threshold = 545 - 5 * lvl - 10 * dex;
    if (knowsPassiveSkill(SkillEffect::EnhancedAccuracy)) threshold -= 100;
    if (fightingStyle == StyleAccurate) {
        // The product is truncated: a dexterity of 13 takes off 52, and the ring 26 more.
        threshold -= static_cast<int>(10 * dex * 0.4);
        if (styleRing) threshold -= static_cast<int>(10 * dex * 0.2);
    } else if (fightingStyle == StyleFast) {
        threshold += static_cast<int>(10 * dex * 0.3);
    }
    if (burdened) threshold += 75;
    if (slotItem(*this, secondWeapon)) threshold += 145;
    if (activeBuff == SkillEffect::WildRage) threshold -= 100;
    // Below 250 only a third of each further gain counts: 100 becomes 250 - 150 / 3 = 200. The
    // floor of 10 keeps the threshold positive.
    if (threshold <= 249) threshold = std::max(10, 250 - (250 - threshold) / 3);
    hitThreshold = threshold;

    // Dodge chance, per mille.
    int dodge = 4 * lvl - 48 + 10 * agi;
    if (knowsPassiveSkill(SkillEffect::EnhancedEvasion)) dodge += 100;
    if (ringHas(AccessoryDodge)) dodge += 5 * agi;
    if (ringHas(AccessoryVulnerability)) dodge -= 5 * agi;
    dodge += 12 * extraDodge;
    if (burdened) dodge -= 100;
    if (activeBuff == SkillEffect::WildRage) dodge += 100;
    // Halved after the bonuses and the burden, but before the limits below.
    if (stoneSkin > 0) dodge /= 2;
    if (dodge < 0) dodge = 0;
    // Above 350 only a third counts: 500 becomes 400.
    if (dodge > 350) dodge = 350 + (dodge - 350) / 3;
    dodgeChance = dodge;

    // Speed; S is the agility part that the adjustments add or take.
    const int s = 105 * agi;
    const bool speedPassive = knowsPassiveSkill(SkillEffect::EnhancedSpeed);
    int v = 10000 + 100 * agi;
    if (speedPassive) v += 1000;
    if (ringHas(AccessorySpeed)) v += s;
    // Each hand counts by itself, so two swift weapons add s twice and a swift and a slow one
    // cancel out.
    for (int weaponSlot : {mainWeapon, secondWeapon}) {
        const int prefix = slotPrefixKind(*this, weaponSlot);
        if (prefix == PrefixSwift) v += s;
        if (prefix == PrefixSlow) v -= s;
    }
    v += 150 * extraSpeed;
    // Burden wipes out every gain and loss so far; the style, warmth and floor steps below still
    // apply.
    if (burdened) v = 10000;
    if (fightingStyle == StyleFast) {
        v += static_cast<int>(s * 0.5);
        if (styleRing) v += static_cast<int>(s * 0.25);
    } else if (fightingStyle == StyleAccurate) {
        // This style replaces the sum instead of adding to it, and of the earlier bonuses only the
        // passive skill's 1000 survives.
        v = speedPassive ? 11000 : 10000;
    }
    // The two cold steps add up: at a warmth of 2000 or less both apply. With agility 10, s is
    // 1050 and each takes 525.
    if (warmth <= 4000) v -= s / 2;
    if (warmth <= 2000) v -= s / 2;
    if (warmth > 6000 && warmth <= 8000) v += s / 2;
    if (warmth > 8000) v -= s / 2;
    if (floorKindOf(floorIndex) == KindSlushy) v -= s / 2;
    if (v > 15000) v = 15000 + (v - 15000) / 3;
    speed = v;

    // Regeneration amounts, from the attributes without their boosts.
    const int vitalityPart = vitality / 5 != 0 ? vitality / 5 : 1;
    // A vitality from 0 to 4 still counts as 1. With 180 maximum hit points and a vitality of 12
    // this gives 3 + 2, plus the trait.
    hpRegenAmount = maxHitPoints / 60 + vitalityPart + extraHpRegeneration;
    const int staminaPart = stamina / 5 != 0 ? stamina / 5 : 1;
    spRegenAmount = maxSpecialPoints / 70 + staminaPart + extraSpRegeneration;

    // Natural armour.
    int armour = std::min(7, agi / 3) + static_cast<int>(static_cast<float>(lvl) * 0.79f);
    if (ringHas(AccessoryProtection)) armour += static_cast<int>(static_cast<float>(agi) * 0.24f);
    if (ringHas(AccessoryVulnerability)) armour -= agi / 3;
    if (fightingStyle == StyleDefensive) {
        // The ring's share is taken from the value already raised here: 20 becomes 23, then 26.
        armour += static_cast<int>(armour * 0.17);
        if (styleRing) armour += static_cast<int>(armour * 0.15);
    } else if (fightingStyle == StyleAggressive) {
        armour -= static_cast<int>(armour * 0.3);
    }
    naturalArmour = armour;
}

// Fever overrides warmth. The warmth bands are tested from cold to hot, so each test needs only
// its upper bound; reordering them would change the colours.
void Player::updateGlyphColour() {
    if (feverTurns != 0) {
        glyphColour = 12;
    } else if (warmth <= 0) {
        glyphColour = 3;
    } else if (warmth <= 2000) {
        glyphColour = 11;
    } else if (warmth <= 4000) {
        glyphColour = 15;
    } else if (warmth <= 6000) {
        glyphColour = 6;
    } else if (warmth <= 8000) {
        glyphColour = 14;
    } else if (warmth <= 10000) {
        glyphColour = 12;
    } else {
        glyphColour = 4;
    }
}

// Damage ranges: the lowest and highest damage of one roll, from the same
// steps as the roll itself.
#include "character/damage_ranges.h"

#include <cstdio>
#include <utility>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/melee.h"

char weaponDamageText[50];
char thrownDamageText[64];

namespace {

// The gear factors on both ends, the smaller end first, then the style and
// floor steps on both ends.
std::pair<int, int> finishRange(const Player& p, int lo, int hi, bool ranged) {
    lo = applyDamageGearFactors(p, lo);
    hi = applyDamageGearFactors(p, hi);
    if (lo > hi) std::swap(lo, hi);
    return {applyStyleAndFloor(p, lo, ranged), applyStyleAndFloor(p, hi, ranged)};
}

}  // namespace

const char* Player::formatWeaponDamageRange(int* maximum) {
    const ItemType* main = slotItemType(*this, mainWeapon);
    const bool bow = main != nullptr && main->subKind == GripBow;
    const bool hasSecond = slotItem(*this, secondWeapon) != nullptr;
    const int bonus = attributeDamageBonus(*this, bow ? dexterity + dexterityBoost : strength + strengthBoost);

    // In a range the proficiency comes before the gear factors.
    int lo = level;
    int hi = bonus;
    if (main != nullptr) {
        addWeaponRange(*this, mainWeapon, true, lo, hi);
        int proficiency;
        if (bow) {
            proficiency = rangedProficiency;
        } else if (hasSecond) {
            proficiency = twoWeaponProficiency;
        } else {
            proficiency = main->subKind == GripOneHanded ? oneHandedProficiency : twoHandedProficiency;
        }
        lo += proficiency;
        hi += proficiency;
    }
    const auto [lo1, hi1] = finishRange(*this, lo, hi, bow);
    if (maximum) *maximum = hi1;

    // A second weapon only strikes beside a melee weapon or bare hands.
    if (!hasSecond || bow) {
        std::snprintf(weaponDamageText, sizeof weaponDamageText, "%d-%d", lo1, hi1);
        return weaponDamageText;
    }
    lo = level;
    hi = bonus;
    addWeaponRange(*this, secondWeapon, true, lo, hi);
    lo += twoWeaponProficiency;
    hi += twoWeaponProficiency;
    const auto [lo2, hi2] = finishRange(*this, lo, hi, false);
    std::snprintf(weaponDamageText, sizeof weaponDamageText, "%d-%d/%d-%d", lo1, hi1, lo2, hi2);
    return weaponDamageText;
}

const char* Player::formatThrownDamageRange(int* maximum) {
    if (slotItem(*this, thrownWeapon) == nullptr) {
        if (maximum) *maximum = 0;
        std::snprintf(thrownDamageText, sizeof thrownDamageText, "-");
        return thrownDamageText;
    }
    const int attribute = (dexterity + dexterityBoost + strength + strengthBoost) / 2;
    int lo = level;
    int hi = attributeDamageBonus(*this, attribute);
    addWeaponRange(*this, thrownWeapon, false, lo, hi);
    int extra = throwingProficiency + extraThrownDamage;
    if (knowsPassiveSkill(SkillEffect::ThrownWeaponExpertise)) extra += level / 2;
    const auto [low, high] = finishRange(*this, lo + extra, hi + extra, true);
    if (maximum) *maximum = high;
    std::snprintf(thrownDamageText, sizeof thrownDamageText, "%d-%d", low, high);
    return thrownDamageText;
}

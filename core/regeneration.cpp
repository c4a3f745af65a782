// Regeneration of hit and special points.
#include "core/regeneration.h"

#include <algorithm>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/message_words.h"
#include "dungeon/floor_kinds.h"
#include "items/equipment.h"

namespace {

// One completed period: the steady gain and the attribute remainder bonus.
int periodGain(const Player& p, int amount, int attribute) {
    int bonus = 0;
    const int remainder = attribute % 5;
    if (remainder != 0) {
        // The remainder sets the odds of the extra point at 1 in 6 - remainder: an attribute of 11
        // gives 1 in 5, one of 14 gives 1 in 2. A multiple of five makes no draw.
        const int roll = rng.below(6 - remainder);
        if (roll == 0) bonus = 1;
    }
    return bonus + steadyRegenerationGain(p, amount);
}

}  // namespace

// Each modifier is worked out from the plain amount, not the running gain, and halves are cut to
// whole points: 5 on the lively floor with one Regenerating weapon gives 5 + 5 + 2 = 12.
int steadyRegenerationGain(const Player& p, int amount) {
    int gain = amount;
    if (floorKindOf(p.floorIndex) == KindLively) gain += amount;
    for (int slotValue : {p.mainWeapon, p.secondWeapon}) {
        const int prefix = slotPrefixKind(p, slotValue);
        if (prefix == PrefixRegenerating) gain += amount / 2;
        if (prefix == PrefixDegenerating) gain -= amount / 2;
    }
    if (ringHas(AccessoryRegeneration)) gain += amount / 2;
    if (wornAccessoryKind(AccessorySlot::Amulet) == AccessoryDegeneration) gain -= amount / 2;
    return gain;
}

void Player::regenerate() {
    const int hpBefore = hitPoints;
    const int spBefore = specialPoints;

    // Needs both periods still at 33, so it does not repeat once they are 20. Coming before the
    // counters are compared, it already counts on this call.
    if (hpRegenPeriod == 33 && spRegenPeriod == 33 && knowsPassiveSkill(SkillEffect::EnhancedRegeneration)) {
        hpRegenPeriod = 20;
        spRegenPeriod = 20;
    }
    hpRegenCounter += 1;
    spRegenCounter += 1;

    // Cold undoes a counter's step on one roll in two up to 2000, and one in four up to 4000;
    // above 6000 one roll in three adds a second step. In between nothing is drawn.
    if (warmth <= 2000) {
        const int hpRoll = rng.below(2);
        if (hpRoll == 0) hpRegenCounter -= 1;
        const int spRoll = rng.below(2);
        if (spRoll == 0) spRegenCounter -= 1;
    } else if (warmth <= 4000) {
        const int hpRoll = rng.below(4);
        if (hpRoll == 0) hpRegenCounter -= 1;
        const int spRoll = rng.below(4);
        if (spRoll == 0) spRegenCounter -= 1;
    } else if (warmth > 6000) {
        const int hpRoll = rng.below(3);
        if (hpRoll == 0) hpRegenCounter += 1;
        const int spRoll = rng.below(3);
        if (spRoll == 0) spRegenCounter += 1;
    }
    // A freezing or boiling body does not heal.
    if (warmth > 10000 || warmth < 0) hpRegenCounter = 0;
    if (berserkState == BerserkRegenerating) spRegenCounter += 10;

    if (hpRegenCounter >= hpRegenPeriod) {
        hitPoints += periodGain(*this, hpRegenAmount, vitality);
        hitPoints = std::min(hitPoints, maxHitPoints);
        hpRegenCounter = 0;
    }

    bool wildRegenerationEnded = false;
    if (activeBuff == SkillEffect::WildRegeneration) {
        if (specialPoints == 0) {
            wildRegenerationEnded = true;
        } else {
            // With a maximum of 50 the drain is 5 special points for 3 hit points (5 / 1.5, cut).
            // When no more than that is left, all of it goes and the buff ends.
            const int k = std::max(2, static_cast<int>(maxSpecialPoints * 0.1));
            if (k >= specialPoints) {
                hitPoints += static_cast<int>(static_cast<float>(specialPoints) / 1.5f);
                specialPoints = 0;
                wildRegenerationEnded = true;
            } else {
                hitPoints += static_cast<int>(static_cast<float>(k) / 1.5f);
                specialPoints -= k;
            }
        }
        if (wildRegenerationEnded) {
            activeBuff = SkillEffect::None;
            appendWords("You run out of energy to regenerate. ");
        }
    }
    hitPoints = std::min(hitPoints, maxHitPoints);

    if (spRegenCounter >= spRegenPeriod) {
        specialPoints += periodGain(*this, spRegenAmount, stamina);
        specialPoints = std::min(specialPoints, maxSpecialPoints);
        spRegenCounter = 0;
    }

    // Regeneration never takes anything away.
    if (hitPoints < hpBefore) hitPoints = hpBefore;
    // On the turn the buff runs out activeBuff is already None, so the flag has to tell that the
    // points were spent; otherwise they would be given back.
    const bool drainingSp = activeBuff == SkillEffect::WildRegeneration || wildRegenerationEnded;
    if (specialPoints < spBefore && !drainingSp) specialPoints = spBefore;

    // The repeat stops on the action that fills the hit points or, when these were full
    // beforehand, the special points.
    const bool healed = hpBefore < maxHitPoints && hitPoints >= maxHitPoints;
    const bool refreshed = hpBefore >= maxHitPoints && hitPoints >= maxHitPoints && spBefore < maxSpecialPoints &&
                           specialPoints >= maxSpecialPoints;
    if ((healed || refreshed) && repeatKey == keyBindings[0]) repeatKey = NoRepeatKey;
}

// Bow combat: the shoot command, one shot, and where spent missiles go.
#include "core/bow_combat.h"

#include <algorithm>
#include <string>

#include "character/progression.h"
#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/key_bindings.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/floor_kinds.h"
#include "items/equipment.h"
#include "items/item_factory.h"
#include "items/pack.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"

namespace {

// A refusal shows at once, since no turn passes to show it.
void refuse(const char* text) {
    appendWords(text);
    messageLog.flush(false);
}

// The prefix kind of the wielded bow; -1 without one.
int bowPrefixKind(const Player& p) { return slotPrefixKind(p, p.mainWeapon); }

int arrowStackIndex(const Player& p) {
    for (int i = 0; i < static_cast<int>(p.carriedItems.size()); ++i) {
        if (p.carriedItems[i].type == arrowItemType) return i;
    }
    return -1;
}

}  // namespace

bool targetStillInView(const Player& p) {
    // isLiveMonster is asked before the pointer is followed, since the record of a dead target may
    // be gone.
    if (!isLiveMonster(p.target) || p.target->floor != p.floorIndex) return false;
    const Monster& t = *p.target;
    return onMap(t.x, t.y) && dungeon[p.floorIndex].at(t.x, t.y).visible;
}

void reportMissOrDodge(const Monster& m, int result) {
    if (result == 2) {
        appendWords("@I" + nameStartingSentence(m) + " dodges your attack.@C ");
    } else {
        messageLog.appendWord("@IYou ");
        messageLog.appendWord("miss ");
        appendWords(nameInSentence(m) + ".@C ");
    }
}

// Expects a carried stack; shootCommand makes sure of one before either of its arrows.
void useUpOneArrow(Player& p) { useUpOneCarriedItem(p, arrowStackIndex(p)); }

int Player::countArrows() const {
    // Arrows always join the one carried stack, so the first one is all.
    for (const ItemData& item : carriedItems) {
        if (item.type == arrowItemType) return item.quantity;
    }
    return 0;
}

// Lays a spent arrow on the cell, joining a stack of its type or starting a new one. A penetrating
// shot leaves none, matching shootAt, which takes none from the pack for it.
void Player::dropSpentArrow(int column, int row, int itemType, bool keepAlways) {
    if (preparedAttack == PreparedShot::Penetrating) return;
    // Two rolls in ten lose the arrow, with the amulet two in fifteen. keepAlways overrides only
    // this loss: off the map, or on a cell already holding MaxItemStacks stacks, the arrow is
    // still gone.
    const int roll = wornAccessoryKind(AccessorySlot::Amulet) == AccessoryArrowKeeping ? rng.below(15) : rng.below(10);
    if (roll < 2 && !keepAlways) return;
    if (!onMap(column, row)) return;
    std::vector<ItemData>& items = dungeon[floorIndex].at(column, row).items;
    if (static_cast<int>(items.size()) >= MaxItemStacks) return;
    for (ItemData& item : items) {
        if (item.type != itemType) continue;
        item.quantity += 1;
        return;
    }
    ItemData landed;
    landed.type = itemType;
    landed.durability = -1;
    landed.blessState = BlessNormal;
    landed.quantity = 1;
    landed.identified = 0;
    landed.knownEmpty = 0;
    landed.prefixOrWetness = -1;
    items.push_back(landed);
}

// Answers 1 when the command costs a turn and 0 when it was refused. Ring, bow, arrows and target
// are settled first. One arrow is the rule; a Double or Mad preparation or the BerserkSwifter rage
// adds a second.
int Player::shootCommand() {
    if (ringHas(AccessoryMeleeOnly)) {
        refuse("Your ring glows. Only melee combat feels like an option! ");
        return 0;
    }
    if (!wieldsBow(*this)) {
        refuse("Equip a ranged weapon. ");
        return 0;
    }
    if (arrowStackIndex(*this) < 0) {
        refuse("You need more arrows. ");
        return 0;
    }
    if (!targetStillInView(*this)) target = nullptr;
    // Cleared before the prompt, so that a value found afterwards comes from it. With no monster
    // picked, it alone decides whether the turn is spent.
    iceBlockTargeted = 0;
    if (target == nullptr) {
        target = promptForTarget(" = shoot", true, 19, 0);
        if (target == nullptr) return iceBlockTargeted ? 1 : 0;
    }
    // As a blow at it: no arrow leaves and no turn passes.
    if (triedDeathAgain(*target)) return 0;
    if (horrorTurns >= 1 && target->ability == MonsterAbility::CausesFear) {
        refuse("You're too horrified to shoot at that monster! ");
        return 0;
    }
    const bool prepared = preparedAttack == PreparedShot::Double || preparedAttack == PreparedShot::Mad;
    if (!prepared && berserkState != BerserkSwifter) {
        shootAt(*target);
        if (!targetStillInView(*this)) target = nullptr;
        return 1;
    }
    if (prepared) flashStar(target->x, target->y, Magenta);
    shootAt(*target);
    // A target killed by the first arrow takes no second one, nor does one
    // whose death is still to come.
    if (!targetStillInView(*this)) target = nullptr;
    if (target != nullptr && target->hitPoints > 0) {
        if (countArrows() < 1) {
            appendWords("Not enough arrows. ");
        } else {
            shootAt(*target);
            if (!targetStillInView(*this)) target = nullptr;
        }
    }
    if (preparedAttack == PreparedShot::Mad) confuseAfterMadAttack(*this);
    // Cleared only after both arrows, because shootAt reads Mad for its critical bonus on each of
    // them.
    if (prepared) preparedAttack = SkillEffect::None;
    return 1;
}

// Resolves one arrow in an order that matters: the arrow is used up, deflection and the hit roll
// can end the shot, then come the prepared effect, the critical, the armour and the bow's prefix,
// each working on the damage the step before left.
void Player::shootAt(Monster& m) {
    if (triedDeathAgain(m)) return;
    const bool demon = isNamedDemon(m.name);
    const int bowPrefix = bowPrefixKind(*this);

    // A chance in percent. Agility 20 with a boost of 4 gives 6, and 3 extra makes 9; a
    // heart-seeking bow doubles that to 18. The passive skill's 6 points come later, so they are
    // not doubled, and they lift a harmless bow from 1 to 7.
    int critChance = (agility + agilityBoost) / 4 + extraRangedCritical;
    if (bowPrefix == PrefixHeartSeeking) critChance *= 2;
    if (bowPrefix == PrefixHarmless) critChance = 1;

    bool sureHit = false;
    if (preparedAttack != PreparedShot::Penetrating) useUpOneArrow(*this);
    if (preparedAttack == PreparedShot::Accurate) {
        const int roll = rng.below(10);
        sureHit = roll >= 5;
        flashStar(m.x, m.y, Yellow);
        // Spent before the hit is rolled, so a miss uses it up. The effects in the switch further
        // down are reached only by an arrow that hit.
        preparedAttack = SkillEffect::None;
    } else if (preparedAttack == PreparedShot::Desperate) {
        const int roll = rng.below(101);
        // The fewer hit points, the surer the hit: with 20 of 100 the bound is 90 - 20 = 70, so
        // rolls of 0 to 69 succeed. At nine tenths of the maximum or more it is 0 or less and
        // never helps.
        if (maxHitPoints > 0) sureHit = roll < 90 + (-100 * hitPoints) / maxHitPoints;
        if (std::string(m.name) == "Nonehes") {
            const int denial = rng.below(3);
            if (denial == 0) sureHit = false;
        }
    }
    if (knowsPassiveSkill(SkillEffect::EnhancedDeadliness)) critChance += 6;
    if (critChance == 0) critChance = 1;

    if (m.ability == MonsterAbility::DeflectsMissiles && dungeon[floorIndex].kind != KindStupid) {
        const int roll = rng.below(10);
        if (roll < 5 && !sureHit) {
            appendWords("The monster deflects your arrow! ");
            dropSpentArrow(m.x, m.y, arrowItemType, false);
            return;
        }
    }

    // The dodge is added to hitThreshold for this one roll and taken off at once, so that it does
    // not pile up from shot to shot. A sure hit still rolls but ignores the result.
    hitThreshold += m.dodge;
    const int result = rollToHit(false, m.dodge, false);
    hitThreshold -= m.dodge;
    if (result != 0 && !sureHit) {
        dropSpentArrow(m.x, m.y, arrowItemType, false);
        reportMissOrDodge(m, result);
        return;
    }

    trainProficiency(RangedKind);
    int d = rollDamage(true, false, false);

    switch (preparedAttack) {
        case PreparedShot::Stunning:
            flashStar(m.x, m.y, Red);
            preparedAttack = SkillEffect::None;
            if (demon) {
                appendWords("The demon is immune to stun! ");
            } else {
                m.stunTurns += 3;
            }
            break;
        case PreparedShot::ArchersRending: rendMonster(*this, m, false); break;
        case PreparedShot::Brutal:
            flashStar(m.x, m.y, Brown);
            preparedAttack = SkillEffect::None;
            d = truncTimes(d, 1.5);
            break;
        case PreparedShot::Desperate: {
            flashStar(m.x, m.y, White);
            preparedAttack = SkillEffect::None;
            const float health =
                maxHitPoints > 0 ? static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints) : 1.0f;
            // Damage grows with the wounds: at 25 of 100 points the factor is 0.75 * 2.66 = 1.995,
            // so 20 becomes 39. At full health it is 0, and only the minimum of 1 set further down
            // remains.
            const float factor = (1.0f - health) * 2.66f;
            d = static_cast<int>(static_cast<float>(d) * factor);
            break;
        }
        case PreparedShot::Critical:
            flashStar(m.x, m.y, LightBlue);
            preparedAttack = SkillEffect::None;
            critChance += 35;
            break;
        default: break;
    }

    if (berserkState == BerserkDeadlier) critChance += 30;
    if (preparedAttack == PreparedShot::Mad) {
        critChance += 25;
    } else if (preparedAttack == PreparedShot::Piercing) {
        flashStar(m.x, m.y, LightGreen);
        preparedAttack = SkillEffect::None;
        // Stays above the line that reads rangedArmour, so that a change to it would count for
        // this arrow.
        pierceArmour(m, demon, "The demon resists part of your special shot's effect! ");
    }

    const int critRoll = rng.below(100);
    const bool critical = critRoll < critChance;
    if (critical) d = truncTimes(d, 1.8);

    const int armour = m.rangedArmour;
    // With armour 10 a piercing bow takes off 5 and the BerserkPiercing rage gives 5 back, so
    // together they cancel it.
    d -= bowPrefix == PrefixPiercing ? armour / 2 : armour;
    if (berserkState == BerserkPiercing) d += armour / 2;
    d = std::max(1, d);

    if (preparedAttack == PreparedShot::Vampiric) {
        flashStar(m.x, m.y, LightRed);
        preparedAttack = SkillEffect::None;
        if (m.livingBeing == 1) {
            // A tenth of the maximum, whatever the damage: with 75 of 80 points, 8 are added and
            // the cap stops at 80.
            hitPoints += static_cast<int>(0.1f * static_cast<float>(maxHitPoints));
            hitPoints = std::min(hitPoints, maxHitPoints);
        } else {
            appendWords("You're unable to suck lifeforce from that monster! ");
        }
    }

    // The armour is already taken off here, so a doubled damage is not reduced any more.
    switch (bowPrefix) {
        case PrefixFrosty:
        case PrefixFiery:
            d = applyElementalPrefix(bowPrefix, m, d);
            break;
        case PrefixSoullessBane:
            if (m.livingBeing != 1) {
                const int roll = rng.below(4);
                if (roll == 0) {
                    appendWords("The soulless monster howls in pain as your arrow cuts it. ");
                    d *= 2;
                }
            }
            break;
        case PrefixBloodBane:
            if (m.livingBeing == 1) {
                const int roll = rng.below(4);
                if (roll == 0) {
                    appendWords("The monster howls in pain as your arrow sends shockwaves through its veins. ");
                    d *= 2;
                }
            }
            break;
        case PrefixStunning:
            if (!demon) {
                const int roll = rng.below(5);
                if (roll == 0) {
                    appendWords("Your mighty weapon stuns the monster. ");
                    m.stunTurns += 2;
                }
            }
            break;
        default: break;
    }

    m.hitPoints -= d;
    messageLog.appendWord("@WYou ");
    if (critical) messageLog.appendWord("@Ycritically@W ");
    // Measured against the monster's maximum, not what it has left: with a maximum of 90, up to 5
    // points are a scratch.
    appendWords(d <= m.maxHitPoints / 18 ? "shoot, but it merely scratches " : "shoot ");
    appendWords(nameInSentence(m) + ".@C ");

    m.reportHealth();
    checkPossessedWeapon(false);
    wearDownWeapon(false);
    dropSpentArrow(m.x, m.y, arrowItemType, false);
    if (critical && m.hitPoints > 0) m.splatterBlood(1);

    // After a death the record may be gone: only the player is touched.
    if (m.handleDeath() == 0) return;
    // Grows with the floor index in steps of 5: index 5 gives 8.15 * 0.5 = 4.075, cut to 4, so 20.
    // Index 0 gives 0.5, cut to 0, and drains nothing.
    const int drained = 5 * static_cast<int>((floorIndex * 1.43 + 1) * 0.5);
    if (bowPrefix == PrefixColdDraining) {
        warmth -= drained;
        appendWords("Your weapon drains coldness from the corpse. ");
    } else if (bowPrefix == PrefixHeatDraining) {
        warmth += drained;
        appendWords("Your weapon drains warmth from the corpse. ");
    }
}

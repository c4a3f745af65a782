// Melee combat.
#include "core/melee.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/message_words.h"
#include "core/output.h"
#include "character/progression.h"
#include "dungeon/floor_kinds.h"
#include "monsters/named_demons.h"

namespace {

// The product is rounded to float before its fraction is dropped, so the result can differ by one
// from truncTimes with the same factor.
int truncTimesF(int value, float factor) { return static_cast<int>(static_cast<float>(value) * factor); }

}  // namespace

void flashStar(int x, int y, int colour) {
    printCharAt('*', x, y, static_cast<std::uint16_t>(colour));
    // The refresh has to come before the pause, or the star would not be on screen while it lasts.
    // The cell is not repainted here; that is left to later drawing.
    terminalRefresh();
    sleepMs(50);
}

void rendMonster(Player& p, Monster& m, bool thrown) {
    flashStar(m.x, m.y, LightRed);
    // Spent before the living test, so an immune monster uses up the strike as well.
    p.preparedAttack = SkillEffect::None;
    if (m.livingBeing != 1) {
        appendWords("The monster is immune to bleeding! ");
        return;
    }
    // The range functions are called only for the upper end they store here; whatever else they
    // produce is ignored.
    int greatest = 0;
    if (thrown) {
        p.formatThrownDamageRange(&greatest);
    } else {
        p.formatWeaponDamageRange(&greatest);
    }
    // Set, not added: rending a monster that already bleeds starts the six turns afresh instead of
    // stacking. A greatest damage of 47 gives 4 a turn, while 7 would give 0 and is raised to 1.
    m.bleedTurns = 6;
    m.bleedDamage = std::max(1, greatest / 10);
}

void pierceArmour(Monster& m, bool demon, const char* demonResists) {
    if (demon) {
        m.meleeArmour -= 1;
        m.rangedArmour -= 1;
        appendWords(demonResists);
    } else {
        // Dropping the fraction makes low armour fall faster than a tenth: 15 becomes 13 and 1
        // becomes 0.
        m.meleeArmour = truncTimes(m.meleeArmour, 0.9);
        m.rangedArmour = truncTimes(m.rangedArmour, 0.9);
    }
}

void confuseAfterMadAttack(Player& p) {
    const int roll = rng.below(2);
    if (roll != 0) return;
    const int extra = rng.below(3);
    p.confusionTurns += 2 + extra;
}

int applyElementalPrefix(int prefix, const Monster& monster, int damage) {
    if (prefix != PrefixFrosty && prefix != PrefixFiery) return damage;
    const bool coldBeing =
        monster.ability == MonsterAbility::ColdTouch || monster.ability == MonsterAbility::Frostbites;
    const bool hotBeing = monster.ability == MonsterAbility::WarmTouch;
    const char* weapon = prefix == PrefixFrosty ? "frosty" : "fiery";
    const bool resists = prefix == PrefixFrosty ? coldBeing : hotBeing;
    const bool suffers = prefix == PrefixFrosty ? hotBeing : coldBeing;
    if (resists) {
        appendWords(std::string("The monster resists some of the damage dealt by your ") + weapon + " weapon. ");
        // The halves are whole numbers, so 7 becomes 4 here and 10 in the opposite case, while a
        // damage of 1 stays 1 either way.
        return damage - damage / 2;
    }
    if (suffers) {
        appendWords(std::string("The monster takes extra damage thanks to your ") + weapon + " weapon. ");
        return damage + damage / 2;
    }
    return damage;
}

// Builds an accuracy from proficiency, prefix, rings and rage, adds a draw of 0 to 999 and
// compares the sum with hitThreshold. Returns 0 for a hit, 1 for a miss and 2 for a dodge, so zero
// is the success. The dodge argument only tells a dodge from a miss; a caller that wants it to
// make hitting harder must raise hitThreshold first, as meleeStrike does.
int Player::rollToHit(bool thrown, int dodge, bool returnAccuracy) {
    const int dex = dexterity + dexterityBoost;
    int a = 0;
    int countedPrefix = PrefixNone;
    const ItemType* main = slotItemType(*this, mainWeapon);
    if (thrown) {
        a = slotItem(*this, thrownWeapon) ? 5 * throwingProficiency : 0;
    } else if (main == nullptr) {
        // Bare hands have no proficiency of their own, but the rings and the rage below still
        // count.
        a = 0;
    } else if (slotItem(*this, secondWeapon)) {
        a = 5 * twoWeaponProficiency + 10 * extraMeleeToHit;
        countedPrefix = slotPrefixKind(*this, secondWeapon);
    } else {
        switch (main->subKind) {
            case GripOneHanded: a = 5 * oneHandedProficiency + 10 * extraMeleeToHit; break;
            case GripTwoHanded: a = 5 * twoHandedProficiency + 10 * extraMeleeToHit; break;
            case GripBow: a = 5 * rangedProficiency + 10 * extraRangedToHit; break;
            default: a = 10 * extraMeleeToHit; break;
        }
        countedPrefix = slotPrefixKind(*this, mainWeapon);
    }
    if (countedPrefix == PrefixAccurate) a += 4 * dex;
    if (countedPrefix == PrefixInaccurate) a -= 4 * dex;
    if (ringHas(AccessoryAccuracy)) a += 4 * dex;
    if (ringHas(AccessoryClumsiness)) a -= 4 * dex;
    if (berserkState == BerserkAccurate) a += 250;

    int threshold = hitThreshold;
    // A threshold of 400 rises by 250 to 650; 600 would reach 975 and is held at 850.
    if (clumsinessTurns > 0) threshold = std::min(850, threshold + truncTimes(threshold, 0.625));
    // Leaves before any draw, so asking for the accuracy does not use up a random number.
    if (returnAccuracy) return a;

    const int roll = rng.below(1000);
    int s = a + roll;
    // A tie is no result: draw again until the sum leaves the threshold.
    while (s == threshold) {
        // The draw is added to a sum already at the threshold, so the first one above 0 turns the
        // tie into a hit.
        const int more = rng.below(1000);
        s += more;
    }
    if (s > threshold) return 0;
    // The band just under the threshold, as wide as the dodge, counts as dodged. With a threshold
    // of 560 that includes a dodge of 60, a sum of 570 hits, 510 is dodged and 480 misses.
    if (s >= threshold - dodge) return 2;
    return 1;
}

int attributeDamageBonus(const Player& p, int attribute) {
    // An attribute of 30 counts as 20 + 10 / 2.5 = 24, which gives a bonus of 20, or 18 in fever.
    if (attribute > 20) attribute = static_cast<int>((attribute - 20) / 2.5) + 20;
    int bonus = truncTimes(attribute, 0.85);
    if (p.feverTurns > 0) bonus = truncTimes(bonus, 0.9);
    return bonus;
}

void addWeaponRange(const Player& p, int slotValue, bool quality, int& lo, int& hi) {
    const ItemData* item = slotItem(p, slotValue);
    if (item == nullptr) return;
    const ItemType& type = itemTypes[item->type];
    const int min = type.primaryValue;
    const int max = type.secondaryValue;
    lo += min;
    hi += max;
    // Bless state and quality each take their third from the kind's own values, so they add up and
    // do not compound: a blessed, high quality 7 to 12 becomes 11 to 20.
    if (item->blessState == BlessBlessed) {
        lo += min / 3;
        hi += max / 3;
    } else if (item->blessState == BlessCursed) {
        lo -= min / 3;
        hi -= max / 3;
    }
    if (!quality) return;
    const int prefix = slotPrefixKind(p, slotValue);
    if (prefix == PrefixHighQuality) {
        lo += min / 3;
        hi += max / 3;
    } else if (prefix == PrefixPoorQuality) {
        lo -= min / 3;
        hi -= max / 3;
    }
}

int applyDamageGearFactors(const Player& p, int value) {
    // Each step drops its fraction before the next, so the order matters: with all three, 10 goes
    // to 11, then 13, then back to 10.
    if (ringHas(AccessoryDamage)) value = truncTimes(value, 1.125);
    if (p.berserkState == BerserkStronger) value = truncTimes(value, 1.25);
    if (ringHas(AccessoryClumsiness)) value = truncTimes(value, 0.8);
    return value;
}

int applyStyleAndFloor(const Player& p, int damage, bool ranged) {
    if (p.fightingStyle == StyleAggressive) {
        damage += truncTimes(damage, ranged ? 0.125 : 0.25);
        // The ring's share is taken from the damage already raised by the style: in melee 100
        // becomes 125, then 143; at range 112, then 128.
        if (ringHas(AccessoryFightingStyle)) damage += truncTimes(damage, 0.15);
    } else if (p.fightingStyle == StyleDefensive) {
        damage -= truncTimes(damage, 0.3);
    }
    // The range check keeps dungeon from being indexed with a floor it does not have; such a floor
    // changes nothing.
    if (p.floorIndex >= 0 && p.floorIndex < FloorCount) {
        const int kind = dungeon[p.floorIndex].kind;
        if (kind == KindBloodlust) damage += truncTimes(damage, 0.3);
        if (kind == KindCalm) damage -= truncTimes(damage, 0.3);
    }
    return damage;
}

// Draws one damage value: level and attribute bonus open the range, the weapon widens it, gear
// scales both ends, and style, floor and rage scale the drawn result. The monster's armour is left
// to the caller. It also uses up pendingDamageBonus, so each call is a real roll and not a query.
int Player::rollDamage(bool ranged, bool thrown, bool secondHand) {
    const bool shot = ranged && !thrown;
    int attribute;
    if (thrown) {
        attribute = (dexterity + dexterityBoost + strength + strengthBoost) / 2;
    } else if (shot) {
        attribute = dexterity + dexterityBoost;
    } else {
        attribute = strength + strengthBoost;
    }
    // The ends start from unrelated values, level below and attribute above, so they can cross;
    // they are swapped before the draw.
    int lo = level;
    int hi = attributeDamageBonus(*this, attribute);

    const ItemType* main = slotItemType(*this, mainWeapon);
    const bool mainIsBow = main && main->subKind == GripBow;
    const bool hasSecond = slotItem(*this, secondWeapon) != nullptr;
    if (thrown) {
        if (slotItem(*this, thrownWeapon)) {
            addWeaponRange(*this, thrownWeapon, false, lo, hi);
            pendingDamageBonus += throwingProficiency + extraThrownDamage;
            if (knowsPassiveSkill(SkillEffect::ThrownWeaponExpertise)) pendingDamageBonus += level / 2;
        }
    } else if (shot) {
        if (mainIsBow) {
            addWeaponRange(*this, mainWeapon, true, lo, hi);
            pendingDamageBonus += rangedProficiency;
        }
    } else if (!secondHand) {
        // A bow swung in melee adds neither range nor proficiency, leaving only level and
        // strength.
        if (main && !mainIsBow) {
            addWeaponRange(*this, mainWeapon, true, lo, hi);
            if (hasSecond) {
                pendingDamageBonus += twoWeaponProficiency;
            } else {
                pendingDamageBonus += main->subKind == GripOneHanded ? oneHandedProficiency : twoHandedProficiency;
            }
        }
    } else if (!mainIsBow && hasSecond) {
        addWeaponRange(*this, secondWeapon, true, lo, hi);
        pendingDamageBonus += twoWeaponProficiency;
    }

    // In a roll the proficiency comes after the gear factors.
    lo = applyDamageGearFactors(*this, lo);
    hi = applyDamageGearFactors(*this, hi);
    if (lo > hi) std::swap(lo, hi);
    // The upper end itself is not drawn, and max keeps the argument at 1 when both ends are equal.
    // With lo 8, hi 15 and a pending bonus of 3, the damage is 11 to 17.
    const int r = rng.below(std::max(1, hi - lo));
    int d = lo + pendingDamageBonus + r;
    // Cleared once counted, or the next roll would add this bonus again.
    pendingDamageBonus = 0;

    d = applyStyleAndFloor(*this, d, ranged);
    // One and a half times is added on top, so 20 becomes 50.
    if (activeBuff == SkillEffect::WildRage) d += truncTimes(d, 1.5);
    return d;
}

bool triedDeathAgain(Monster& m) {
    if (m.hitPoints > 0) return false;
    m.handleDeath();
    return true;
}

// One strike with every weapon held, so two blows with a weapon in each hand. Each blow goes
// through rollToHit, rollDamage, the prepared attack, the critical roll, armour, weapon prefix and
// then the monster's death. Returns 0 when there was nothing to strike and 1 otherwise, misses
// included. The monster may be gone on return, so callers must check it before using it again.
int Player::meleeStrike(Monster* monster, bool animate) {
    if (monster == nullptr) return 0;
    Monster& m = *monster;
    if (triedDeathAgain(m)) return 0;
    const bool demon = isNamedDemon(m.name);

    int critChance = (agility + agilityBoost) / 4 + extraMeleeCritical;
    if (knowsPassiveSkill(SkillEffect::EnhancedDeadliness)) critChance += 6;
    // Lifted from zero before the prefixes, so that doubling has something to work on.
    if (critChance == 0) critChance = 1;
    // Both weapons act on one shared chance, main hand first. A chance of 10 becomes 20 with one
    // heart-seeking weapon and 40 with two.
    for (int slotValue : {mainWeapon, secondWeapon}) {
        const int prefix = slotPrefixKind(*this, slotValue);
        if (prefix == PrefixHeartSeeking) critChance *= 2;
        if (prefix == PrefixHarmless) critChance = 1;
    }

    const ItemType* main = slotItemType(*this, mainWeapon);
    const bool hasSecond = slotItem(*this, secondWeapon) != nullptr;
    // A bow in the main hand counts as bare hands here, which changes the messages and rules out
    // critical hits.
    const bool bareHands = main == nullptr || main->subKind == GripBow;
    const int blows = (main && hasSecond) ? 2 : 1;
    // Decided before any prepared attack is spent, as those show a star of their own.
    bool flash = animate && preparedAttack == SkillEffect::None;

    bool sureHit = false;
    if (preparedAttack == PreparedStrike::Accurate) {
        const int roll = rng.below(10);
        // Half the time every blow of this strike lands whatever rollToHit says; otherwise the
        // ordinary roll decides. The attack is spent even if the blows then miss.
        sureHit = roll > 4;
        flashStar(m.x, m.y, Yellow);
        preparedAttack = SkillEffect::None;
    } else if (preparedAttack == PreparedStrike::Desperate) {
        const int roll = rng.below(101);
        bool refused = false;
        if (std::string(m.name) == "Nonehes") {
            const int nonehesRoll = rng.below(3);
            // One time in three the sure hit is denied against this monster, and the ordinary
            // to-hit roll still applies.
            refused = nonehesRoll == 0;
        }
        // The chance grows as health falls: at full health the limit is -10 and never met, at a
        // quarter it is 65, near death 90, each against a draw of 0 to 100.
        if (!refused && maxHitPoints > 0) sureHit = roll < 90 + (-100 * hitPoints) / maxHitPoints;
    }

    bool criticalMark = false;
    int carryOver = 0;
    int killingHand = -1;
    for (int blow = 0; blow < blows; ++blow) {
        const bool second = blow == 1;
        const int weaponSlot = second ? secondWeapon : mainWeapon;
        // rollToHit reads the threshold from the field, so the dodge is put in for this call and
        // taken out right after; left in, it would pile up from blow to blow.
        hitThreshold += m.dodge;
        const int result = rollToHit(false, m.dodge, false);
        hitThreshold -= m.dodge;
        if (result != 0 && !sureHit) {
            if (result == 2) {
                appendWords("@I" + nameStartingSentence(m) + " dodges your attack.@C ");
            } else {
                appendWords(bareHands ? "Using your bare hands you miss " : "@IYou miss ");
                appendWords(nameInSentence(m) + ".@C ");
            }
            // A miss skips everything below, so a prepared attack not yet spent waits for the
            // other hand or a later strike.
            continue;
        }

        // Only a blow that lands trains, and a pair of weapons trains on the first blow alone.
        if (main && !hasSecond) {
            if (main->subKind == GripOneHanded) trainProficiency(OneHandedKind);
            if (main->subKind == GripTwoHanded) trainProficiency(TwoHandedKind);
        } else if (hasSecond && blow == 0) {
            trainProficiency(TwoWeaponKind);
        }
        if (slotItem(*this, shield)) trainProficiency(ShieldKind);

        int d = rollDamage(false, false, second);

        // A copy, because the branches clear preparedAttack while their conditions still need the
        // value this blow began with.
        const int v = preparedAttack;
        if (v == PreparedStrike::Stunning) {
            flashStar(m.x, m.y, Red);
            preparedAttack = SkillEffect::None;
            if (demon) {
                appendWords("The demon is immune to stun! ");
            } else {
                m.stunTurns += 3;
            }
        } else if (v == PreparedStrike::WarriorsRending) {
            rendMonster(*this, m, false);
        } else if (v == PreparedStrike::Brutal || carryOver == PreparedStrike::Brutal) {
            if (v == PreparedStrike::Brutal) {
                flashStar(m.x, m.y, Brown);
                // The attack is spent on the first blow that lands, so carryOver hands the same
                // factor to the second.
                if (blows == 2) carryOver = PreparedStrike::Brutal;
                preparedAttack = SkillEffect::None;
            }
            d = truncTimes(d, 1.5);
        } else if (v == PreparedStrike::Desperate || carryOver == PreparedStrike::Desperate) {
            if (v == PreparedStrike::Desperate) {
                flashStar(m.x, m.y, White);
                if (blows == 2) carryOver = PreparedStrike::Desperate;
                preparedAttack = SkillEffect::None;
            }
            const float health = maxHitPoints > 0 ? static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints) : 1.0f;
            // At half health the factor is 1.33, so 40 becomes 53. Above roughly 62 percent health
            // it weakens the blow, and at full health it leaves 0, which the minimum after armour
            // raises to 1.
            d = truncTimesF(d, (1.0f - health) * 2.66f);
        } else if (v == PreparedStrike::Critical) {
            critChance += 35;
            flashStar(m.x, m.y, LightBlue);
            preparedAttack = SkillEffect::None;
        }

        if (berserkState == BerserkDeadlier) critChance += 30;
        if (preparedAttack == PreparedStrike::Mad && blow == 0) critChance += 25;
        // Done before the armour is read below, so this very blow already meets the weakened
        // armour.
        if (preparedAttack == PreparedStrike::Piercing) {
            pierceArmour(m, demon, "The demon resists part of your special strike's effect! ");
            flashStar(m.x, m.y, LightGreen);
            preparedAttack = SkillEffect::None;
        }

        const int critRoll = rng.below(100);
        if (critRoll < critChance && !bareHands) {
            d = truncTimesF(d, 1.8f);
            criticalMark = true;
        }

        const int weaponPrefix = slotPrefixKind(*this, weaponSlot);
        const int armour = m.meleeArmour;
        // With damage 30 against armour 15, a plain weapon deals 15 and a piercing one 23. The
        // piercing rage gives back 7 more, making 22 or 30.
        int dealt = weaponPrefix == PrefixPiercing ? d - armour / 2 : d - armour;
        if (berserkState == BerserkPiercing) dealt += armour / 2;
        dealt = std::max(1, dealt);

        if (preparedAttack == PreparedStrike::Vampiric) {
            if (m.livingBeing == 1) {
                // The healing is a tenth of the player's own maximum, whatever the blow deals, and
                // is capped at that maximum below.
                hitPoints += truncTimesF(maxHitPoints, 0.1f);
            } else {
                appendWords("You're unable to suck lifeforce from that monster! ");
            }
            hitPoints = std::min(hitPoints, maxHitPoints);
            flashStar(m.x, m.y, LightRed);
            preparedAttack = SkillEffect::None;
        }

        // Prefix effects work on what got through the armour, not on the raw roll.
        if (weaponPrefix == PrefixFrosty || weaponPrefix == PrefixFiery) {
            dealt = applyElementalPrefix(weaponPrefix, m, dealt);
        } else if (weaponPrefix == PrefixSoullessBane && m.livingBeing != 1) {
            const int roll = rng.below(4);
            if (roll == 0) {
                appendWords("The soulless monster howls in pain as your weapon cuts it. ");
                dealt *= 2;
            }
        } else if (weaponPrefix == PrefixBloodBane && m.livingBeing == 1) {
            const int roll = rng.below(4);
            if (roll == 0) {
                appendWords("The monster howls in pain as your weapon sends shockwaves through its veins. ");
                dealt *= 2;
            }
        }
        if (weaponPrefix == PrefixStunning && !demon) {
            const int roll = rng.below(5);
            if (roll == 0) {
                appendWords("Your mighty weapon stuns the monster. ");
                m.stunTurns += 2;
            }
        }

        m.hitPoints -= dealt;

        if (flash && m.hitPoints > 0) {
            printCharAt(m.glyph, m.x, m.y, m.colour == LightRed ? Red : LightRed);
            terminalRefresh();
            sleepMs(50);
            // One flash per strike: the second blow does not repeat it.
            flash = false;
        }

        appendWords(bareHands ? "Using your bare hands you " : "@WYou ");
        if (criticalMark) messageLog.appendWord("@Ycritically@W ");
        // For a monster of 90 maximum hit points, 5 or less is a scratch. Below 18 the limit is 0,
        // and as a blow deals at least 1, the scratch text never shows.
        appendWords(dealt <= m.maxHitPoints / 18 ? "hit, but it merely scratches " : "hit ");
        appendWords(nameInSentence(m) + ".@C ");
        m.reportHealth();

        checkPossessedWeapon(second);
        wearDownWeapon(second);

        // Comes before the death is handled, so the shell can hurt the player even on the blow
        // that kills.
        if (m.ability == MonsterAbility::Spiky) {
            const int roll = rng.below(2);
            if (roll == 0) {
                appendWords("You are hurt by the monster's spiky shell! ");
                hitPoints -= truncTimes(level, 0.67);
                checkDeath("He attacked a spiky monster and died.", '#');
            }
        }
        if (criticalMark && m.hitPoints > 0) m.splatterBlood(1);

        // After a reported death the record may be gone: nothing reads it.
        if (m.handleDeath() != 0) {
            killingHand = blow;
            break;
        }
        // Dead with its death still to come: the other hand does not strike.
        if (m.hitPoints <= 0) break;
    }

    if (killingHand >= 0) {
        // Only the weapon in the hand that killed drains the corpse.
        const int prefix = slotPrefixKind(*this, killingHand == 1 ? secondWeapon : mainWeapon);
        // Grows in steps of 5 with depth: floorIndex 0 gives 0, 1 gives 5 and 10 gives 35.
        const int drained = ((static_cast<int>(floorIndex * 1.43) + 1) / 2) * 5;
        if (prefix == PrefixColdDraining) {
            warmth -= drained;
            appendWords("Your weapon drains coldness from the corpse. ");
        } else if (prefix == PrefixHeatDraining) {
            warmth += drained;
            appendWords("Your weapon drains warmth from the corpse. ");
        }
    }
    return 1;
}

// Returns 0 when no monster stands there, 1 when an attack was made, hit or miss, and -1 when a
// monster is there but no blow was struck.
int Player::attackInDirection(int direction) {
    const int tx = x + directionDx(direction);
    const int ty = y + directionDy(direction);
    Monster* m = findMonsterAt(tx, ty, floorIndex);
    if (m == nullptr) return 0;
    // The blow that felled it had its turn: the new try of its death takes
    // none.
    if (triedDeathAgain(*m)) return -1;

    if (horrorTurns >= 1 && m->ability == MonsterAbility::CausesFear) {
        appendWords("You're too horrified to hit that monster! ");
        messageLog.flush(false);
        return -1;
    }

    const bool twoStrikes = preparedAttack == PreparedStrike::Double || preparedAttack == PreparedStrike::Mad;
    // The swifter rage also strikes twice, but without the star, the confusion or the clearing of
    // preparedAttack that belong to the two prepared attacks.
    if (!twoStrikes && berserkState != BerserkSwifter) {
        meleeStrike(m, true);
        return 1;
    }

    if (twoStrikes) flashStar(m->x, m->y, Magenta);
    meleeStrike(m, false);
    // The second strike needs the monster standing on that cell: one that
    // died may be gone, one that reincarnated stands there again.
    if (isLiveMonster(m) && m->hitPoints > 0 && m->x == tx && m->y == ty && m->floor == floorIndex) meleeStrike(m, false);

    // The prepared attack stays set through both strikes, since meleeStrike reads Mad for its
    // critical bonus; it must be tested here before the next line clears it.
    if (preparedAttack == PreparedStrike::Mad) confuseAfterMadAttack(*this);
    if (twoStrikes) preparedAttack = SkillEffect::None;
    return 1;
}

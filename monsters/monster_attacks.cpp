/*
 * Carries out a monster's shot or blow at the player, from the chance to summon instead, through
 * the roll to hit and the damage, to the wounds and wear it leaves. Both attacks take rollToHit's
 * answer first, then pass rollDamage's result, raised if the hit is critical, through
 * applyPlayerArmour, which lowers the player's hit points. The player's death is checked only
 * after the ability's effect has been applied. The player, the dungeon and the random generator
 * are shared globals, so the order of draws is part of the behaviour.
 */
#include "monsters/monster_attacks.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/floor_kinds.h"
#include "items/equipment.h"
#include "monsters/named_demons.h"
#include "monsters/spawning.h"
#include "world/sage.h"

namespace {

constexpr int NormalSpeed = 1000;

bool isNamed(const Monster& m, int demon) { return std::strcmp(m.name, namedDemons[demon].name) == 0; }

void reportAttackMissOrDodge(const Monster& m, int roll) {
    if (roll == 2) appendWords("@bYou dodge " + nameInSentence(m) + "'s attack.@C ");
    if (roll == 1) appendWords("@b" + nameStartingSentence(m) + " misses you.@C ");
}

// The damage is what armour left, so a blow the armour would have swallowed whole arrives here as
// 1 and reads as a scratch.
void reportHit(const Monster& m, bool critical, int damage, const char* verb) {
    appendWords("@B" + nameStartingSentence(m) + " ");
    if (critical) messageLog.appendWord("@Ycritically@B ");
    appendWords(std::string(verb) + (damage == 1 ? ", but it merely scratches " : " "));
    appendWords("you.@C ");
}

// A summoner calls a minion onto a free visible cell beside it instead of
// attacking; true when it did.
bool summonMinion(Monster& m) {
    if (m.ability != MonsterAbility::SummonsHelp) return false;
    // One chance in fifteen. The draw comes before the floor is looked at, so it is used up on a
    // floor where summoning is barred.
    const int roll = rng.below(15);
    if (roll != 0 || playerFloorKind() == KindStupid || !isFloorIndex(m.floor)) return false;
    // The first fitting cell is taken, column by column from the lowest x and y. The summoner's
    // own cell drops out because isMonsterAt finds the summoner there.
    for (int cx = m.x - 1; cx <= m.x + 1; ++cx) {
        for (int cy = m.y - 1; cy <= m.y + 1; ++cy) {
            if (!onMap(cx, cy)) continue;
            const Cell& cell = dungeon[m.floor].at(cx, cy);
            if (!cell.visible || cell.glyph != '.') continue;
            if (cx == player.x && cy == player.y) continue;
            if (isSageAt(0, 0, cx, cy, m.floor) || isMonsterAt(cx, cy, m.floor)) continue;
            // The minion is asked for with a danger rating six lower, but at least 1: a summoner
            // of 10 calls for 4, one of 5 for 1.
            spawnMonster(cx, cy, m.floor, false, VariantMode::Never, std::max(m.dangerRating - 6, 1));
            appendWords(nameStartingSentence(m) + " summons a minion! ");
            return true;
        }
    }
    // With no free cell the call comes to nothing and the attack goes ahead.
    return false;
}

// A monster with a speed above NormalSpeed wears the gear on one hit in three, others on each hit;
// for those others no number is drawn.
void wearPlayerGear(const Monster& m) {
    bool wears = true;
    if (m.speed > NormalSpeed) {
        const int roll = rng.below(3);
        wears = roll == 0;
    }
    if (!wears) return;
    player.wearDownClothes();
    player.wearDownArmour();
}

void reportCauseOfDeath(const Monster& m) {
    const std::string text = monsterDeathText(m);
    player.checkDeath(text.c_str(), monsterKillerGlyph(m));
}

}  // namespace

std::string monsterDeathText(const Monster& m) {
    if (isNamedDemon(m.name)) return "He was killed by " + std::string(m.name) + ".";
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(m.name[0])));
    // strchr also finds the string's terminating zero, so without the second test an empty name
    // would count as starting with a vowel.
    const bool vowel = std::strchr("aeiou", first) != nullptr && first != '\0';
    return std::string("He was killed by ") + (vowel ? "an " : "a ") + m.name + ".";
}

// The cast matters because tolower is undefined for a negative char.
int monsterKillerGlyph(const Monster& m) { return std::tolower(static_cast<unsigned char>(m.glyph)); }

int cappedPlayerArmour(bool ranged) {
    int armour = player.computeArmour(ranged ? 1 : 0) + player.naturalArmour;
    // A level below 1 would divide by zero.
    const int level = std::max(player.level, 1);
    // Both terms are cut to whole numbers: level 1 gives 2 + 14 = 16, level 10 gives 26 + 1 = 27.
    // At level 10 an armour of 40 then counts as 27 + 13 / 3 = 31.
    const int cap = static_cast<int>(static_cast<float>(level) * 2.65f) + 14 / level;
    if (armour > cap) armour = cap + (armour - cap) / 3;
    if (player.stoneSkin >= 1) armour += player.stoneSkin;
    return armour;
}

// Damage 12 against armour 9 deals 3, against armour 20 it deals 1. Death is not checked here; the
// attacks do that once the whole hit is done.
int applyPlayerArmour(int damage, bool ranged) {
    const int dealt = std::max(damage - cappedPlayerArmour(ranged), 1);
    player.hitPoints -= dealt;
    return dealt;
}

int Monster::rollToHit() {
    // The buff is spent by this one roll whatever comes of it. The blow lands on 0 to 2 out of 20,
    // and anything else counts as a dodge; the usual chances are not consulted.
    if (player.activeBuff == SkillEffect::InhumanReflexes) {
        player.activeBuff = SkillEffect::None;
        const int roll = rng.below(20);
        flashStar(player.x, player.y, LightBlue);
        return roll <= 2 ? 0 : 2;
    }
    // The scale runs from 0 to 1000, with misses at the bottom and dodges above them. With a miss
    // chance of 100 and a dodge chance of 200, 0 to 99 misses, 100 to 299 is dodged and 301 to
    // 1000 lands; 300 is drawn again.
    const int threshold = missChance + player.dodgeChance;
    int roll;
    do {
        roll = rng.below(1001);
    } while (roll == threshold);
    if (roll > threshold) return 0;
    return roll < missChance ? 1 : 2;
}

int Monster::rollDamage() {
    // Ordering the two bounds keeps the range given to the generator at 1 or more even if they are
    // stored the wrong way round. Both ends can be rolled.
    const int lo = std::min(damageMin, damageMax);
    const int hi = std::max(damageMin, damageMax);
    const int roll = rng.below(hi - lo + 1);
    int damage = lo + roll;
    const int kind = playerFloorKind();
    // The change is cut to a whole number: 12 becomes 15 on a bloodlust floor and 9 on a calm one.
    if (kind == KindBloodlust) damage += static_cast<int>(damage * 0.3);
    if (kind == KindCalm) damage -= static_cast<int>(damage * 0.3);
    return damage;
}

int Monster::rangedAttack() {
    if (summonMinion(*this)) return 0;
    // The trick comes before the roll to hit, so it is played even when the shot then misses.
    if (!isNamed(*this, Nonehes)) performDemonTrick();

    printCharAt('/', player.x, player.y, Brown);
    terminalRefresh();
    sleepMs(40);
    if (!player.actedThisTurn) {
        printCharAt(player.glyph, player.x, player.y, player.glyphColour);
        terminalRefresh();
    }

    // Only the real Uramesiel aims this well; its copies are worth nothing.
    const int criticalChance = isNamed(*this, Uramesiel) && experience != 0 ? 4 : 100;
    const int hit = rollToHit();
    if (hit != 0) {
        reportAttackMissOrDodge(*this, hit);
        return 0;
    }

    int damage = rollDamage();
    // criticalChance is the size of the die: 4 makes one shot in four critical, 100 one in a
    // hundred.
    const int criticalRoll = rng.below(criticalChance);
    const bool critical = criticalRoll == 0;
    // Raised before armour is taken off, so a critical hit gains more than half: 20 against armour
    // 15 deals 5, but as a critical 30 it deals 15.
    if (critical) damage = static_cast<int>(damage * 1.5);
    const int dealt = applyPlayerArmour(damage, true);
    reportHit(*this, critical, dealt, "shoots");

    wearPlayerGear(*this);
    const int woundRoll = rng.below(500);
    if (woundRoll == 0 && !player.hasArmourPrefix(PrefixStanching)) {
        const int turns = rng.below(5);
        player.bleedingTurns += turns + 5;
        appendWords("The projectile rips your flesh and you start to bleed. ");
    }
    applyHitEffect();
    reportCauseOfDeath(*this);
    // Only a shot that landed gets here, so a miss or a dodge leaves the player's sleep as it was.
    player.sleepTurns = 0;
    return 1;
}

int Monster::meleeAttack() {
    // The fumes work before the attack and whether or not it lands. Only hit points are lowered:
    // handleDeath may delete the record, and the rest of this method still uses it.
    if (player.hasArmourPrefix(PrefixPutrid)) {
        const int roll = rng.below(6);
        if (roll == 0) {
            hitPoints -= 3 * player.level;
            appendWords(nameStartingSentence(*this) + " looks ill thanks to the fumes surrounding your armor. ");
            if (hitPoints < 1) appendWords("The monster is about to faint. ");
        }
    }

    if (summonMinion(*this)) return 0;

    // On such a floor the counter-attack, charge, degrading and soaking below have no effect,
    // though the last two still draw their numbers.
    const bool stupidFloor = playerFloorKind() == KindStupid;
    // A forced blow only overrides a miss or dodge; its damage and critical chance are worked out
    // as usual.
    bool forced = false;
    if (ability == MonsterAbility::CounterAttacks && !stupidFloor && player.preparedAttack != SkillEffect::None) {
        appendWords(nameStartingSentence(*this) +
                    " notices that you're preparing a technique and uses the opportunity to counter-attack "
                    "more accurately. You lose your focus on the technique. ");
        player.preparedAttack = SkillEffect::None;
        flashStar(player.x, player.y, Red);
        forced = true;
    }

    // Drawn even for a forced blow, so that an evasion buff is used up.
    const int hit = rollToHit();
    if (!forced && hit != 0) {
        reportAttackMissOrDodge(*this, hit);
        return 0;
    }

    int damage = rollDamage();
    int criticalChance = 100;
    if (ability == MonsterAbility::Charges && !stupidFloor) {
        appendWords(nameStartingSentence(*this) + " charges at you! ");
        flashStar(player.x, player.y, Red);
        criticalChance = 4;
    }
    const int criticalRoll = rng.below(criticalChance);
    const bool critical = criticalRoll == 0;
    if (critical) {
        // The amulet is asked first, so it outranks the ring when both are worn. A damage of 20
        // becomes 24 with the amulet, 36 with the ring and 30 with neither; Uramesiel loses less
        // to the amulet.
        if (wornAccessoryKind(AccessorySlot::Amulet) == AccessoryCritResistance) {
            damage = static_cast<int>(damage * (isNamed(*this, Uramesiel) ? 1.4 : 1.2));
        } else if (ringHas(AccessoryCritWeakness)) {
            damage = static_cast<int>(damage * 1.8);
        } else {
            damage = static_cast<int>(damage * 1.5);
        }
    }
    const int dealt = applyPlayerArmour(damage, false);
    reportHit(*this, critical, dealt, "hits");

    wearPlayerGear(*this);

    if (ability == MonsterAbility::DeterioratesItems) {
        const int roll = rng.below(4);
        if (roll == 0 && !stupidFloor) {
            appendWords("The monster tries to degrade your equipment! ");
            for (int i = 0; i < 3; ++i) player.wearDownArmour();
            for (int i = 0; i < 3; ++i) player.wearDownClothes();
        }
    }
    if (ability == MonsterAbility::SoaksClothes) {
        const int roll = rng.below(8);
        // wetWornClothes stands last because it acts on the clothes: it is called only when the
        // roll and the floor allow it, and its answer decides the message.
        if (roll == 0 && !stupidFloor && player.wetWornClothes(25, 1))
            appendWords("The monster's liquids spray onto your clothes! ");
    }
    const int woundRoll = rng.below(500);
    if (woundRoll == 0 && !player.hasArmourPrefix(PrefixStanching)) {
        const int turns = rng.below(5);
        player.bleedingTurns += turns + 3;
        appendWords("The strike rips your flesh and you start to bleed. ");
    }
    const int dizzyRoll = rng.below(500);
    if (dizzyRoll == 0 && dangerRating > 5) {
        const int turns = rng.below(5);
        // Set, not added, unlike the bleeding above: 3 to 7 turns replace whatever confusion was
        // left.
        player.confusionTurns = turns + 3;
        appendWords("The blow makes you feel a bit dizzy. ");
    }
    applyHitEffect();
    reportCauseOfDeath(*this);
    player.sleepTurns = 0;

    if (player.hasArmourPrefix(PrefixSpiky)) {
        const int roll = rng.below(8);
        // A monster that already bleeds keeps its present wound; otherwise it bleeds for five
        // turns at the player's level.
        if (roll == 0 && livingBeing && bleedTurns == 0) {
            bleedTurns = 5;
            bleedDamage = player.level;
            appendWords("The monster wounds itself from your spiky armor. ");
        }
    }
    return 1;
}

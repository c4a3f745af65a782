// Throwing weapons: the throw command and one throw.
#include <algorithm>
#include <string>

#include "character/progression.h"
#include "core/bow_combat.h"
#include "items/item_words.h"
#include "items/pack.h"
#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/floor_kinds.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"

namespace {

void refuseThrow(const char* text) {
    appendWords(text);
    messageLog.flush(false);
}

// One item of the thrown stack is gone; the last one empties the slot and
// is remembered, so that picking such items up refills it.
void useUpOneThrownItem(Player& p) {
    const int index = p.thrownWeapon;
    if (index < 0 || index >= static_cast<int>(p.carriedItems.size())) return;
    const int kind = p.carriedItems[index].type;
    if (useUpOneCarriedItem(p, index)) {
        p.lastThrownType = kind;
        p.thrownWeapon = -1;
    }
}

}  // namespace

int Player::throwCommand() {
    if (ringHas(AccessoryMeleeOnly)) {
        refuseThrow("Your ring glows. Only melee combat feels like an option! ");
        return 0;
    }
    if (thrownWeapon < 0 || thrownWeapon >= static_cast<int>(carriedItems.size())) {
        refuseThrow("Equip a thrown weapon. ");
        return 0;
    }
    if (!targetStillInView(*this)) target = nullptr;
    if (target == nullptr) {
        target = promptForTarget(" = throw", false, 19, 0);
        if (target == nullptr) return 0;
    }
    // As a blow at it: the missile stays in the pack and no turn passes.
    if (triedDeathAgain(*target)) return 0;
    if (horrorTurns >= 1 && target->ability == MonsterAbility::CausesFear) {
        refuseThrow("You're too horrified to throw at that monster! ");
        return 0;
    }
    throwAt(*target);
    return 1;
}

void Player::throwAt(Monster& m) {
    const int kind = carriedItems[thrownWeapon].type;

    int critChance = (agility + agilityBoost) / 4;
    if (knowsPassiveSkill(SkillEffect::EnhancedDeadliness)) critChance += 6;

    if (m.ability == MonsterAbility::DeflectsMissiles && dungeon[floorIndex].kind != KindStupid) {
        const int roll = rng.below(10);
        if (roll < 5) {
            appendWords("The monster deflects your projectile! ");
            dropSpentArrow(m.x, m.y, kind, false);
            useUpOneThrownItem(*this);
            return;
        }
    }
    if (critChance == 0) critChance = 1;
    if (berserkState == BerserkDeadlier) critChance += 30;

    hitThreshold += m.dodge;
    const int result = rollToHit(true, m.dodge, false);
    hitThreshold -= m.dodge;
    if (result != 0) {
        dropSpentArrow(m.x, m.y, kind, false);
        reportMissOrDodge(m, result);
        useUpOneThrownItem(*this);
        return;
    }

    trainProficiency(ThrowingKind);
    int d = rollDamage(true, true, false);
    if (preparedAttack == PreparedShot::RangersRendingThrow) rendMonster(*this, m, true);
    const int critRoll = rng.below(100);
    const bool critical = critRoll < critChance;
    if (critical) d = static_cast<int>(d * 1.8);
    d -= m.rangedArmour;
    if (berserkState == BerserkPiercing) d += m.rangedArmour / 2;
    d = std::max(1, d);

    m.hitPoints -= d;
    messageLog.appendWord("@WYou ");
    if (critical) messageLog.appendWord("@Ycritically@W ");
    appendWords(d <= m.maxHitPoints / 18 ? "hit, but merely scratch " : "hit ");
    const std::string thrown = itemTypes[kind].name;
    appendWords(nameInSentence(m) + " with " + indefiniteArticle(thrown) + thrown + ".@C ");

    m.reportHealth();
    dropSpentArrow(m.x, m.y, kind, false);
    if (critical && m.hitPoints > 0) m.splatterBlood(1);
    // The missile leaves the pack before the death, which may wait for the
    // player's choices: a save there holds it thrown, once.
    useUpOneThrownItem(*this);
    // After a death the record may be gone: it is not touched again.
    m.handleDeath();
}

// Using a skill: the effects by their value, the prepared techniques, the
// buffs and the attribute boosts.
#include "character/skill_effects.h"

#include <algorithm>

#include "character/skill.h"
#include "character/skill_attacks.h"
#include "character/skill_utilities.h"
#include "core/key_bindings.h"
#include "core/message_words.h"

namespace {

// The sentence a prepared technique announces itself with; null for any
// value that is not a technique.
const char* preparationMessage(int effect) {
    // Null is what lets useSkill go on to the boosts and the skills that act at once, so a new
    // technique needs its own case here. PenetratingStrike and PenetratingShot have none, because
    // their attack happens during the use itself.
    switch (effect) {
        case SkillEffect::CriticalStrike:
        case SkillEffect::CriticalShot: return "Your eyes itch as you start looking for a weak spot. ";
        case SkillEffect::DoubleStrike:
        case SkillEffect::DoubleShot: return "You warm up your muscles for the next attack. ";
        case SkillEffect::BrutalStrike:
        case SkillEffect::BrutalShot: return "A primitive rage burns inside you. ";
        case SkillEffect::StunningStrike: return "You prepare to hit a stunning blow. ";
        case SkillEffect::StunningShot: return "You prepare to shoot a stunning shot. ";
        case SkillEffect::AccurateStrike:
        case SkillEffect::AccurateShot: return "Your senses sharpen. ";
        case SkillEffect::DesperateStrike:
        case SkillEffect::DesperateShot: return "The fear of death boosts your performance. ";
        case SkillEffect::MadStrike:
            return "You stop all rational thinking and start looking for an opening for your crazy flurry of hits. ";
        case SkillEffect::MadShot:
            return "You stop all rational thinking and start looking for an opening for your crazy flurry of shots. ";
        case SkillEffect::VampiricStrike: return "You feel suddenly a lust for blood. ";
        case SkillEffect::VampiricShot: return "You feel a sudden lust for blood. ";
        case SkillEffect::PiercingStrike:
        case SkillEffect::PiercingShot: return "Power flows in your veins as you get ready to pierce armor. ";
        case SkillEffect::WarriorsRendingStrike:
        case SkillEffect::ArchersRendingShot:
        case SkillEffect::RangersRendingThrow: return "You prepare to rend flesh. ";
        default: return nullptr;
    }
}

// Preparing takes no turn; the next blow, shot or throw carries it out.
int prepareTechnique(Player& p, int effect, const char* message) {
    // These two are refused with fewer than two arrows in hand; one arrow is not enough. The 0
    // comes back after payAndUse has taken the points, and nothing here returns them.
    const bool twoShots = effect == SkillEffect::DoubleShot || effect == SkillEffect::MadShot;
    if (twoShots && p.countArrows() < 2) {
        appendWords("Not enough arrows. The energy is wasted. ");
        return 0;
    }
    appendWords(message);
    // There is a single slot for a prepared technique. Preparing a second one replaces the first,
    // whose points are not given back.
    p.preparedAttack = effect;
    return 0;
}

// Wild regeneration and wild rage use up the turn, while the reflexes cost none. As activeBuff
// holds one value, starting a buff ends whichever one stood there before.
int startBuff(Player& p, int effect) {
    switch (effect) {
        case SkillEffect::WildRegeneration:
            appendWords("Your wounds start to recover very quickly. ");
            p.activeBuff = effect;
            return 1;
        case SkillEffect::WildRage:
            appendWords("You open yourself to the world and enter a savage rage. Your temperature changes faster now. ");
            p.activeBuff = effect;
            return 1;
        // InhumanReflexes is the one remaining value useSkill passes here. A new buff that gets a
        // case in useSkill but not here would start the reflexes instead.
        default:
            appendWords("Everything seems to slow down around you as you get into the right mental state, but in "
                        "fact it is you who speeds up. ");
            p.activeBuff = SkillEffect::InhumanReflexes;
            return 0;
    }
}

// One row describes one boost skill, so that boostAttribute can serve three attributes with the
// same code.
struct BoostSkill {
    int effect;
    // A pointer to member: it picks the field of Player to raise and is joined with a player at
    // the time of use.
    std::int32_t Player::*boost;
    const char* alreadyBoosted;
    const char* message;
};

// useSkill searches this table by effect before its own switch. A skill added here also needs its
// case in shownCost of the skill menu, or the menu shows its bare spCost.
constexpr BoostSkill boostSkills[] = {
    {SkillEffect::WarriorsStrength, &Player::strengthBoost, "Your strength is already boosted! ",
     "You unleash a terrifying warcry! You feel temporarily more powerful. "},
    {SkillEffect::ArchersDexterity, &Player::dexterityBoost, "Your dexterity is already boosted! ",
     "You close your eyes for a moment. You feel temporarily more dextrous. "},
    {SkillEffect::RangersAgility, &Player::agilityBoost, "Your agility is already boosted! ",
     "You warm up your muscles by jumping up and down. You feel temporarily more agile. "},
};

// The whole boost for 1 + extraCost points, or, short of that, a smaller one
// for every point left.
int boostAttribute(Player& p, const BoostSkill& skill) {
    // A reference into the player, so the additions below change his field directly.
    std::int32_t& boost = p.*skill.boost;
    // Boosts do not stack. The point given back matches the spCost of 1 that payAndUse has already
    // taken, so a refused boost costs neither points nor a turn.
    if (boost > 0) {
        appendWords(skill.alreadyBoosted);
        p.specialPoints += 1;
        return 0;
    }
    appendWords(skill.message);
    const AttributeBoostPrice price = attributeBoostPrice(p.level);
    int left = p.specialPoints;
    // The points here are what remains after the 1 paid. At level 10 the price is a boost of 13
    // for 18 extra: with 25 left the player gains 13 and keeps 7.
    if (left > price.extraCost) {
        boost += price.fullBoost;
        left -= price.extraCost;
    } else {
        // Too few points for a choice: everything left is spent at 1.5 points for each step of
        // boost, plus one step for the point already paid. At level 10, 7 left give 4 + 1 = 5, and
        // 0 left still give 1.
        boost += static_cast<int>(left / 1.5) + 1;
        left = 0;
    }
    p.specialPoints = std::max(0, left);
    return 1;
}

}  // namespace

// Level 10 gives a = 12, so a boost of 13 for 18 extra points. From level 16 on, a stays at 20 and
// the price at 21 for 30. Both the menu's shown cost and boostAttribute use this result, which
// keeps them in step.
AttributeBoostPrice attributeBoostPrice(int level) {
    const int a = std::min(20, static_cast<int>(1.25 * level));
    return {a + 1, static_cast<int>(1.5 * a)};
}

// The loop has no way to cancel and ends when digitStep accepts a digit other than '5'. The
// caller's dx and dy then hold the step that belongs to the returned digit.
char askSkillDirection(int& dx, int& dy) {
    for (;;) {
        const char digit = promptDirection();
        if (digit != '5' && digitStep(digit, dx, dy)) return digit;
    }
}

// Answers 1 when the use took the turn and 0 when it did not. Nothing here checks or takes the
// skill's spCost; payAndUse does that beforehand, and a boost draws its extra points itself.
int Player::useSkill(int effect) {
    if (const char* message = preparationMessage(effect)) return prepareTechnique(*this, effect, message);
    for (const BoostSkill& skill : boostSkills)
        if (skill.effect == effect) return boostAttribute(*this, skill);
    switch (effect) {
        case SkillEffect::WildRegeneration:
        case SkillEffect::WildRage:
        case SkillEffect::InhumanReflexes: return startBuff(*this, effect);
        case SkillEffect::Multistrike: return multistrike(*this);
        case SkillEffect::Multishot: return multishot(*this);
        case SkillEffect::PenetratingStrike: return penetratingStrike(*this);
        case SkillEffect::PenetratingShot: return penetratingShot(*this);
        case SkillEffect::Dash: return dash(*this);
        case SkillEffect::Yell: return yell(*this);
        case SkillEffect::Knockback: return knockback(*this);
        case SkillEffect::CreateIceballs: return createIceballs(*this);
        case SkillEffect::Listen: return listenForMonsters(*this);
        case SkillEffect::DestroyWalls: return destroyWall(*this);
        case SkillEffect::DisarmTraps: return disarmTraps(*this);
        case SkillEffect::Taunt: return taunt(*this);
        // Nothing, the passives and any value outside the table.
        default: return 0;
    }
}

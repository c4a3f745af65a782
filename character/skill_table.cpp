// The skill table and the rules that judge a row against the player.
#include "character/skill_table.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "core/globals.h"

namespace {

// One fixed row of the table, kept apart from Skill because the live rows are changed during play
// while these stay constant. The rows below are filled by position and seven neighbouring fields
// are plain ints, so swapping two numbers still compiles and silently changes a skill.
struct SkillRow {
    const char* name;
    // The six passive rows carry -1 here; the other rows carry at least 1.
    int spCost;
    // Identifies the skill for rowWithEffect, which searches by this value and not by the row's
    // position.
    int effect;
    // This and the next four are minimum attribute values. A 0 asks nothing of a player whose
    // attribute is not negative, because checkLearnable refuses only when the requirement is
    // greater than the value.
    int strength;
    int vitality;
    int stamina;
    int dexterity;
    int agility;
    int level;
    // Neighbouring string literals join with nothing between them, so each piece has to bring its
    // own space or | at the seam, or two words run together.
    const char* description;
};

// The rows in their default order: the paired strikes and shots, the general
// skills, each training's rending attack and attribute boost, the passives.
constexpr SkillRow skillRows[SkillCount] = {
    // name, SP cost, effect, strength, vitality, stamina, dexterity, agility,
    // level; description
    {"Accurate strike", 10, SkillEffect::AccurateStrike, 14, 0, 0, 10, 11, 3,  // 0
     "Tier 1 offensive skill.||Your next normal strike has an|increased chance to hit.||"
     "Preparing this doesn't consume a turn."},
    {"Accurate shot", 10, SkillEffect::AccurateShot, 0, 0, 0, 14, 11, 3,  // 1
     "Tier 1 offensive skill.||Your next shot has an increased chance|to hit.||"
     "Preparing this doesn't consume a turn."},
    {"Brutal strike", 11, SkillEffect::BrutalStrike, 16, 0, 0, 0, 12, 6,  // 2
     "Tier 2 offensive skill.||Increases the damage of your next|normal attack.||"
     "Preparing this doesn't consume a turn."},
    {"Brutal shot", 11, SkillEffect::BrutalShot, 11, 0, 0, 16, 12, 6,  // 3
     "Tier 2 offensive skill.||Increases the damage of your next|normal attack.||"
     "Preparing this doesn't consume a turn."},
    {"Critical strike", 10, SkillEffect::CriticalStrike, 14, 0, 0, 0, 11, 3,  // 4
     "Tier 1 offensive skill.||Your next hit has an increased critical|hit chance.||"
     "Preparing this doesn't consume a turn."},
    {"Critical shot", 10, SkillEffect::CriticalShot, 10, 0, 0, 14, 11, 3,  // 5
     "Tier 1 offensive skill.||Your next shot has an increased|critical hit chance.||"
     "Preparing this doesn't consume a turn."},
    {"Desperate strike", 12, SkillEffect::DesperateStrike, 17, 0, 0, 12, 13, 10,  // 6
     "Tier 3 offensive skill.||Your next hit is more accurate and does|"
     "more damage depending on your remaining|health. At max health you receive no|bonuses.||"
     "Preparing this doesn't consume a turn."},
    {"Desperate shot", 12, SkillEffect::DesperateShot, 13, 0, 0, 17, 13, 10,  // 7
     "Tier 3 offensive skill.||Your next shot is more accurate and|"
     "does more damage depending on your|remaining health. At max health you|"
     "receive no bonuses.||Preparing this doesn't consume a turn."},
    {"Double strike", 11, SkillEffect::DoubleStrike, 16, 0, 0, 11, 12, 6,  // 8
     "Tier 2 offensive skill.||You hit your next target twice.||"
     "Preparing this doesn't consume a turn."},
    {"Double shot", 11, SkillEffect::DoubleShot, 0, 0, 0, 16, 12, 6,  // 9
     "Tier 2 offensive skill.||You shoot your next target twice.||"
     "Preparing this doesn't consume a turn."},
    {"Mad strike", 12, SkillEffect::MadStrike, 17, 0, 0, 13, 13, 10,  // 10
     "Tier 3 offensive skill.||You hit twice with a higher critical|"
     "hit chance, but may disorient yourself|for a few turns.||"
     "Preparing this doesn't consume a turn."},
    {"Mad shot", 12, SkillEffect::MadShot, 12, 0, 0, 17, 13, 10,  // 11
     "Tier 3 offensive skill.||You shoot twice with a higher critical|"
     "hit chance, but may disorient yourself|for a few turns.||"
     "Preparing this doesn't consume a turn."},
    {"Multistrike", 7, SkillEffect::Multistrike, 15, 0, 12, 0, 12, 6,  // 12
     "Tier 2 offensive/support skill.||Tries to hit all monsters around you|"
     "using the equipped melee weapon(s).||Range: one tile"},
    {"Multishot", 14, SkillEffect::Multishot, 0, 0, 12, 16, 12, 6,  // 13
     "Tier 2 offensive/support skill.||Tries to shoot all visible monsters|"
     "with the current ranged weapon.||Range: line of sight"},
    {"Penetrating strike", 10, SkillEffect::PenetratingStrike, 12, 0, 0, 11, 14, 6,  // 14
     "Tier 2 offensive/support skill.||Hits all monsters in the selected|direction.||"
     "Range: 4 tiles"},
    {"Penetrating shot", 10, SkillEffect::PenetratingShot, 11, 0, 0, 12, 14, 6,  // 15
     "Tier 2 offensive/support skill.||Shoots all monsters in the selected|direction.||"
     "Range: 4 tiles"},
    {"Piercing strike", 10, SkillEffect::PiercingStrike, 12, 0, 12, 0, 14, 6,  // 16
     "Tier 2 offensive/support skill.||Pierces the target's armor|"
     "permanently. The reduction is smaller|after every use.||"
     "Preparing this doesn't consume a turn.|Duration: Permanent"},
    {"Piercing shot", 10, SkillEffect::PiercingShot, 0, 0, 12, 12, 14, 6,  // 17
     "Tier 2 offensive/support skill.||Pierces the target's armor|"
     "permanently. The reduction is smaller|after every use.||"
     "Preparing this doesn't consume a turn.|Duration: Permanent"},
    {"Stunning strike", 20, SkillEffect::StunningStrike, 14, 0, 16, 0, 0, 6,  // 18
     "Tier 2 offensive/support skill.||Stuns the target for 3 turns. Bosses|"
     "are immune to stun.||Preparing this doesn't consume a turn."},
    {"Stunning shot", 20, SkillEffect::StunningShot, 0, 0, 16, 14, 0, 6,  // 19
     "Tier 2 offensive/support skill.||Stuns the target for 3 turns. Bosses|"
     "are immune to stun.||Preparing this doesn't consume a turn."},
    {"Vampiric strike", 15, SkillEffect::VampiricStrike, 15, 14, 13, 0, 0, 6,  // 20
     "Tier 2 offensive/support skill.||You heal yourself by leeching|life from the target.||"
     "Preparing this doesn't consume a turn."},
    {"Vampiric shot", 15, SkillEffect::VampiricShot, 0, 13, 14, 15, 0, 6,  // 21
     "Tier 2 offensive/support skill.||You heal yourself by leeching|life from the target.||"
     "Preparing this doesn't consume a turn."},
    {"Create iceballs", 15, SkillEffect::CreateIceballs, 0, 0, 14, 14, 0, 6,  // 22
     "Creates iceballs, which can be used|as a throwing weapon. Reduces your|"
     "warmth a bit. Only usable on icy floor|tiles. The iceballs don't disappear on|"
     "other floor types, but you can't make|more elsewhere."},
    {"Dash", 8, SkillEffect::Dash, 0, 0, 12, 12, 12, 1,  // 23
     "You move 2 tiles to the selected|direction if it's not blocked.|"
     "You can't dash if you're immobilized."},
    {"Destroy walls", 15, SkillEffect::DestroyWalls, 0, 0, 14, 0, 0, 1,  // 24
     "Destroys the selected nearby wall|into an iceblock."},
    {"Disarm traps", 8, SkillEffect::DisarmTraps, 0, 0, 12, 0, 0, 1,  // 25
     "Disarms all visible traps near you.||Range: one tile"},
    {"Inhuman reflexes", 15, SkillEffect::InhumanReflexes, 0, 0, 12, 0, 16, 6,  // 26
     "You have an increased chance to dodge|the next harmful attack.||"
     "Preparing this doesn't consume a turn.|It uses the prepared buff slot."},
    {"Knockback", 8, SkillEffect::Knockback, 14, 0, 12, 0, 0, 1,  // 27
     "Knocks the target back a maximum of 2|tiles if nothing is blocking the way."},
    {"Listen", 8, SkillEffect::Listen, 0, 0, 12, 0, 0, 1,  // 28
     "You catch some monstrous sounds and|locate them in the dungeon, but the|"
     "location isn't 100% accurate."},
    {"Taunt", 15, SkillEffect::Taunt, 0, 0, 14, 0, 0, 1,  // 29
     "You taunt all ranged monsters on sight|to come into melee combat for 5 turns.|"
     "Bosses are immune to taunt."},
    {"Wild regeneration", 1, SkillEffect::WildRegeneration, 0, 14, 14, 0, 0, 6,  // 30
     "Heals over time using your SP. It|is cancelled when your SP hits 0.||"
     "It uses up the prepared buff slot, so|using a skill that uses the buff slot|"
     "cancels the effect."},
    {"Wild rage", 1, SkillEffect::WildRage, 13, 0, 13, 13, 13, 9,  // 31
     "Increases your chance to hit, damage|and dodge and drains SP every turn|"
     "it's on. You're more exposed to|environmental effects while raging,|"
     "so your temperature changes faster.||It uses up the prepared buff slot, so|"
     "using a skill that uses the buff slot|cancels the effect."},
    {"Yell", 10, SkillEffect::Yell, 0, 0, 14, 0, 0, 1,  // 32
     "Releases frozen stalactites from the|ceiling very close to you to block|"
     "corridors. The stalactites can't hit|monsters or you. Also wakes up|"
     "monsters. The skill isn't 100% reliable."},
    {"Archer's rending shot", 9, SkillEffect::ArchersRendingShot, 0, 0, 11, 14, 0, 3,  // 33
     "Tier 0 offensive skill.||Your next shot rips a bleeding wound|"
     "that deals damage based on your bow's|damage over 6 turns.||"
     "Preparing this doesn't consume a turn."},
    {"Archer's dexterity", 1, SkillEffect::ArchersDexterity, 0, 0, 12, 16, 0, 6,  // 34
     "Temporarily increases your dexterity.|The amount and cost depend on your|"
     "current SP and level."},
    {"Ranger's rending throw", 9, SkillEffect::RangersRendingThrow, 0, 0, 11, 0, 14, 3,  // 35
     "Tier 0 offensive skill.||Your next throw rips a bleeding wound|"
     "that deals damage based on your thrown|weapon damage over 6 turns.||"
     "Preparing this doesn't consume a turn."},
    {"Ranger's agility", 1, SkillEffect::RangersAgility, 0, 0, 12, 0, 16, 6,  // 36
     "Temporarily increases your agility.|The amount and cost depend on your|"
     "current SP and level."},
    {"Warrior's rending strike", 9, SkillEffect::WarriorsRendingStrike, 14, 0, 11, 0, 0, 3,  // 37
     "Tier 0 offensive skill.||Your next hit rips a bleeding wound|"
     "that deals damage based on your melee|weapon damage over 6 turns.||"
     "Preparing this doesn't consume a turn."},
    {"Warrior's strength", 1, SkillEffect::WarriorsStrength, 16, 0, 12, 0, 0, 6,  // 38
     "Temporarily increases your strength.|The amount and cost depend on your|"
     "current SP and level."},
    {"Passive: Enhanced accuracy", -1, SkillEffect::EnhancedAccuracy, 0, 0, 0, 19, 0, 12,  // 39
     "Greatly increases your chance to hit.||This skill is always active."},
    {"Passive: Enhanced deadliness", -1, SkillEffect::EnhancedDeadliness, 19, 0, 0, 0, 0, 12,  // 40
     "Greatly increases your chance to hit|critically.||This skill is always active."},
    {"Passive: Enhanced evasion", -1, SkillEffect::EnhancedEvasion, 0, 0, 0, 0, 19, 12,  // 41
     "Greatly increases your chance to|dodge.||This skill is always active."},
    {"Passive: Enhanced regeneration", -1, SkillEffect::EnhancedRegeneration, 0, 16, 16, 0, 0, 12,  // 42
     "Greatly increases your regeneration|rate.||This skill is always active."},
    {"Passive: Enhanced speed", -1, SkillEffect::EnhancedSpeed, 0, 0, 0, 0, 19, 12,  // 43
     "Greatly increases your speed.||This skill is always active."},
    {"Passive: Thrown weapon expertise", -1, SkillEffect::ThrownWeaponExpertise, 16, 0, 0, 16, 0, 9,  // 44
     "Increases damage with thrown weapons.||This skill is always active."},
};

// What each training gets: a starting skill free of requirements, and an
// attribute boost that is easier to learn.
struct TrainingSkills {
    // Effect of the skill that applyTrainingToSkills frees of requirements and, for a new
    // character, marks as known.
    int startingEffect;
    // Effect of the skill that becomes easier but still has to be learned.
    int boostEffect;
    // Pointer to the one Skill field that is lowered for the boost. It lets applyTrainingToSkills
    // treat the trainings alike, without a branch for each.
    std::int32_t Skill::*loweredRequirement;
};

// Turns a training into its table entry, or nullptr when the value lies outside Warrior to Ranger.
// The entry is found by subtraction: Warrior gives index 0 and Ranger has to give index 2, so the
// table must follow the numeric order of the training constants, and a new training needs both an
// entry and a wider range test.
const TrainingSkills* trainingSkills(int training) {
    // Static because the function returns a pointer into the table, which must outlive the call.
    static constexpr TrainingSkills table[] = {
        {SkillEffect::WarriorsRendingStrike, SkillEffect::WarriorsStrength, &Skill::strengthRequired},
        {SkillEffect::ArchersRendingShot, SkillEffect::ArchersDexterity, &Skill::dexterityRequired},
        {SkillEffect::RangersRendingThrow, SkillEffect::RangersAgility, &Skill::agilityRequired},
    };
    // Tested before the subtraction below, which would otherwise index outside the three entries.
    if (training < Warrior || training > Ranger) return nullptr;
    return &table[training - Warrior];
}

// The first available row with the effect; -1 when there is none.
int rowWithEffect(int effect) {
    // Searching by effect keeps the callers right wherever the row stands in skills. An
    // unavailable row is passed over even when its effect matches, so the result can be -1 for an
    // effect that is in the table.
    for (int row = 0; row < SkillCount; ++row) {
        if (skills[row].available && skills[row].effect == effect) return row;
    }
    // Not a valid index: both searches in applyTrainingToSkills test for >= 0 before they touch
    // skills.
    return -1;
}

}  // namespace

// Has to run before Player::applyTrainingToSkills, which changes the rows relative to what it
// finds. Without a reset between two runs, a warrior's boost would go from 16 required strength to
// 14 and then to 12, and the added sentences would stand twice in the descriptions.
void initSkillTable() {
    for (int row = 0; row < SkillCount; ++row) {
        const SkillRow& source = skillRows[row];
        Skill& skill = skills[row];
        // Cuts a name that is too long for the array and still ends it with a null. The "%s" keeps
        // a percent sign in a name from being read as a format.
        std::snprintf(skill.name, sizeof skill.name, "%s", source.name);
        skill.spCost = source.spCost;
        skill.effect = source.effect;
        // Assigns the whole text, which drops any sentence that applyTrainingToSkills appended for
        // an earlier character.
        skill.description = source.description;
        // Records the row's place in skillRows, from 0 to SkillCount - 1.
        skill.defaultOrder = row;
        // Makes rowWithEffect able to find every row of the table again after a reset.
        skill.available = 1;
        // Writing all six requirements undoes the zeros and the lowered values left by an earlier
        // training.
        skill.strengthRequired = source.strength;
        skill.vitalityRequired = source.vitality;
        skill.staminaRequired = source.stamina;
        skill.dexterityRequired = source.dexterity;
        skill.agilityRequired = source.agility;
        skill.levelRequired = source.level;
    }
}

// The tests run from the hardest obstacle to the easiest, and the first that fails gives the
// answer. With the attributes met, a level 2 player without skill points gets LevelTooLow for a
// level 3 skill, not NoSkillPoints. Reads the global player and changes nothing.
int Skill::checkLearnable() const {
    if (!available) return SkillLearnState::Unavailable;
    // A known skill is answered before any requirement is read, so attributes, level and points no
    // longer matter for it. A caller that must tell "already learned" from "can be learned" has to
    // look at known itself.
    if (known) return SkillLearnState::Learnable;
    // Only the base attributes count: a temporary boost does not help.
    if (strengthRequired > player.strength || vitalityRequired > player.vitality ||
        staminaRequired > player.stamina || dexterityRequired > player.dexterity ||
        agilityRequired > player.agility) {
        // The same answer as for a row that is not available; the caller cannot tell the two apart
        // from the result.
        return SkillLearnState::Unavailable;
    }
    // Meeting the number exactly is enough, here and for the attributes: level 3 passes a
    // requirement of 3.
    if (levelRequired > player.level) return SkillLearnState::LevelTooLow;
    // Asked last, so this answer means that a skill point is the one thing lacking.
    if (player.skillPoints == 0) return SkillLearnState::NoSkillPoints;
    return SkillLearnState::Learnable;
}

// Adds up how many points the player is short over level and the five attributes, each point
// weighing the same. Mad strike asks level 10, strength 17, dexterity 13 and agility 13; a player
// with level 8, strength 15, dexterity 14 and agility 12 is short 2 + 2 + 0 + 1 = 5. A result of 0
// means that all requirements are met, but says nothing of skill points, known or available.
int Skill::computeRequirementShortfall() const {
    int shortfall = 0;
    // The braced list needs every pair to have the same type, so the Skill and Player fields used
    // here must keep matching integer types. A new requirement needs a pair here and a test of its
    // own in checkLearnable.
    for (const auto& [required, current] : {std::pair{levelRequired, player.level},
                                            std::pair{strengthRequired, player.strength},
                                            std::pair{vitalityRequired, player.vitality},
                                            std::pair{staminaRequired, player.stamina},
                                            std::pair{dexterityRequired, player.dexterity},
                                            std::pair{agilityRequired, player.agility}}) {
        // Only gaps count: a surplus in one attribute does not make up for a lack in another.
        if (required > current) shortfall += required - current;
    }
    return shortfall;
}

// Adapts two rows of the global skills to the player's training: the starting skill loses its
// requirements and the boost gets lower ones. The rows must be fresh from initSkillTable, because
// part of the work subtracts from and appends to what is there. The rows are changed for a loaded
// game too; loading only decides whether the learned flag and the quick skill are set.
void Player::applyTrainingToSkills(int loading) {
    const TrainingSkills* own = trainingSkills(training);
    // A training outside the three leaves the table with its default requirements and sets no
    // quick skill.
    if (own == nullptr) return;

    const int starting = rowWithEffect(own->startingEffect);
    if (starting >= 0) {
        Skill& skill = skills[starting];
        // With all six at 0, checkLearnable can refuse this skill only for want of a skill point,
        // and computeRequirementShortfall finds nothing missing.
        skill.strengthRequired = 0;
        skill.vitalityRequired = 0;
        skill.staminaRequired = 0;
        skill.dexterityRequired = 0;
        skill.agilityRequired = 0;
        skill.levelRequired = 0;
        skill.description += "||This is your training's starting skill.";
        // A loaded game brings its own learned flags and quick skill.
        if (loading == 0) {
            // Given without taking a skill point.
            skill.known = 1;
            // Holds a row index and not an effect, so it is only right while the skill stays in
            // this row.
            quickSkill = starting;
        }
    }

    // Done whatever loading says, since initSkillTable has put the full requirements back.
    const int boost = rowWithEffect(own->boostEffect);
    if (boost >= 0) {
        Skill& skill = skills[boost];
        // Lowers the field that the training's entry names: strength for a warrior, dexterity for
        // an archer, agility for a ranger, each from 16 to 14. The stamina requirement of 12
        // stays.
        skill.*(own->loweredRequirement) -= 2;
        // Set outright, replacing the table's 6. The known flag is left alone, so the skill still
        // costs the player a normal learning step.
        skill.levelRequired = 3;
        skill.description += "||Your training makes learning this|skill easier.";
    }
}

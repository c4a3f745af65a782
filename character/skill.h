#pragma once
// The skills a character can learn: one row of the skill table, the effects
// a skill can have and the verdicts of the learnability test.

#include <cstdint>
#include <string>

constexpr int SkillCount = 45;

// What using or owning a skill does. The game finds a skill by its effect,
// never by its row; 0 is also the empty value of Player::preparedAttack and
// Player::activeBuff.
namespace SkillEffect {
enum Code : int {
    None = 0,
    Multistrike = 1,
    Multishot = 2,
    CriticalStrike = 3,
    CriticalShot = 4,
    DoubleStrike = 5,
    DoubleShot = 6,
    BrutalStrike = 7,
    BrutalShot = 8,
    StunningStrike = 9,
    StunningShot = 10,
    AccurateStrike = 11,
    AccurateShot = 12,
    DesperateStrike = 13,
    DesperateShot = 14,
    MadStrike = 15,
    MadShot = 16,
    PenetratingStrike = 17,
    PenetratingShot = 18,
    VampiricStrike = 19,
    VampiricShot = 20,
    PiercingStrike = 21,
    PiercingShot = 22,
    Dash = 23,
    Yell = 24,
    Knockback = 25,
    CreateIceballs = 26,
    WildRegeneration = 27,
    WildRage = 28,
    Listen = 29,
    DestroyWalls = 30,
    InhumanReflexes = 31,
    DisarmTraps = 32,
    WarriorsStrength = 33,
    ArchersDexterity = 34,
    RangersAgility = 35,
    // The passive skills, always in force once known.
    EnhancedSpeed = 36,
    EnhancedAccuracy = 37,
    EnhancedDeadliness = 38,
    EnhancedEvasion = 39,
    EnhancedRegeneration = 40,
    ThrownWeaponExpertise = 41,
    WarriorsRendingStrike = 42,
    ArchersRendingShot = 43,
    RangersRendingThrow = 44,
    Taunt = 45,
};
}

// The verdict of Skill::checkLearnable.
namespace SkillLearnState {
enum Code : int {
    Learnable = 1,  // also the answer for a skill already known
    Unavailable = -1,
    LevelTooLow = -2,
    NoSkillPoints = -3,
};
}

struct Skill {
    char name[60] = " ";
    std::int32_t spCost = 0;  // -1 passive, 1 a cost worked out when used
    std::uint8_t known = 0;
    std::int32_t effect = SkillEffect::None;
    std::string description;  // '|' breaks a line of the help panel
    std::int32_t defaultOrder = -1;
    std::uint8_t available = 0;
    std::int32_t strengthRequired = 0;
    std::int32_t vitalityRequired = 0;
    std::int32_t staminaRequired = 0;
    std::int32_t dexterityRequired = 0;
    std::int32_t agilityRequired = 0;
    std::int32_t levelRequired = 0;

    // Judges the row against the global player's base attributes, level and
    // skill points: a SkillLearnState value.
    int checkLearnable() const;
    // How far the global player falls short of the row's requirements, summed
    // over the level and the five attributes; 0 when all are met.
    int computeRequirementShortfall() const;
};

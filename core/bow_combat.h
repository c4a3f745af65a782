#pragma once
// Bow combat: Player::shootCommand, Player::shootAt, Player::dropSpentArrow
// and Player::countArrows (declared in core/player.h), and the pack
// bookkeeping of spent missiles.

#include "character/skill.h"
#include "core/player.h"

// Values of Player::preparedAttack that bow shots use.
namespace PreparedShot {
enum Code : int {
    Critical = SkillEffect::CriticalShot,
    Double = SkillEffect::DoubleShot,
    Brutal = SkillEffect::BrutalShot,
    Stunning = SkillEffect::StunningShot,
    Accurate = SkillEffect::AccurateShot,
    Desperate = SkillEffect::DesperateShot,
    Mad = SkillEffect::MadShot,
    Penetrating = SkillEffect::PenetratingShot,
    Vampiric = SkillEffect::VampiricShot,
    Piercing = SkillEffect::PiercingShot,
    ArchersRending = SkillEffect::ArchersRendingShot,
    RangersRendingThrow = SkillEffect::RangersRendingThrow,
};
}

// Takes one arrow from the carried arrow stack, if there is one.
void useUpOneArrow(Player& p);
// "You miss the rat." for result 1, "The rat dodges your attack." for 2.
void reportMissOrDodge(const Monster& m, int result);
// Whether Player::target names a live monster of the list whose cell on the
// player's floor is in view.
bool targetStillInView(const Player& p);

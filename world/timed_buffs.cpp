// The wild rage's upkeep and the fading of the timed boosts.
#include "world/timed_buffs.h"

#include <cstdint>

#include "character/skill.h"
#include "core/globals.h"
#include "core/message_words.h"

namespace {

constexpr int RageWarmthStep = 30;

struct TimedBoost {
    std::int32_t Player::*counter;
    // Compared after the turn's decrement: with 10, the warning comes as the counter goes from 11
    // to 10, and a boost that starts at 10 or less fades without one.
    int warnAt;
    const char* warning;
};

// In the order they fade.
constexpr TimedBoost timedBoosts[] = {
    {&Player::agilityBoost, 10, "Your temporary agility boost is quickly fading away. "},
    {&Player::strengthBoost, 10, "Your temporary strength boost is quickly fading away. "},
    {&Player::dexterityBoost, 10, "Your temporary dexterity boost is quickly fading away. "},
    {&Player::speedBoost, 10, "Your temporary speed boost is quickly fading away. "},
    {&Player::stoneSkin, 5, "Your temporary stone skin is quickly fading away. "},
};

}  // namespace

void endRage(MessageLog&) {
    Player& p = player;
    if (p.activeBuff != SkillEffect::WildRage) return;
    int trend = 0;
    p.describeTemperatureTrend(&trend);
    // A trend that is not above 0, and so also a trend of exactly 0, pushes the warmth down.
    p.warmth += trend > 0 ? RageWarmthStep : -RageWarmthStep;
    // At level 5, 12 points go to 7, then 2, then -3, which is set to 0 and ends the rage. Points
    // already at 0 skip the drain and end it at once.
    if (p.specialPoints != 0) {
        p.specialPoints -= p.level;
        if (p.specialPoints > 0) return;
        p.specialPoints = 0;
    }
    p.activeBuff = SkillEffect::None;
    appendWords("You run out of energy to rage. ");
}

void expireTimedBuffs(MessageLog&) {
    for (const TimedBoost& boost : timedBoosts) {
        std::int32_t& counter = player.*boost.counter;
        if (counter <= 0) continue;
        counter -= 1;
        if (counter == boost.warnAt) appendWords(boost.warning);
    }
}

#pragma once
// The skills a character can learn.

#include <cstdint>
#include <string>

constexpr int SkillCount = 45;

struct Skill {
    char name[60] = " ";
    std::int32_t spCost = 0;
    std::uint8_t known = 0;
    std::int32_t effect = 0;
    std::string description;
    std::int32_t defaultOrder = -1;
    std::uint8_t available = 0;
    std::int32_t strengthRequired = 0;
    std::int32_t vitalityRequired = 0;
    std::int32_t staminaRequired = 0;
    std::int32_t dexterityRequired = 0;
    std::int32_t agilityRequired = 0;
    std::int32_t levelRequired = 0;
};

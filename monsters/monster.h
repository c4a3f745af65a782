#pragma once
// The live monsters of the whole dungeon, in one list in creation order.

#include <cstdint>

struct Monster {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t colour = 0;
    char glyph = 0;
    char name[70] = {};
    std::int32_t alive = 1;
    std::int32_t dangerRating = 0;
    std::int32_t previousX = 0;
    std::int32_t previousY = 0;
    std::int32_t floor = 0;
    std::int64_t experience = 0;
    std::int32_t hitPoints = 0;
    std::int32_t maxHitPoints = 0;
    std::int32_t damageMin = 0;
    std::int32_t damageMax = 0;
    std::int32_t dodge = 0;
    std::int32_t meleeArmour = 0;
    std::int32_t rangedArmour = 0;
    std::int32_t speed = 0;
    std::int32_t actionCost = 0;
    std::int32_t energy = 0;
    std::int32_t regenCounter = 0;
    std::int32_t regenPeriod = 0;
    std::int32_t regenAmount = 0;
    std::int32_t missChance = 0;
    std::int32_t ability = 0;
    std::int32_t hasRangedAttack = 0;
    std::int32_t livingBeing = 0;
    std::int32_t lastDirection = 0;
    std::uint8_t aware = 0;
    std::uint8_t seenPlayer = 0;
    std::int32_t stunTurns = 0;
    std::int32_t tauntTurns = 0;
    std::int32_t bleedDamage = 0;
    std::int32_t bleedTurns = 0;
    std::uint8_t trickVariant = 0;
    Monster* next = nullptr;
};

// Deletes every record of the list and leaves it empty.
void freeMonsterList();

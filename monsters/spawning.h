#pragma once
// Spawning ordinary monsters: choosing a kind near a level, turning it into a
// stronger variant now and then, and placing it (with its pack) on a floor.

#include <cstdint>

// Whether a spawn may or must be a variant. Any negative value means never.
enum class VariantMode : int {
    Never = -1,
    OneIn80 = 0,
    Always = 1,   // its variant drawn at random
    Superior = 2, // always the superior variant
};

enum class MonsterVariant : int { Superior = 0, Quick = 1, Fierce = 2, Tough = 3, Agile = 4 };

// A monster kind as rolled for a level, possibly made a variant.
struct MonsterTemplate {
    std::uint16_t colour = 0;
    char name[70] = {};
    char glyph = 0;
    std::int32_t damageMin = 0;
    std::int32_t damageMax = 0;
    std::int32_t hitPoints = 0;
    std::int32_t dodge = 0;
    std::int32_t missChance = 0;
    std::int32_t dangerRating = 0;
    std::int32_t speed = 0;
    std::int32_t actionCost = 0;
    std::int64_t experience = 0;
    std::int32_t regenPeriod = 0;
    std::int32_t regenAmount = 0;
    std::int32_t meleeArmour = 0;
    std::int32_t rangedArmour = 0;
    std::int32_t ability = 0;
    std::int32_t hasRangedAttack = 0;
    std::int32_t livingBeing = 0;
};

// Creates a monster on (x, y) of the floor; 0 when the cell is occupied.
// byFloor takes the level from the depth (generation), otherwise from the
// player's level; forcedLevel -1 means none. A pack creature spawned by floor
// brings up to two companions.
int spawnMonster(int x, int y, int floor, bool byFloor, VariantMode variantMode, int forcedLevel);

// Draws a kind of monsterTypes near the level that may live on the terrain
// colour (11 icy, 7 grey, 15 snowy), made a variant as the mode asks.
MonsterTemplate rollMonsterKind(int level, VariantMode variantMode, int terrainColour);

// The terrain colour spawning uses for a floor: 11 when its wall colour is 3,
// 7 when it is 7, 15 otherwise.
int terrainColourOf(int floor);

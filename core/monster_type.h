#pragma once
// Monster kinds: the rows of the monsters file.

#include <cstddef>
#include <cstdint>

constexpr int MonsterTypeCount = 250;

struct MonsterType {
    std::int32_t fileColour = 0;
    char name[64] = {};
    char glyph = 0;
    std::int32_t damageMin = 0;
    std::int32_t damageMax = 0;
    std::int32_t hitPoints = 0;  // below 1: an empty row, never spawned
    std::int32_t dodge = 0;
    std::int32_t missChance = 0;
    std::int32_t level = 0;
    std::int32_t speed = 0;
    std::int32_t actionCost = 0;
    std::int64_t experience = 0;
    std::int32_t regenPeriod = 0;
    std::int32_t regenAmount = 0;
    std::int32_t meleeArmour = 0;
    std::int32_t rangedArmour = 0;
    std::uint8_t spareFlag = 0;
    std::uint16_t colour = 0;
    std::int32_t ability = 0;
    std::int32_t hasRangedAttack = 0;
    std::int32_t livingBeing = 0;
};

// The monsters file: a version word, then MonsterTypeCount records of
// MonsterTypeRecordSize bytes, little-endian and without padding.
constexpr int MonsterTypeRecordSize = 138;
constexpr long MonsterFileSize = 4 + static_cast<long>(MonsterTypeCount) * MonsterTypeRecordSize;
constexpr int MonsterNameSize = 64;

enum class MonsterFileVerdict { Read, WrongVersion, Damaged };
// Parses the bytes of a monsters file into the table, every row's colour
// mapped. version takes the file's version word when there is one. Damaged:
// too short for its rows. The table is only fit to use after Read.
MonsterFileVerdict parseMonsterTypes(const std::uint8_t* bytes, std::size_t size, std::int32_t expectedVersion,
                                     MonsterType (&table)[MonsterTypeCount], std::int32_t& version);
// Reads "monsters.shd" from the working directory into the table and
// monsterTypesVersion and maps every row's colour. A missing, mismatched or
// short file shows its error, waits for a key and ends the program.
void loadMonsterTypes(MonsterType (&table)[MonsterTypeCount]);

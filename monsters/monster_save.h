#pragma once
// The monsters' block of a saved game: a count, then one packed 200-byte
// record per monster in list order, every field little-endian.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

struct Monster;

constexpr std::size_t MonsterRecordSize = 200;

// Packs and unpacks one record. Unpacking clears the list link and closes a
// name that lacks its NUL.
void encodeMonsterRecord(const Monster& monster, unsigned char (&bytes)[MonsterRecordSize]);
void decodeMonsterRecord(const unsigned char (&bytes)[MonsterRecordSize], Monster& monster);

// Appends the block for every record of monsterList.
void saveMonsterList(std::ostream& out);
// Reads the block and appends its records to monsterList. A damaged block
// (too few records, a monster off the map or the dungeon, an action cost
// below 1) stops the game with a message.
void loadMonsterList(std::istream& in);

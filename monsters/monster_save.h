#pragma once
// The monsters' block of a saved game: a count, then one packed 200-byte
// record per monster in list order, every field little-endian.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct Monster;
class ImageWriter;

constexpr std::size_t MonsterRecordSize = 200;

// Packs and unpacks one record. Unpacking clears the list link and closes a
// name that lacks its NUL.
void encodeMonsterRecord(const Monster& monster, unsigned char (&bytes)[MonsterRecordSize]);
void decodeMonsterRecord(const unsigned char (&bytes)[MonsterRecordSize], Monster& monster);

// What the load shows when the block is damaged, and when there is no room
// for its records.
inline constexpr const char* MonsterBlockDamagedText = "The saved game's monster data is damaged!";
inline constexpr const char* MonsterMemoryText = "Couldn't reserve memory for monsters.";

// Writes the block for every record of monsterList to a save image.
void saveMonsterList(ImageWriter& out);

enum class MonsterBlockVerdict { Read, Damaged, OutOfMemory };
// Reads the block at the start of bytes into monsters, in list order, each
// record allocated on its own and unlinked; bytes after the block are
// ignored. A count below 1 reads nothing. Damaged: the block is shorter
// than its count says, or a monster stands off the map or the dungeon or
// has a number outside the range play can give it (lifecycle/save_ranges.h).
// On any verdict but Read, monsters is empty.
MonsterBlockVerdict readMonsterBlock(const std::uint8_t* bytes, std::size_t size,
                                     std::vector<std::unique_ptr<Monster>>& monsters);

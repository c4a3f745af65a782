/*
 * Turns the monster list into the packed block of a saved game and back. Packer and Unpacker walk
 * a byte buffer with a moving offset, so the order of calls in the encoder is the file layout and
 * the decoder must repeat it exactly. Saving walks monsterList; loading fills a vector of separate
 * records and leaves the live list alone. A loaded record is kept only after its position and
 * numbers pass the range checks.
 */
#include "monsters/monster_save.h"

#include <cstring>
#include <new>

#include "core/globals.h"
#include "lifecycle/save_image.h"
#include "lifecycle/save_ranges.h"
#include "monsters/monster.h"

namespace {

// Writes values at a moving offset, least significant byte first.
struct Packer {
    // Borrowed from the caller, who must provide room for what is put; the offset only moves
    // forward.
    unsigned char* bytes;
    std::size_t offset = 0;

    // Shifting makes the layout independent of the machine's own byte order: 0x0102 with width 2
    // is written as 02 01.
    void put(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes[offset++] = static_cast<unsigned char>(value >> (8 * i));
    }
    void i32(std::int32_t value) { put(static_cast<std::uint32_t>(value), 4); }
    void i64(std::int64_t value) { put(static_cast<std::uint64_t>(value), 8); }
    void u16(std::uint16_t value) { put(value, 2); }
    void u8(std::uint8_t value) { put(value, 1); }
    void raw(const char* data, std::size_t length) {
        std::memcpy(bytes + offset, data, length);
        offset += length;
    }
};

struct Unpacker {
    const unsigned char* bytes;
    std::size_t offset = 0;

    std::uint64_t take(int width) {
        std::uint64_t value = 0;
        // The byte is widened before the shift, because shifting a 32-bit int by 32 or more is
        // undefined and take(8) shifts by up to 56.
        for (int i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(bytes[offset++]) << (8 * i);
        return value;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(take(4))); }
    std::int64_t i64() { return static_cast<std::int64_t>(take(8)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    void raw(char* data, std::size_t length) {
        std::memcpy(data, bytes + offset, length);
        offset += length;
    }
};

// The position is checked here because a monster's coordinates and floor are used as indexes into
// the dungeon.
bool isPlausible(const Monster& monster) {
    return onMap(monster.x, monster.y) && monster.floor >= 0 && monster.floor < FloorCount &&
           numbersInRange(monster, monsterNumberRanges());
}

}  // namespace

// The fields other than the name take 130 bytes, so the name may take at most 70 if a record is to
// fit its 200. A new or widened field changes that sum and needs the same change in
// decodeMonsterRecord.
void encodeMonsterRecord(const Monster& m, unsigned char (&bytes)[MonsterRecordSize]) {
    Packer p{bytes};
    p.i32(m.x);
    p.i32(m.y);
    p.u16(m.colour);
    p.u8(static_cast<std::uint8_t>(m.glyph));
    p.raw(m.name, sizeof m.name);
    p.i32(m.alive);
    p.i32(m.dangerRating);
    p.i32(m.previousX);
    p.i32(m.previousY);
    p.i32(m.floor);
    p.i64(m.experience);
    p.i32(m.hitPoints);
    p.i32(m.maxHitPoints);
    p.i32(m.damageMin);
    p.i32(m.damageMax);
    p.i32(m.dodge);
    p.i32(m.meleeArmour);
    p.i32(m.rangedArmour);
    p.i32(m.speed);
    p.i32(m.actionCost);
    p.i32(m.energy);
    p.i32(m.regenCounter);
    p.i32(m.regenPeriod);
    p.i32(m.regenAmount);
    p.i32(m.missChance);
    p.i32(m.ability);
    p.i32(m.hasRangedAttack);
    p.i32(m.livingBeing);
    p.i32(m.lastDirection);
    p.u8(m.aware);
    p.u8(m.seenPlayer);
    p.i32(m.stunTurns);
    p.i32(m.tauntTurns);
    p.i32(m.bleedDamage);
    p.i32(m.bleedTurns);
    p.u8(m.trickVariant);
}

void decodeMonsterRecord(const unsigned char (&bytes)[MonsterRecordSize], Monster& m) {
    Unpacker u{bytes};
    m.x = u.i32();
    m.y = u.i32();
    m.colour = u.u16();
    m.glyph = static_cast<char>(u.u8());
    u.raw(m.name, sizeof m.name);
    // Text functions read the name up to its NUL, so a damaged record must not leave it open.
    m.name[sizeof m.name - 1] = '\0';
    m.alive = u.i32();
    m.dangerRating = u.i32();
    m.previousX = u.i32();
    m.previousY = u.i32();
    m.floor = u.i32();
    m.experience = u.i64();
    m.hitPoints = u.i32();
    m.maxHitPoints = u.i32();
    m.damageMin = u.i32();
    m.damageMax = u.i32();
    m.dodge = u.i32();
    m.meleeArmour = u.i32();
    m.rangedArmour = u.i32();
    m.speed = u.i32();
    m.actionCost = u.i32();
    m.energy = u.i32();
    m.regenCounter = u.i32();
    m.regenPeriod = u.i32();
    m.regenAmount = u.i32();
    m.missChance = u.i32();
    m.ability = u.i32();
    m.hasRangedAttack = u.i32();
    m.livingBeing = u.i32();
    m.lastDirection = u.i32();
    m.aware = u.u8();
    m.seenPlayer = u.u8();
    m.stunTurns = u.i32();
    m.tauntTurns = u.i32();
    m.bleedDamage = u.i32();
    m.bleedTurns = u.i32();
    m.trickVariant = u.u8();
    // A pointer has no meaning in a file; the order of the records carries the list order instead.
    m.next = nullptr;
}

// The list is walked twice because the count stands in front of the records.
void saveMonsterList(ImageWriter& out) {
    std::int32_t count = 0;
    for (const Monster* m = monsterList; m; m = m->next) ++count;
    out.i32(count);
    for (const Monster* m = monsterList; m; m = m->next) {
        unsigned char bytes[MonsterRecordSize];
        encodeMonsterRecord(*m, bytes);
        out.raw(bytes, MonsterRecordSize);
    }
}

MonsterBlockVerdict readMonsterBlock(const std::uint8_t* bytes, std::size_t size,
                                     std::vector<std::unique_ptr<Monster>>& monsters) {
    monsters.clear();
    // Also keeps size - 4 below from wrapping round, as size is unsigned.
    if (size < 4) return MonsterBlockVerdict::Damaged;
    Unpacker u{bytes};
    const std::int32_t count = u.i32();
    if (count < 1) return MonsterBlockVerdict::Read;
    // The count is held against the bytes there are before anything is
    // allocated, so a wild count costs nothing.
    if (static_cast<std::size_t>(count) > (size - 4) / MonsterRecordSize) return MonsterBlockVerdict::Damaged;
    // The count is now known to fit: 404 bytes hold (404 - 4) / 200 = 2 records, so a count of 3
    // has already been turned away. Dividing the size avoids a product that could overflow.
    monsters.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        unsigned char record[MonsterRecordSize];
        std::memcpy(record, bytes + 4 + static_cast<std::size_t>(i) * MonsterRecordSize, MonsterRecordSize);
        // The nothrow form gives null on failure, which becomes a verdict rather than an
        // exception.
        std::unique_ptr<Monster> monster(new (std::nothrow) Monster);
        if (!monster) {
            monsters.clear();
            return MonsterBlockVerdict::OutOfMemory;
        }
        decodeMonsterRecord(record, *monster);
        // One bad record rejects the whole block, so the caller never gets part of a list.
        if (!isPlausible(*monster)) {
            monsters.clear();
            return MonsterBlockVerdict::Damaged;
        }
        monsters.push_back(std::move(monster));
    }
    return MonsterBlockVerdict::Read;
}

/*
 * Pins down the bytes a monster is saved as and the checks that decide whether a saved block
 * loads. encodeMonsterRecord turns a monster into record bytes, a block puts a four-byte count
 * before its records, and readMonsterBlock turns a block into staged monsters plus a verdict of
 * Read or Damaged. The layout test starts from a record of distinct values; the range tests start
 * from a plausible one and spoil a single field, so that a refusal has one cause.
 */
#include "monsters/monster_save.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lifecycle/save_image.h"
#include "lifecycle/save_ranges.h"
#include "monsters/named_demons.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/monsters/monster_fixture.h"

namespace {

using MonsterSave = MonsterTest;

// Comparing monsters through these bytes covers what the save holds and leaves out next, which the
// record does not carry.
std::string bytesOf(const Monster& m) {
    unsigned char bytes[MonsterRecordSize];
    encodeMonsterRecord(m, bytes);
    // The explicit length matters because records hold zero bytes: a y of 17 is stored as 11 00 00
    // 00 in hex, and a string built from the pointer alone would end at the first zero.
    return std::string(reinterpret_cast<const char*>(bytes), MonsterRecordSize);
}

using Staged = std::vector<std::unique_ptr<Monster>>;

// Takes its monsters from the global monsterList, so it has to run before a test frees that list.
std::string savedBlock() {
    std::vector<std::uint8_t> image;
    ImageWriter out(image);
    saveMonsterList(out);
    return std::string(image.begin(), image.end());
}

MonsterBlockVerdict readBlock(const std::string& block, Staged& monsters) {
    return readMonsterBlock(reinterpret_cast<const std::uint8_t*>(block.data()), block.size(), monsters);
}

// Byte i lands at bit 8 * i. The cast to unsigned char comes first because a plain char holding
// 0xFC may be negative and would fill the upper bits with ones. The result is not sign-extended:
// four bytes of -4 come back as 0xFFFFFFFC.
std::uint64_t readLittleEndian(const std::string& data, std::size_t offset, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
    return value;
}

// A record whose every field holds its own distinct value.
Monster distinctRecord() {
    Monster m;
    // Four different bytes, so that a swapped byte order shows; experience does the same with
    // eight.
    m.x = 0x01020304;
    m.y = 17;
    m.colour = 0xA1B2;
    m.glyph = 'Q';
    std::strcpy(m.name, "quick rat");
    m.name[69] = 'z';  // bytes after the NUL are carried as they are
    m.alive = 1;
    m.dangerRating = 23;
    m.previousX = 31;
    m.previousY = 32;
    m.floor = 33;
    m.experience = 0x0102030405060708LL;
    m.hitPoints = -4;
    m.maxHitPoints = 41;
    m.damageMin = 42;
    m.damageMax = 43;
    m.dodge = 44;
    m.meleeArmour = 45;
    m.rangedArmour = 46;
    m.speed = 47;
    m.actionCost = 48;
    m.energy = 49;
    m.regenCounter = 50;
    m.regenPeriod = 51;
    m.regenAmount = 52;
    m.missChance = 53;
    m.ability = -5;
    m.hasRangedAttack = 1;
    m.livingBeing = 1;
    m.lastDirection = 9;
    m.aware = 1;
    m.seenPlayer = 2;
    m.stunTurns = 60;
    m.tauntTurns = 61;
    m.bleedDamage = -1;
    m.bleedTurns = 63;
    m.trickVariant = 1;
    return m;
}

TEST_F(MonsterSave, RecordLayoutIsPackedLittleEndian) {
    Monster m = distinctRecord();
    std::string b = bytesOf(m);
    struct Field {
        const char* name;
        std::size_t offset;
        int width;
        std::uint64_t value;
    };
    // Offsets are literals, so a moved or resized field fails here. Fields follow one another
    // without padding: glyph takes byte 10, name bytes 11 to 80, and alive starts at 81, which is
    // no multiple of 4. Negative values appear as their unsigned four-byte patterns.
    const Field fields[] = {
        {"x", 0, 4, 0x01020304},      {"y", 4, 4, 17},           {"colour", 8, 2, 0xA1B2},
        {"glyph", 10, 1, 'Q'},        {"alive", 81, 4, 1},       {"danger", 85, 4, 23},
        {"previousX", 89, 4, 31},     {"previousY", 93, 4, 32},  {"floor", 97, 4, 33},
        {"experience", 101, 8, 0x0102030405060708ULL},           {"hitPoints", 109, 4, 0xFFFFFFFCu},
        {"maxHitPoints", 113, 4, 41}, {"damageMin", 117, 4, 42}, {"damageMax", 121, 4, 43},
        {"dodge", 125, 4, 44},        {"meleeArmour", 129, 4, 45}, {"rangedArmour", 133, 4, 46},
        {"speed", 137, 4, 47},        {"actionCost", 141, 4, 48}, {"energy", 145, 4, 49},
        {"regenCounter", 149, 4, 50}, {"regenPeriod", 153, 4, 51}, {"regenAmount", 157, 4, 52},
        {"missChance", 161, 4, 53},   {"ability", 165, 4, 0xFFFFFFFBu}, {"ranged", 169, 4, 1},
        {"living", 173, 4, 1},        {"lastDirection", 177, 4, 9}, {"aware", 181, 1, 1},
        {"seenPlayer", 182, 1, 2},    {"stun", 183, 4, 60},      {"taunt", 187, 4, 61},
        {"bleedDamage", 191, 4, 0xFFFFFFFFu}, {"bleedTurns", 195, 4, 63}, {"trickVariant", 199, 1, 1},
    };
    for (const Field& f : fields) EXPECT_EQ(readLittleEndian(b, f.offset, f.width), f.value) << f.name;
    // Nine letters and the closing NUL make ten bytes; the length argument keeps the NUL in the
    // expected string.
    EXPECT_EQ(b.substr(11, 10), std::string("quick rat\0", 10));
    EXPECT_EQ(b[80], 'z');
}

TEST_F(MonsterSave, BlockIsTheCountThenOneRecordPerMonster) {
    // An empty list still writes its count, as four zero bytes.
    EXPECT_EQ(savedBlock(), std::string(4, '\0'));

    addMonster("a", 1, 1, 0);
    addMonster("b", 2, 1, 0);
    addMonster("c", 3, 1, 0);
    const std::string block = savedBlock();
    ASSERT_EQ(block.size(), 4 + 3 * MonsterRecordSize);
    EXPECT_EQ(readLittleEndian(block, 0, 4), 3u);
    EXPECT_EQ(block.substr(4, MonsterRecordSize), bytesOf(*monsterList));
}

// The count is written independently of the records, which lets tests build blocks whose count is
// wrong. Shifting the unsigned form turns -3 into FD FF FF FF.
std::string blockOf(std::int32_t count, const std::vector<Monster>& records) {
    std::string block(4, '\0');
    for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(static_cast<std::uint32_t>(count) >> (8 * i));
    for (const Monster& m : records) block += bytesOf(m);
    return block;
}

TEST_F(MonsterSave, CountsBelowOneReadNothing) {
    for (std::int32_t count : {0, -3}) {
        Staged monsters;
        // A record follows that must not be read.
        EXPECT_EQ(readBlock(blockOf(count, {distinctRecord()}), monsters), MonsterBlockVerdict::Read) << count;
        EXPECT_TRUE(monsters.empty()) << count;
    }
}

TEST_F(MonsterSave, ListRoundTripsFieldForField) {
    scriptRandomAnswers({0});
    // Creation order is list order, so this demon is monsters[0] after loading and the rat is
    // monsters[2].
    createNamedDemon(40, 9, 6, NamedDemonForm::Demon);
    createNamedDemon(20, 4, 34, NamedDemonForm::FirstSplit);
    Monster* rat = addMonster("quick rat", 5, 6, 2);
    rat->colour = 6 + 64;
    rat->energy = 777;
    rat->regenCounter = 3;
    rat->aware = 1;
    rat->seenPlayer = 1;
    rat->lastDirection = 7;
    rat->bleedDamage = -1;
    rat->stunTurns = 2;
    rat->previousX = 4;
    rat->previousY = 6;
    rat->hitPoints = -2;  // bled out just before the save
    ASSERT_EQ(monsterList->trickVariant, 1);

    // The snapshot and the block must both be taken before freeMonsterList, after which rat points
    // to nothing usable.
    std::vector<std::string> saved;
    for (const Monster* m = monsterList; m; m = m->next) saved.push_back(bytesOf(*m));
    const std::string block = savedBlock();
    freeMonsterList();

    Staged monsters;
    ASSERT_EQ(readBlock(block, monsters), MonsterBlockVerdict::Read);
    std::vector<std::string> loaded;
    for (const auto& m : monsters) loaded.push_back(bytesOf(*m));
    EXPECT_EQ(loaded, saved);
    ASSERT_EQ(monsters.size(), 3u);
    EXPECT_STREQ(monsters[0]->name, "Vir've");
    EXPECT_EQ(monsters[0]->ability, -5);
    EXPECT_EQ(monsters[0]->trickVariant, 1);
    EXPECT_EQ(monsters[0]->floor, 6);
    EXPECT_EQ(monsters[1]->experience, 0);
    EXPECT_EQ(monsters[2]->hitPoints, -2);
    EXPECT_EQ(monsters[2]->energy, 777);
    // Staged monsters are owned by their unique_ptrs and come back unlinked.
    for (const auto& m : monsters) EXPECT_EQ(m->next, nullptr);
    EXPECT_EQ(monsterList, nullptr);  // reading leaves the running list alone
}

TEST_F(MonsterSave, ExperienceComesBackFromEightBytes) {
    // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so it would come back
    // changed if a step narrowed experience to 32 bits.
    for (std::int64_t experience : {std::int64_t{163828}, std::int64_t{0}, std::int64_t{5000000000LL}}) {
        Monster m = distinctRecord();
        m.experience = experience;
        unsigned char bytes[MonsterRecordSize];
        encodeMonsterRecord(m, bytes);
        Monster copy;
        decodeMonsterRecord(bytes, copy);
        EXPECT_EQ(copy.experience, experience);
    }
}

TEST_F(MonsterSave, NameWithoutItsEndIsClosed) {
    Monster m = distinctRecord();
    // Leaves no NUL among the 70 bytes. Decoding puts one in the last byte, which costs a letter
    // and leaves 69; without it, reading the name as a C string would run on into the fields
    // behind it.
    std::memset(m.name, 'x', sizeof m.name);
    unsigned char bytes[MonsterRecordSize];
    encodeMonsterRecord(m, bytes);
    Monster loaded;
    // A stale pointer in the target, to show that decoding clears next.
    loaded.next = &m;
    decodeMonsterRecord(bytes, loaded);
    EXPECT_EQ(std::string(loaded.name), std::string(69, 'x'));
    EXPECT_EQ(loaded.next, nullptr);
}

// A record play could have made: the distinct record on the map, with a
// previous step on the map and experience a kill can give.
Monster plausibleRecord() {
    Monster m = distinctRecord();
    // Three distinct values would be refused: x is far past column 79, a previousY of 32 is past
    // row 18, and the experience of about 7.3e16 is above the limit of 1e15. Fields not set here
    // keep their distinct values, which must stay in range.
    m.x = 10;
    m.y = 10;
    m.previousY = 11;
    m.floor = 3;
    m.experience = 5000;
    m.actionCost = 1000;
    return m;
}

TEST_F(MonsterSave, PlausibleBlockReadsInOrderAndIgnoresWhatFollows) {
    Monster a = plausibleRecord();
    Monster b = plausibleRecord();
    // The last column, row and floor with the lowest action cost; the next record takes the
    // opposite corner of the map.
    b.x = 79;
    b.y = 18;
    b.floor = 34;
    b.actionCost = 1;
    Monster c = plausibleRecord();
    c.x = 0;
    c.y = 0;
    c.floor = 0;
    Staged monsters;
    ASSERT_EQ(readBlock(blockOf(3, {a, b, c}) + "trailing bytes", monsters), MonsterBlockVerdict::Read);
    ASSERT_EQ(monsters.size(), 3u);
    EXPECT_EQ(monsters[1]->x, 79);
    EXPECT_EQ(monsters[2]->floor, 0);
}

TEST_F(MonsterSave, DamagedBlockIsRefusedWithNothingKept) {
    // The spoiled record comes second, so a reader that has already staged the good first monster
    // must drop it again.
    auto with = [](void (*change)(Monster&)) {
        Monster m = plausibleRecord();
        change(m);
        return blockOf(2, {plausibleRecord(), m});
    };
    std::string truncated = blockOf(1, {plausibleRecord()});
    truncated.resize(truncated.size() - 1);
    // 0x7FFFFFFF records would overflow a 32-bit byte total, so the size check must hold without
    // such a wrap. The field cases lie one past an end, such as x 80 on columns 0 to 79, or at the
    // ends of int. INT_MIN is spelled -0x7FFFFFFF - 1 because 0x80000000 does not fit an int.
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"count larger than the records", blockOf(2, {plausibleRecord()})},
        {"huge count", blockOf(0x7FFFFFFF, {})},
        {"truncated record", truncated},
        {"missing count", std::string(2, '\0')},
        {"no block at all", std::string()},
        {"x off the map", with([](Monster& m) { m.x = 80; })},
        {"negative x", with([](Monster& m) { m.x = -1; })},
        {"y off the map", with([](Monster& m) { m.y = 19; })},
        {"floor beyond the dungeon", with([](Monster& m) { m.floor = 35; })},
        {"negative floor", with([](Monster& m) { m.floor = -1; })},
        {"action cost 0", with([](Monster& m) { m.actionCost = 0; })},
        {"hit points at INT_MAX", with([](Monster& m) { m.hitPoints = 0x7FFFFFFF; })},
        {"energy at INT_MIN", with([](Monster& m) { m.energy = -0x7FFFFFFF - 1; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Staged monsters;
        EXPECT_EQ(readBlock(c.block, monsters), MonsterBlockVerdict::Damaged);
        EXPECT_TRUE(monsters.empty());
    }
}

// The lowest and the highest value the load takes in each field of a
// monster's record that it holds to a range, written out here rather than
// read from the load's own table, which a wrong end would move together with
// the test.
struct RecordRange {
    const char* field;  // as the record's layout names it
    std::int64_t lowest;
    std::int64_t highest;
};

// Both ends belong to the range. Map, floor and direction ends use shared constants and follow a
// change there; the rest are literals, so changing such a limit in the load means changing it here
// too.
const RecordRange monsterRecordRanges[] = {
    // Where it stands, and stood before its last step.
    {"x", 0, MapWidth - 1},
    {"y", 0, MapHeight - 1},
    {"floor", 0, FloorCount - 1},
    {"previousX", 0, MapWidth - 1},
    {"previousY", 0, MapHeight - 1},
    {"dangerRating", -1000, 1000},
    {"experience", 0, 1'000'000'000'000'000},
    // Dead below 1, and a blow through armour worn far below 0 takes it
    // further below.
    {"hitPoints", -40'000'000, 10'000'000},
    {"maxHitPoints", 0, 10'000'000},
    {"damageMin", -10'000'000, 10'000'000},
    {"damageMax", -10'000'000, 10'000'000},
    {"dodge", -1'000'000, 1'000'000},
    {"missChance", -1'000'000, 1'000'000},
    // Piercing blows wear a demon's armour below 0, with room for as much
    // again below.
    {"meleeArmour", -20'000'000, 10'000'000},
    {"rangedArmour", -20'000'000, 10'000'000},
    {"speed", 0, 1'000'000},
    {"actionCost", 1, 1'000'000},
    {"energy", -4'000'000, 4'000'000},
    {"regenCounter", -1'000'000'000, 1'000'000'000},
    {"regenPeriod", -1'000'000'000, 1'000'000'000},
    {"regenAmount", -10'000'000, 10'000'000},
    // A named demon's trick counts down a step a turn, with room below.
    {"ability", -1'100'000'000, 1'000'000'000},
    {"lastDirection", 0, SouthEast},
    {"stunTurns", -1'000'000, 1'000'000},
    {"tauntTurns", -1'000'000, 1'000'000},
    // -1 once a bleeding monster has died of it: a bleeding monster loses
    // bleedDamage a turn, and a lower one would heal it without end.
    {"bleedDamage", -1, 10'000'000},
    {"bleedTurns", -1'000'000, 1'000'000},
};

// Whether a block of one record, the field set to the value, is read.
MonsterBlockVerdict readWithField(const RecordRange& range, std::int64_t value) {
    std::string record = bytesOf(plausibleRecord());
    const std::size_t at = fieldOffset(monsterRecord(), range.field);
    // A width left at 0 would patch nothing, so the record would load as it was and the checks one
    // past an end would fail.
    std::size_t width = 0;
    for (const ImageField& field : monsterRecord()) {
        if (std::string(field.name) == range.field) width = field.width;
    }
    for (std::size_t i = 0; i < width; ++i) {
        record[at + i] = static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
    Staged monsters;
    // An empty record list makes blockOf give the bare count of 1; the patched bytes are then
    // appended as they are.
    const MonsterBlockVerdict verdict = readBlock(blockOf(1, {}) + record, monsters);
    // A record read holds the value in its field.
    if (verdict == MonsterBlockVerdict::Read && bytesOf(*monsters.at(0)).substr(at, width) != record.substr(at, width)) {
        // Non-fatal, because googletest's ASSERT macros need a function returning void and the
        // caller still wants the verdict.
        ADD_FAILURE() << range.field << " = " << value << " was read as another value";
    }
    return verdict;
}

TEST_F(MonsterSave, EveryRangedFieldLoadsAtItsEndsAndIsRefusedOneBeyond) {
    for (const RecordRange& range : monsterRecordRanges) {
        for (std::int64_t value : {range.lowest, range.highest}) {
            EXPECT_TRUE(readWithField(range, value) == MonsterBlockVerdict::Read)
                << range.field << " = " << value << " is refused";
        }
        // One step past an end still fits the field's width, for example -1100000001 in four
        // bytes, so the patched value cannot wrap back into the range.
        for (std::int64_t value : {range.lowest - 1, range.highest + 1}) {
            EXPECT_TRUE(readWithField(range, value) == MonsterBlockVerdict::Damaged)
                << range.field << " = " << value << " is not refused as damaged";
        }
    }
    // A range the load holds a field to and this table lacks is untested.
    for (const NumberRange<Monster>& range : monsterNumberRanges()) {
        // Compares names alone. The loop above checks the ends, and also fails for an entry the
        // load does not limit, since its value one beyond would be read.
        const bool listed = std::any_of(std::begin(monsterRecordRanges), std::end(monsterRecordRanges),
                                        [&range](const RecordRange& r) { return std::string(r.field) == range.field; });
        EXPECT_TRUE(listed) << range.field << " has a range but no ends here";
    }
}

}  // namespace

#include "monsters/monster_save.h"

#include <sstream>
#include <vector>

#include "monsters/named_demons.h"
#include "tests/monsters/monster_fixture.h"

namespace {

using MonsterSave = MonsterTest;

std::string bytesOf(const Monster& m) {
    unsigned char bytes[MonsterRecordSize];
    encodeMonsterRecord(m, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), MonsterRecordSize);
}

std::uint64_t readLittleEndian(const std::string& data, std::size_t offset, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
    return value;
}

// A record whose every field holds its own distinct value.
Monster distinctRecord() {
    Monster m;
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
    EXPECT_EQ(b.substr(11, 10), std::string("quick rat\0", 10));
    EXPECT_EQ(b[80], 'z');
}

TEST_F(MonsterSave, BlockIsTheCountThenOneRecordPerMonster) {
    std::ostringstream empty;
    saveMonsterList(empty);
    EXPECT_EQ(empty.str(), std::string(4, '\0'));

    addMonster("a", 1, 1, 0);
    addMonster("b", 2, 1, 0);
    addMonster("c", 3, 1, 0);
    std::ostringstream out;
    saveMonsterList(out);
    ASSERT_EQ(out.str().size(), 4 + 3 * MonsterRecordSize);
    EXPECT_EQ(readLittleEndian(out.str(), 0, 4), 3u);
    EXPECT_EQ(out.str().substr(4, MonsterRecordSize), bytesOf(*monsterList));
}

TEST_F(MonsterSave, CountsBelowOneLoadNothing) {
    for (std::int32_t count : {0, -3}) {
        std::string block(4, '\0');
        for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(static_cast<std::uint32_t>(count) >> (8 * i));
        block += bytesOf(distinctRecord());  // a record that must not be read
        std::istringstream in(block);
        loadMonsterList(in);
        EXPECT_EQ(monsterList, nullptr) << count;
    }
}

TEST_F(MonsterSave, ListRoundTripsFieldForField) {
    scriptRandomAnswers({0});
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

    std::vector<std::string> saved;
    for (const Monster* m = monsterList; m; m = m->next) saved.push_back(bytesOf(*m));
    std::ostringstream out;
    saveMonsterList(out);
    freeMonsterList();

    std::istringstream in(out.str());
    loadMonsterList(in);
    std::vector<std::string> loaded;
    for (const Monster* m = monsterList; m; m = m->next) loaded.push_back(bytesOf(*m));
    EXPECT_EQ(loaded, saved);
    ASSERT_EQ(listNames(), "Vir've,Uramesiel,quick rat");
    const Monster* virve = monsterList;
    EXPECT_EQ(virve->ability, -5);
    EXPECT_EQ(virve->trickVariant, 1);
    EXPECT_EQ(virve->floor, 6);
    EXPECT_EQ(virve->next->experience, 0);
    EXPECT_EQ(virve->next->next->hitPoints, -2);
    EXPECT_EQ(virve->next->next->energy, 777);
    EXPECT_EQ(virve->next->next->next, nullptr);
}

TEST_F(MonsterSave, UramesielsExperienceComesBackFromEightBytes) {
    scriptRandomAnswers({1});
    createNamedDemon(40, 9, 34, NamedDemonForm::Demon);
    monsterList->experience = 163828;
    std::ostringstream out;
    ASSERT_TRUE(monsterList->writeTo(out));
    Monster copy;
    std::istringstream in(out.str());
    ASSERT_TRUE(copy.readFrom(in));
    EXPECT_EQ(copy.experience, 163828);
    copy.experience = 5000000000LL;
    std::ostringstream big;
    copy.writeTo(big);
    Monster again;
    std::istringstream bigIn(big.str());
    again.readFrom(bigIn);
    EXPECT_EQ(again.experience, 5000000000LL);
}

TEST_F(MonsterSave, UnusableStreamsReadAndWriteNothing) {
    Monster m = distinctRecord();
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(m.writeTo(out));
    EXPECT_EQ(out.str(), "");

    std::istringstream in(bytesOf(Monster{}));
    in.setstate(std::ios::failbit);
    EXPECT_FALSE(m.readFrom(in));
    EXPECT_EQ(bytesOf(m), bytesOf(distinctRecord()));
}

TEST_F(MonsterSave, NameWithoutItsEndIsClosed) {
    Monster m = distinctRecord();
    std::memset(m.name, 'x', sizeof m.name);
    std::istringstream in(bytesOf(m));
    Monster loaded;
    ASSERT_TRUE(loaded.readFrom(in));
    EXPECT_EQ(std::string(loaded.name), std::string(69, 'x'));
    EXPECT_EQ(loaded.next, nullptr);
}

std::string blockOf(std::int32_t count, const std::vector<Monster>& records) {
    std::string block(4, '\0');
    for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(static_cast<std::uint32_t>(count) >> (8 * i));
    for (const Monster& m : records) block += bytesOf(m);
    return block;
}

Monster plausibleRecord() {
    Monster m = distinctRecord();
    m.x = 10;
    m.y = 10;
    m.floor = 3;
    m.actionCost = 1000;
    return m;
}

TEST_F(MonsterSave, PlausibleBlockLoadsInOrder) {
    Monster a = plausibleRecord();
    Monster b = plausibleRecord();
    b.x = 79;
    b.y = 18;
    b.floor = 34;
    b.actionCost = 1;
    Monster c = plausibleRecord();
    c.x = 0;
    c.y = 0;
    c.floor = 0;
    std::istringstream in(blockOf(3, {a, b, c}));
    loadMonsterList(in);
    ASSERT_EQ(listLength(), 3);
    EXPECT_EQ(monsterList->next->x, 79);
    EXPECT_EQ(monsterList->next->next->floor, 0);
}

struct DamageCase {
    const char* what;
    std::string block;
};

TEST_F(MonsterSave, DamagedBlockStopsTheGame) {
    auto with = [](void (*change)(Monster&)) {
        Monster m = plausibleRecord();
        change(m);
        return blockOf(1, {m});
    };
    std::string truncated = blockOf(1, {plausibleRecord()});
    truncated.resize(truncated.size() - 1);
    const DamageCase cases[] = {
        {"count larger than the records", blockOf(2, {plausibleRecord()})},
        {"huge count", blockOf(0x7FFFFFFF, {})},
        {"truncated record", truncated},
        {"missing count", std::string(2, '\0')},
        {"x off the map", with([](Monster& m) { m.x = 80; })},
        {"negative x", with([](Monster& m) { m.x = -1; })},
        {"y off the map", with([](Monster& m) { m.y = 19; })},
        {"floor beyond the dungeon", with([](Monster& m) { m.floor = 35; })},
        {"negative floor", with([](Monster& m) { m.floor = -1; })},
        {"action cost 0", with([](Monster& m) { m.actionCost = 0; })},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                memterm::pushKey(' ');
                std::istringstream in(c.block);
                loadMonsterList(in);
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "");
    }
}

TEST_F(MonsterSave, DamagedBlockSaysSoAndWaitsForAKey) {
    // The message is checked in a child that reports the screen on stderr.
    EXPECT_EXIT(
        {
            memterm::pushKey(' ');
            std::istringstream in(blockOf(2, {plausibleRecord()}));
            std::atexit([] {
                std::fprintf(stderr, "%s|%s|%zu", memterm::textAt(19, 20, 41).c_str(),
                             memterm::textAt(28, 5, 20).c_str(), memterm::pendingKeys());
            });
            loadMonsterList(in);
        },
        ::testing::ExitedWithCode(1), "The saved game's monster data is damaged!\\|Press a key to exit.\\|0");
}

}  // namespace

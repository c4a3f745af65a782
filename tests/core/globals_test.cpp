/*
 * Checks what the game's global data holds before anything has run. The player record is tested on
 * a fresh local object, and the direction helpers on a table of codes. The state of the global
 * tables is tested in a child process, which reports through its exit status. A last test shows
 * that the random generator's draws depend on its seed alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/globals.h"

namespace {

TEST(PlayerRecord, Defaults) {
    Player p;
    for (int slot = 0; slot < EquipmentSlotCount; ++slot) EXPECT_EQ(p.equipment[slot], -1) << slot;
    // Comparing addresses, not values, shows that the named slots and the equipment array are the
    // same storage. Moving a slot field in the record shifts these indices: amulet has to stay at
    // 11 and secondHandSwap at 18.
    EXPECT_EQ(&p.equipment[0], &p.mainWeapon);
    EXPECT_EQ(&p.equipment[18], &p.secondHandSwap);
    EXPECT_EQ(&p.equipment[11], &p.amulet);
    EXPECT_TRUE(p.carriedItems.empty());
    for (auto known : p.identifiedTypes) EXPECT_EQ(known, 0);
    EXPECT_EQ(p.repeatKey, 189);
    EXPECT_EQ(p.resurrectionBet, '-');
    EXPECT_EQ(p.experienceForNextLevel, 42);
    EXPECT_STREQ(p.name, "");

    // Every value is widened to long long, so that fields of different types fit one table; the
    // glyph is compared by its character code. The field name is there for the failure text.
    struct IntDefault {
        const char* field;
        long long value;
        long long expected;
    } ints[] = {
        {"floorIndex", p.floorIndex, 0},   {"level", p.level, 1},
        {"hitPoints", p.hitPoints, 28},    {"maxHitPoints", p.maxHitPoints, 28},
        {"specialPoints", p.specialPoints, 10}, {"maxSpecialPoints", p.maxSpecialPoints, 10},
        {"sightRadius", p.sightRadius, 6}, {"warmth", p.warmth, 6000},
        {"glyphColour", p.glyphColour, 4}, {"glyph", p.glyph, '@'},
        {"strength", p.strength, 12},      {"vitality", p.vitality, 11},
        {"dexterity", p.dexterity, 9},     {"agility", p.agility, 9},
        {"stamina", p.stamina, 9},         {"speed", p.speed, 10000},
        {"actionCost", p.actionCost, 10000}, {"energy", p.energy, 0},
        {"hpRegenPeriod", p.hpRegenPeriod, 33}, {"hpRegenAmount", p.hpRegenAmount, 1},
        {"spRegenPeriod", p.spRegenPeriod, 33}, {"spRegenAmount", p.spRegenAmount, 1},
        {"experience", p.experience, 0},   {"hitThreshold", p.hitThreshold, 475},
        {"race", p.race, 1},               {"training", p.training, 1},
        {"quickRestTurns", p.quickRestTurns, 50}, {"autoPickUpAmmo", p.autoPickUpAmmo, 1},
        {"fightingStyle", p.fightingStyle, 1}, {"skillPoints", p.skillPoints, 1},
        {"quickSkill", p.quickSkill, -1},  {"lastThrownType", p.lastThrownType, -1},
        {"berserkState", p.berserkState, 0}, {"startMode", p.startMode, 0},
        {"poisonTurns", p.poisonTurns, 0}, {"frostbite", p.frostbite, 0},
        {"resurrections", p.resurrections, 0}, {"piety", p.piety, 0},
    };
    for (const auto& d : ints) EXPECT_EQ(d.value, d.expected) << d.field;
    EXPECT_EQ(p.target, nullptr);
}

TEST(PlayerRecord, DirectionSteps) {
    // y grows downwards on the map, so North is -1 and South is 1. The codes 0 and 10 stand for no
    // direction and have to give a step of 0, 0, not a stray move.
    struct Case {
        int code, dx, dy;
    } cases[] = {{North, 0, -1},     {South, 0, 1},      {West, -1, 0},     {East, 1, 0}, {NorthWest, -1, -1},
                 {NorthEast, 1, -1}, {SouthWest, -1, 1}, {SouthEast, 1, 1}, {0, 0, 0},    {10, 0, 0}};
    for (auto c : cases) {
        EXPECT_EQ(directionDx(c.code), c.dx) << c.code;
        EXPECT_EQ(directionDy(c.code), c.dy) << c.code;
    }
}

// The state the game starts from, checked in a freshly started test program
// (a re-executed death-test child) so that no other test has touched it.
void checkStateBeforeStartUp() {
    // A mismatch clears the flag and the checks go on, so one run names all the wrong globals and
    // not just the first.
    bool ok = true;
    auto expect = [&ok](bool condition, const char* what) {
        if (!condition) {
            std::fprintf(stderr, "not as constructed: %s\n", what);
            ok = false;
        }
    };
    expect(sages.empty(), "sages");
    expect(programArgs.empty(), "programArgs");
    expect(monsterList == nullptr, "monsterList");
    // An empty hall of fame entry holds a single space as its name, not an empty string; the
    // skills below do the same.
    for (const auto& entry : hallOfFame)
        expect(entry.used == 0 && entry.score == 0 && std::strcmp(entry.name, " ") == 0, "hallOfFame");
    for (const Floor& floor : dungeon)
        for (const Cell& cell : floor.cells) expect(cell.glyph == '#' && !cell.seen, "dungeon");
    for (const ItemType& type : itemTypes)
        expect(std::strcmp(type.name, "Default") == 0 && type.itemClass == -1 && type.colour == 192, "itemTypes");
    for (const MonsterType& type : monsterTypes) expect(type.hitPoints == 0, "monsterTypes");
    for (const ItemPrefix& prefix : itemPrefixes)
        expect(std::strcmp(prefix.name, "Undefined") == 0 && prefix.id == -1, "itemPrefixes");
    for (const Appearance& a : potionAppearances) expect(a.itemType == -1 && a.name == "Noname", "potionAppearances");
    for (const AccessoryAppearance& a : accessoryAppearances) expect(a.isRing == 1, "accessoryAppearances");
    for (const Skill& s : skills) expect(std::strcmp(s.name, " ") == 0 && s.defaultOrder == -1, "skills");
    expect(fullRedraw == 1 && monsterPerceptionRadius == 7 && previousFightingStyle == -1, "plain globals");
    expect(messageLog.blankLine == std::string(80, ' ') && messageLog.history[199].empty(), "messageLog");
    // Both values change from run to run, so the check can only ask that they are not zero.
    expect(gameStartTime != 0 && rng.state[0] != 0, "rng seeded from the clock");
    // The exit status is the only verdict the parent test looks at: 0 when all the checks held, 1
    // otherwise.
    std::exit(ok ? 0 : 1);
}

TEST(GlobalsDeathTest, StateBeforeStartUp) {
    // The threadsafe style starts the test program anew for the child. The fast style would only
    // fork this process, and the child would inherit globals that earlier tests had changed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkStateBeforeStartUp(), ::testing::ExitedWithCode(0), "");
}

TEST(Globals, SameSecondSameDraws) {
    RandomGenerator a(static_cast<std::uint32_t>(gameStartTime));
    RandomGenerator b(static_cast<std::uint32_t>(gameStartTime));
    // The two generators draw in turn, so any state they shared would make their sequences drift
    // apart.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.below(1000), b.below(1000));
}

}  // namespace

/*
 * Checks how a monster is spawned: which level is rolled, which kind and variant are drawn for it,
 * and how the record is then placed, coloured and surrounded by its pack. The tests fill rows of
 * the global monsterTypes, prepare a floor and script the random answers, then call spawnMonster
 * for the whole path or rollMonsterKind for the kind and variant alone. Scripted answers are used
 * up in the order of the draws, so a changed order or an added draw in the spawning code shifts
 * the meaning of each later answer.
 */
#include "monsters/spawning.h"

#include <vector>

#include "core/output.h"
#include "tests/monsters/monster_fixture.h"

namespace {

class Spawning : public MonsterTest {
protected:
    // Fills one row of the global table and returns a reference to it, so that a test can go on
    // changing the row. Ability, armour, dodge, miss chance and regeneration are not set here and
    // keep what the row held; a loop that reuses a row sets the ones it depends on. Clearing the
    // name first and copying one byte less than its size keeps it terminated.
    static MonsterType& kind(int row, const char* name, int level, int hitPoints = 10) {
        MonsterType& k = monsterTypes[row];
        std::memset(k.name, 0, sizeof k.name);
        std::strncpy(k.name, name, sizeof k.name - 1);
        k.glyph = name[0];
        k.level = level;
        k.hitPoints = hitPoints;
        k.damageMin = 2;
        k.damageMax = 4;
        k.speed = 1000;
        k.actionCost = 1000;
        k.colour = Green;
        k.experience = 10;
        return k;
    }

    // Row r holds a kind of level r, so a spawn's danger rating (its target
    // level) shows which level the spawn rolled.
    static void levelLadder(int highest) {
        for (int r = 0; r <= highest; ++r) kind(r, "ladder", r);
    }

    static std::vector<int> requests() { return scriptedDrawRequests(); }
};

// The answers follow the draws: rounding (by floor, except on floor 0), rare raise, rare drop,
// shift. A draw that hits, answer 0, is followed by one more for its size. A forced level of -1
// means none, while -2 counts as forced and ends at level 0.
struct LevelCase {
    const char* what;
    int floor;
    bool byFloor;
    int playerLevel;
    char underPlayer;      // glyph of the player's cell, 0 to leave it
    int forcedLevel;
    std::vector<int> answers;  // the level draws, the kind draw is added
    int target;            // expected danger rating
};

// The target is the rolled level plus one. Floor 6 gives 8 with 58 percent left over, so roll 58
// makes it 9 and target 10, while 59 leaves 8 and target 9. Player level 5 gives 14: a raise of 4
// and a drop of 1 make 17, target 18. A shift of 0 means two levels down and also discards the
// raise, so 14 becomes 12, target 13. The glyphs ':' and '?' under the player move the level by 4
// up or down.
TEST_F(Spawning, LevelFromDepthOrPlayerWithTweaks) {
    const LevelCase cases[] = {
        {"floor 6 rounds up at 58", 6, true, 1, 0, -1, {58, 1, 1, 1}, 10},
        {"floor 6 stays at 59", 6, true, 1, 0, -1, {59, 1, 1, 1}, 9},
        {"floor 7 rounds up at 1", 7, true, 1, 0, -1, {1, 1, 1, 1}, 12},
        {"floor 7 stays at 2", 7, true, 1, 0, -1, {2, 1, 1, 1}, 11},
        {"floor 0 has no rounding draw", 0, true, 1, 0, -1, {1, 1, 1}, 1},
        {"player level 20 is clamped to 50", 5, false, 20, 0, -1, {1, 1, 1}, 51},
        {"forced level 0", 5, false, 20, 0, 0, {1, 1, 1}, 1},
        {"forced level -2", 5, false, 20, 0, -2, {1, 1, 1}, 1},
        {"forced level 30", 5, false, 1, 0, 30, {1, 1, 1}, 31},
        {"rare raise", 5, false, 1, 0, -1, {0, 4, 1, 1}, 7},
        {"rare drop", 5, false, 5, 0, -1, {1, 0, 3, 1}, 12},
        {"both rare tweaks", 5, false, 5, 0, -1, {0, 4, 0, 1, 1}, 18},
        {"shift replaces the tweak", 5, false, 5, 0, -1, {0, 4, 1, 0, 0}, 13},
        {"shift up", 5, false, 5, 0, -1, {1, 1, 0, 2}, 17},
        {"level never below 0", 0, true, 1, 0, -1, {1, 0, 4, 1}, 1},
        {"':' raises up to floor 31", 31, false, 5, ':', -1, {1, 1, 1}, 19},
        {"':' does nothing on floor 32", 32, false, 5, ':', -1, {1, 1, 1}, 15},
        {"'?' lowers below floor 3", 4, false, 5, '?', -1, {1, 1, 1}, 11},
        {"'?' does nothing on floor 3", 3, false, 5, '?', -1, {1, 1, 1}, 15},
        {"':' ignored by floor", 31, true, 5, ':', -1, {99, 1, 1, 1}, 45},
    };
    // The ladder reaches past the highest target in the table, 51, so the cap at the highest kind
    // level doesn't touch any case.
    levelLadder(60);
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        // A fresh floor also drops the occupied mark of the previous spawn. Left in place, it
        // would make the next spawn at (10, 5) on the same floor return 0.
        dungeon[c.floor] = Floor{};
        carve(c.floor, 1, 1, 20, 10);
        player = Player{};
        player.level = c.playerLevel;
        player.floorIndex = c.floor;
        player.x = 3;
        player.y = 3;
        if (c.underPlayer) dungeon[c.floor].at(3, 3).glyph = c.underPlayer;
        clearScriptedAnswers();
        std::vector<int> answers = c.answers;
        answers.push_back(c.target);  // the ladder row of the expected level
        scriptRandomAnswers(answers);
        ASSERT_EQ(spawnMonster(10, 5, c.floor, c.byFloor, VariantMode::Never, c.forcedLevel), 1);
        ASSERT_NE(monsterList, nullptr);
        EXPECT_EQ(monsterList->dangerRating, c.target);
        // An answer left over means that an expected draw was not made, for instance a rounding
        // draw missing on a floor above 0.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
    }
}

TEST_F(Spawning, DrawsComeInTheirOrder) {
    levelLadder(60);
    carve(6, 1, 1, 20, 10);
    // 58 rounds level 8 up to 9. The pairs 0, 4 and 0, 1 hit the raise and the drop, but the pair
    // 0, 2 shifts by +2 from 9 and discards both, giving 11 instead of 14. The last three are a
    // hit on the variant chance, row 11 and variant 3. Row 11 is of level 11, yet the danger
    // rating counts from target 12, so it follows the target and not the kind.
    scriptRandomAnswers({58, 0, 4, 0, 1, 0, 2, 0, 11, 3});
    ASSERT_EQ(spawnMonster(10, 5, 6, true, VariantMode::OneIn80, -1), 1);
    // rounding, raise and its size, drop and its size, shift and its size,
    // the variant chance, the kind, the variant.
    EXPECT_EQ(requests(), (std::vector<int>{100, 500, 5, 500, 5, 20, 3, 80, 250, 6}));
    EXPECT_EQ(monsterList->dangerRating, 12 + 8);  // 9 + 2 → 11 → target 12, tough
    EXPECT_STREQ(monsterList->name, "tough ladder");
}

// Player level 20 gives level 50 and target 51, which is capped at 30, the level of "top". Row 0
// has level 99 but no hit points; if it counted, the cap would be 99 and the rating would stay 51.
TEST_F(Spawning, HighestKindLevelCapsTheTargetAndIgnoresEmptyRows) {
    kind(0, "empty but high", 99, 0);
    kind(1, "top", 30);
    player.level = 20;
    carve(5, 1, 1, 20, 10);
    scriptRandomAnswers({1, 1, 1, 1});
    ASSERT_EQ(spawnMonster(10, 5, 5, false, VariantMode::Never, -1), 1);
    EXPECT_STREQ(monsterList->name, "top");
    EXPECT_EQ(monsterList->dangerRating, 30);
}

// The cell has to be tested before the first draw, as a refused spawn may leave neither a new
// record nor a changed generator state.
TEST_F(Spawning, OccupiedCellCreatesNothingAndDrawsNothing) {
    levelLadder(10);
    carve(2, 1, 1, 20, 10);
    addMonster("old", 3, 3, 2);
    dungeon[2].at(10, 5).occupied = 1;
    RandomGenerator before = rng;
    EXPECT_EQ(spawnMonster(10, 5, 2, true, VariantMode::OneIn80, -1), 0);
    EXPECT_EQ(listNames(), "old");
    EXPECT_EQ(std::memcmp(before.state, rng.state, sizeof rng.state), 0);
    EXPECT_EQ(memterm::refreshCount(), 0);
}

TEST_F(Spawning, FreeCellAppendsAtTheTailAndMarksTheCell) {
    kind(0, "rat", 1);
    carve(2, 1, 1, 20, 10);
    addMonster("old", 3, 3, 2);
    EXPECT_EQ(spawnMonster(10, 5, 2, true, VariantMode::Never, -1), 1);
    EXPECT_EQ(listNames(), "old,rat");
    Monster* m = monsterList->next;
    EXPECT_EQ(m->x, 10);
    EXPECT_EQ(m->y, 5);
    EXPECT_EQ(m->floor, 2);
    EXPECT_EQ(m->alive, 1);
    EXPECT_EQ(m->hitPoints, 10);
    EXPECT_EQ(m->maxHitPoints, 10);
    EXPECT_EQ(dungeon[2].at(10, 5).occupied, 1);
}

TEST_F(Spawning, NegativeKindExperienceBecomesZero) {
    kind(0, "rat", 1).experience = -40;
    carve(2, 1, 1, 20, 10);
    spawnMonster(10, 5, 2, true, VariantMode::Never, -1);
    EXPECT_EQ(monsterList->experience, 0);
}

// One armour value is expected for both melee and ranged armour. The roll is the answer to the
// draw of range 6.
struct VariantCase {
    int roll;
    const char* name;
    int hitPoints, damageMin, damageMax, regenAmount, dodge, missChance, armour, speed;
    std::int64_t experience;
    int danger;
};

// Products are cut to whole numbers. The superior factor here is 1.45, so damage 10 to 20 becomes
// 14 to 29 and regeneration 5 becomes 7; fierce and tough use 1.65, so damage 10 becomes 16 and
// 100 hit points become 165. Experience grows by half, or doubles for superior. The danger rating
// is 15 plus 8, or plus 10 for superior.
TEST_F(Spawning, VariantValuesAtLevel15) {
    MonsterType& k = kind(0, "X", 15, 100);
    k.damageMin = 10;
    k.damageMax = 20;
    k.regenAmount = 5;
    k.meleeArmour = 8;
    k.rangedArmour = 8;
    k.dodge = 100;
    k.missChance = 100;
    k.experience = 1000;
    k.speed = 1000;
    const VariantCase cases[] = {
        {0, "superior X", 145, 14, 29, 7, 180, 80, 9, 1000, 2000, 25},
        {1, "quick X", 100, 10, 20, 5, 100, 100, 8, 2000, 1500, 23},
        {2, "fierce X", 100, 16, 33, 5, 100, 100, 8, 1000, 1500, 23},
        {3, "tough X", 165, 10, 20, 5, 100, 100, 10, 1000, 1500, 23},
        {4, "agile X", 100, 10, 20, 5, 250, 70, 8, 1000, 1500, 23},
        {5, "superior X", 145, 14, 29, 7, 180, 80, 9, 1000, 2000, 25},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first answer picks row 0 and the second the variant; this mode makes no chance draw
        // in front of them. Rolls 0 and 5 both give superior, which makes it twice as likely as
        // each other variant.
        scriptRandomAnswers({0, c.roll});
        MonsterTemplate t = rollMonsterKind(14, VariantMode::Always, 7);
        EXPECT_STREQ(t.name, c.name);
        EXPECT_EQ(t.hitPoints, c.hitPoints);
        EXPECT_EQ(t.damageMin, c.damageMin);
        EXPECT_EQ(t.damageMax, c.damageMax);
        EXPECT_EQ(t.regenAmount, c.regenAmount);
        EXPECT_EQ(t.dodge, c.dodge);
        EXPECT_EQ(t.missChance, c.missChance);
        EXPECT_EQ(t.meleeArmour, c.armour);
        EXPECT_EQ(t.rangedArmour, c.armour);
        EXPECT_EQ(t.speed, c.speed);
        EXPECT_EQ(t.experience, c.experience);
        EXPECT_EQ(t.dangerRating, c.danger);
        EXPECT_EQ(t.colour, Green + 64);
    }
    // Without a variant a single answer is enough, and the values of the row come through
    // unchanged.
    scriptRandomAnswers({0});
    MonsterTemplate plain = rollMonsterKind(14, VariantMode::Never, 7);
    EXPECT_STREQ(plain.name, "X");
    EXPECT_EQ(plain.hitPoints, 100);
    EXPECT_EQ(plain.dangerRating, 15);
    EXPECT_EQ(plain.colour, Green);
}

TEST_F(Spawning, VariantFactorsAreSinglePrecisionProducts) {
    // At level 25 the factor is 1.4 in single precision: 20 x 1.4 is 28 there
    // (it would truncate to 27 in double precision).
    MonsterType& k = kind(0, "X", 25, 100);
    k.damageMin = 20;
    k.damageMax = 20;
    scriptRandomAnswers({0, 0});
    EXPECT_EQ(rollMonsterKind(24, VariantMode::Always, 7).damageMin, 28);
    // Experience is scaled over its full 64 bits.
    k.experience = 6000000000LL;
    // 6000000000 times 1.5 is 9000000000, which no 32-bit integer can hold. Changing the row
    // through k is enough, because each roll reads the table again.
    scriptRandomAnswers({0, 1});
    EXPECT_EQ(rollMonsterKind(24, VariantMode::Always, 7).experience, 9000000000LL);
}

// OneIn80 draws its chance before the kind and gives a variant on 0. Always and Superior skip that
// draw, and Superior still makes the draw of range 6 but ignores the answer. An unknown mode such
// as -7 acts like Never, with the kind draw alone.
TEST_F(Spawning, VariantModesDecideWhetherAndWhich) {
    kind(0, "rat", 1);
    struct Case {
        VariantMode mode;
        std::vector<int> answers;
        std::vector<int> requests;
        const char* name;
    };
    const Case cases[] = {
        {VariantMode::OneIn80, {0, 0, 1}, {80, 250, 6}, "quick rat"},
        {VariantMode::OneIn80, {1, 0}, {80, 250}, "rat"},
        {VariantMode::Never, {0}, {250}, "rat"},
        {static_cast<VariantMode>(-7), {0}, {250}, "rat"},
        {VariantMode::Always, {0, 4}, {250, 6}, "agile rat"},
        {VariantMode::Superior, {0, 1}, {250, 6}, "superior rat"},
        {VariantMode::Superior, {0, 5}, {250, 6}, "superior rat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request list is compared as a whole, so each case has to start without the requests
        // and answers of the one before.
        clearScriptedAnswers();
        scriptRandomAnswers(c.answers);
        EXPECT_STREQ(rollMonsterKind(0, c.mode, 7).name, c.name);
        EXPECT_EQ(requests(), c.requests);
    }
}

// A variant adds 64 to the kind's colour, but 16 for the two reds. A stalker keeps its plain
// colour, so in the last case a variant can't be told by its colour.
TEST_F(Spawning, VariantHighlightByKindColour) {
    struct Case {
        int ability;
        std::uint16_t colour;
        std::uint16_t shown;
    };
    const Case cases[] = {
        {0, Green, Green + 64}, {0, Red, Red + 16}, {0, LightRed, LightRed + 16},
        {0, White, White + 64}, {MonsterAbility::Stalker, White, White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        MonsterType& k = kind(0, "rat", 1);
        k.colour = c.colour;
        k.ability = c.ability;
        scriptRandomAnswers({0, 0});
        EXPECT_EQ(rollMonsterKind(0, VariantMode::Always, 15).colour, c.shown);
    }
}

// "superior " has 9 letters, so the full name would need 72. The record keeps 69, which leaves 60
// of the 63 letters: the end of the kind's name is lost and never the prefix.
TEST_F(Spawning, LongKindNameIsCutToFitTheRecord) {
    std::string longName(63, 'n');
    kind(0, longName.c_str(), 1);
    carve(2, 1, 1, 20, 10);
    scriptRandomAnswers({1, 1, 1, 0, 0});
    ASSERT_EQ(spawnMonster(10, 5, 2, true, VariantMode::Superior, -1), 1);
    EXPECT_EQ(std::strlen(monsterList->name), 69u);
    EXPECT_EQ(std::string(monsterList->name), "superior " + std::string(60, 'n'));
}

// The numbers fit a cut of six percent, rounded in two ways. Hit points are scaled and then cut to
// a whole number: 17 gives 15.98 and so 15. Damage and armour lose the whole part of six percent:
// armour 17 loses 1 and becomes 16, while 10 loses nothing. Using one rule for both would break
// the first or the second row.
TEST_F(Spawning, CavesWeakenTheLeaderButNotItsPack) {
    struct Case {
        int hitPoints, damageMin, damageMax, armour;
        int caveHitPoints, caveMin, caveMax, caveArmour;
    };
    const Case cases[] = {
        {17, 20, 30, 20, 15, 19, 29, 19},
        {17, 5, 9, 10, 15, 5, 9, 10},
        {100, 50, 100, 17, 94, 47, 94, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        freeMonsterList();
        dungeon[3] = Floor{};
        // Has to follow the reset of the floor, which would otherwise wipe the layout that makes
        // this floor a cave.
        dungeon[3].layout = 3;
        carve(3, 1, 1, 20, 10);
        MonsterType& k = kind(0, "wolf", 1, c.hitPoints);
        k.damageMin = c.damageMin;
        k.damageMax = c.damageMax;
        k.meleeArmour = c.armour;
        k.rangedArmour = c.armour;
        k.ability = MonsterAbility::PackCreature;
        // No rounding up, no raise, no drop, no shift, then row 0.
        scriptRandomAnswers({99, 1, 1, 1, 0});
        ASSERT_EQ(spawnMonster(10, 5, 3, true, VariantMode::Never, -1), 1);
        ASSERT_EQ(listLength(), 3);
        const Monster* leader = monsterList;
        EXPECT_EQ(leader->hitPoints, c.caveHitPoints);
        EXPECT_EQ(leader->maxHitPoints, c.caveHitPoints);
        EXPECT_EQ(leader->damageMin, c.caveMin);
        EXPECT_EQ(leader->damageMax, c.caveMax);
        EXPECT_EQ(leader->meleeArmour, c.caveArmour);
        EXPECT_EQ(leader->rangedArmour, c.caveArmour);
        // The rest of the list is the pack. Its members carry the values of the kind, so the
        // cave's cut must be applied to the leader's own record and not to the template that the
        // pack is made from.
        for (const Monster* m = leader->next; m; m = m->next) {
            EXPECT_EQ(m->hitPoints, c.hitPoints);
            EXPECT_EQ(m->damageMin, c.damageMin);
            EXPECT_EQ(m->damageMax, c.damageMax);
            EXPECT_EQ(m->meleeArmour, c.armour);
        }
    }
}

// A case lists its whole surroundings: the floor is blank apart from the leader's cell and the
// given ground, so a companion can stand only on a listed cell. Companions are listed in the order
// in which they are created.
struct PackCase {
    const char* what;
    int floor;
    int startMode;
    std::vector<std::pair<int, int>> ground;  // '.' cells around the leader at (10, 10)
    std::vector<std::pair<int, int>> blockers;  // a monster stands there
    std::pair<int, int> sage;                 // (-1, -1) for none
    std::pair<int, int> upStairs;             // (-1, -1) for none
    std::vector<std::pair<int, int>> companions;
};

// At most two companions appear, and occupied cells and sages are passed over. On the start floor,
// cells within two steps of the '<' are skipped as well: with stairs at (8, 8), the cells (9, 9),
// (9, 10) and (10, 9) drop out and (9, 11) is the first one left. The start floor is 0 in start
// mode 0 and 7 in start mode 1, so in mode 1 floor 0 is treated like any other.
TEST_F(Spawning, PackCompanionsTakeTheFirstFreeGroundByColumn) {
    using P = std::pair<int, int>;
    // Listed in the expected search order, column by column and from the top down within each, so
    // the first two entries are the companions on open ground.
    const std::vector<P> around = {{9, 9}, {9, 10}, {9, 11}, {10, 9}, {10, 11}, {11, 9}, {11, 10}, {11, 11}};
    const PackCase cases[] = {
        {"open ground", 2, 0, around, {}, {-1, -1}, {-1, -1}, {{9, 9}, {9, 10}}},
        {"walled in", 2, 0, {}, {}, {-1, -1}, {-1, -1}, {}},
        {"one free neighbour", 2, 0, {{11, 11}}, {}, {-1, -1}, {-1, -1}, {{11, 11}}},
        {"monster and sage in the way", 2, 0, around, {{9, 9}}, {9, 10}, {-1, -1}, {{9, 11}, {10, 9}}},
        {"stairs on the start floor", 0, 0, around, {}, {-1, -1}, {8, 8}, {{9, 11}, {10, 11}}},
        {"stairs on another floor", 2, 0, around, {}, {-1, -1}, {8, 8}, {{9, 9}, {9, 10}}},
        {"shortcut start floor", 7, 1, around, {}, {-1, -1}, {8, 8}, {{9, 11}, {10, 11}}},
        {"floor 0 with the shortcut", 0, 1, around, {}, {-1, -1}, {8, 8}, {{9, 9}, {9, 10}}},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        sages.clear();
        dungeon[c.floor] = Floor{};
        player = Player{};
        player.startMode = c.startMode;
        // Keeps the player off all the tested floors. It also shows that the start floor follows
        // from the start mode and not from where the player is.
        player.floorIndex = 30;
        dungeon[c.floor].at(10, 10).glyph = '.';
        for (auto [x, y] : c.ground) dungeon[c.floor].at(x, y).glyph = '.';
        if (c.upStairs.first >= 0) dungeon[c.floor].at(c.upStairs.first, c.upStairs.second).glyph = '<';
        for (auto [x, y] : c.blockers) addMonster("blocker", x, y, c.floor);
        if (c.sage.first >= 0) {
            cSage sage;
            sage.x = c.sage.first;
            sage.y = c.sage.second;
            sage.floor = c.floor;
            sages.push_back(sage);
        }
        MonsterType& k = kind(0, "wolf", 1);
        k.ability = MonsterAbility::PackCreature;
        std::vector<int> answers = {1, 1, 1, 0};
        // Floor 0 makes no rounding draw, so the extra answer belongs only to deeper floors; on
        // floor 0 it would push every later answer one draw too far.
        if (c.floor > 0) answers.insert(answers.begin(), 99);  // no rounding up
        scriptRandomAnswers(answers);
        ASSERT_EQ(spawnMonster(10, 10, c.floor, true, VariantMode::Never, -1), 1);

        Monster* m = monsterList;
        // Blockers were added before the spawn and new monsters go to the tail, so the leader is
        // the first record behind them.
        for (std::size_t i = 0; i < c.blockers.size(); ++i) m = m->next;
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->x, 10);
        EXPECT_EQ(m->y, 10);
        std::vector<P> found;
        for (m = m->next; m; m = m->next) {
            found.emplace_back(m->x, m->y);
            EXPECT_STREQ(m->name, "wolf");
            EXPECT_EQ(m->floor, c.floor);
            EXPECT_EQ(dungeon[c.floor].at(m->x, m->y).occupied, 1);
        }
        // Compares order as well as position, because the list keeps the companions in the order
        // of their creation.
        EXPECT_EQ(found, c.companions);
    }
}

// The ground around the leader is open, so nothing but the false byFloor argument keeps the pack
// away.
TEST_F(Spawning, PackComesOnlyAtGeneration) {
    MonsterType& k = kind(0, "wolf", 1);
    k.ability = MonsterAbility::PackCreature;
    carve(2, 1, 1, 20, 15);
    scriptRandomAnswers({1, 1, 1, 0});
    ASSERT_EQ(spawnMonster(10, 10, 2, false, VariantMode::Never, -1), 1);
    EXPECT_EQ(listLength(), 1);
}

// Answer 0 grants the variant, so row 0, a pack kind, is refused and the kind is drawn again. The
// second 250 in the requests is that repeated draw; it gives row 1, and the last answer makes it
// quick.
TEST_F(Spawning, PackKindsAreSkippedWhenAVariantIsWanted) {
    kind(0, "wolf", 1).ability = MonsterAbility::PackCreature;
    kind(1, "rat", 1);
    scriptRandomAnswers({0, 0, 1, 1});
    MonsterTemplate t = rollMonsterKind(0, VariantMode::OneIn80, 7);
    EXPECT_STREQ(t.name, "quick rat");
    EXPECT_EQ(requests(), (std::vector<int>{80, 250, 250, 6}));
}

struct FilterCase {
    const char* what;
    int ability;
    std::uint16_t colour;
    int hitPoints;
    int terrain;
    bool accepted;
};

// A terrain kind needs terrain of exactly its own colour. A stalker of colour 11 appears only on
// terrain 11, and one of colour 15 is refused there but accepted on grey 7. Stalkers of another
// colour are not bound to the terrain. A row without positive hit points is never taken.
TEST_F(Spawning, KindFiltersByTerrainAndEmptiness) {
    const FilterCase cases[] = {
        {"terrain kind on its colour", MonsterAbility::TerrainSpecific, 11, 10, 11, true},
        {"terrain kind elsewhere", MonsterAbility::TerrainSpecific, 11, 10, 15, false},
        {"grey terrain kind on grey", MonsterAbility::TerrainSpecific, 7, 10, 7, true},
        {"icy stalker on ice", MonsterAbility::Stalker, 11, 10, 11, true},
        {"icy stalker on snow", MonsterAbility::Stalker, 11, 10, 15, false},
        {"icy stalker on grey", MonsterAbility::Stalker, 11, 10, 7, false},
        {"snowy stalker on ice", MonsterAbility::Stalker, 15, 10, 11, false},
        {"snowy stalker on grey", MonsterAbility::Stalker, 15, 10, 7, true},
        {"other stalker anywhere", MonsterAbility::Stalker, 4, 10, 11, true},
        {"empty row", 0, 2, 0, 7, false},
        {"negative hit points", 0, 2, -5, 7, false},
        {"plain kind", 0, 2, 1, 11, true},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        MonsterType& k = kind(0, "candidate", 1, c.hitPoints);
        k.ability = c.ability;
        k.colour = c.colour;
        kind(1, "fallback", 1);
        clearScriptedAnswers();
        // A refused candidate costs a second kind draw, which has to land on the fallback in row
        // 1. For an accepted one a single answer will do.
        scriptRandomAnswers(c.accepted ? std::vector<int>{0} : std::vector<int>{0, 1});
        EXPECT_STREQ(rollMonsterKind(0, VariantMode::Never, c.terrain).name, c.accepted ? "candidate" : "fallback");
    }
}

// Wall colour 3 counts as terrain 11 and 7 stays 7; the other walls tried here, 0 and 8 among
// them, count as 15.
TEST_F(Spawning, TerrainColourComesFromTheWall) {
    const std::pair<std::uint16_t, int> cases[] = {{3, 11}, {7, 7}, {15, 15}, {0, 15}, {8, 15}};
    for (auto [wall, terrain] : cases) {
        setWallColour(4, wall);
        EXPECT_EQ(terrainColourOf(4), terrain) << wall;
    }
}

struct ColourMatchCase {
    const char* name;
    int ability;
    char glyph;
    std::uint16_t wall;
    std::uint16_t colour;
};

// Chameleons and the rolling boulder turn 11 on wall colour 3 and 15 on wall colour 7. The
// floating wall takes the wall's colour as it is, 3 on 3, and needs its exact name for that.
TEST_F(Spawning, MatchTerrainColourOnlyForColourMatchers) {
    const ColourMatchCase cases[] = {
        {"arctic chameleon", MonsterAbility::Chameleon, 'c', 3, 11},
        {"arctic chameleon", MonsterAbility::Chameleon, 'c', 7, 15},
        {"arctic chameleon", MonsterAbility::Chameleon, 'c', 15, 15},
        {"quick arctic chameleon", MonsterAbility::Chameleon, 'c', 3, 11 | 64},
        {"floating wall", 0, '#', 7, 7},
        {"floating wall", 0, '#', 3, 3},
        {"tough floating wall", 0, '#', 15, 2},   // not exactly the name: untouched
        {"rolling boulder", 0, 'O', 3, 11},
        {"rolling boulder", 0, 'O', 7, 15},
        {"wolf", 0, 'w', 3, 2},
        {"mimic", MonsterAbility::Chameleon, '#', 15, 15},
    };
    for (const ColourMatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on wall colour " + std::to_string(c.wall));
        setWallColour(5, c.wall);
        Monster m;
        std::strcpy(m.name, c.name);
        m.ability = c.ability;
        m.glyph = c.glyph;
        m.floor = 5;
        // A start colour that no matching case expects, so a result of 2 means untouched. It
        // carries no highlight either, so the 64 of the quick chameleon can't be a leftover of the
        // old colour.
        m.colour = 2;
        m.matchTerrainColour();
        EXPECT_EQ(m.colour, c.colour);
    }
}

// Joins both steps in one spawn: the quick variant is rolled first, then the floor's colour 11
// replaces the kind's white. The highlight has to survive that replacement.
TEST_F(Spawning, QuickChameleonOnIcyFloor) {
    MonsterType& k = kind(0, "arctic chameleon", 1);
    k.ability = MonsterAbility::Chameleon;
    k.colour = White;
    setWallColour(2, 3);
    carve(2, 1, 1, 20, 10);
    scriptRandomAnswers({99, 1, 1, 1, 0, 0, 1});
    ASSERT_EQ(spawnMonster(10, 5, 2, true, VariantMode::OneIn80, -1), 1);
    EXPECT_STREQ(monsterList->name, "quick arctic chameleon");
    EXPECT_EQ(monsterList->colour, 11 | 64);
}

TEST_F(Spawning, KindDrawFallsBackToTheNearestLevel) {
    kind(5, "low", 3);
    kind(9, "high", 40);
    kind(12, "also low", 3);
    // Target 20: nothing within two levels; "low" is nearer than "high" and
    // the lower row wins the tie. No draw is wasted on a hopeless search.
    EXPECT_STREQ(rollMonsterKind(19, VariantMode::Never, 7).name, "low");
    // At level 40 "high" was 20 away from the target and lost to "low", which is 17 away. At 36 it
    // is 16 away and wins.
    kind(9, "high", 36);
    EXPECT_STREQ(rollMonsterKind(19, VariantMode::Never, 7).name, "high");
}

// The only kind is a stalker of colour 11 and the terrain is 15, so no row can be taken and even
// the fallback finds nothing. The statement runs in a process of its own, because the roll ends
// the program with status 1.
TEST_F(Spawning, NoKindThatCanAppearEndsTheGame) {
    kind(0, "icy stalker", 1).ability = MonsterAbility::Stalker;
    monsterTypes[0].colour = 11;
    EXPECT_EXIT(
        {
            memterm::pushKey(' ');
            std::atexit([] {
                // The roll doesn't return, so the screen can be read only from an exit handler,
                // which passes it to the parent through the error output. The final 0 counts the
                // pending keys: the one pushed above was consumed, so the program did wait for a
                // key before it ended.
                std::fprintf(stderr, "%s|%s|%zu", memterm::textAt(20, 20, 53).c_str(),
                             memterm::textAt(28, 5, 20).c_str(), memterm::pendingKeys());
            });
            rollMonsterKind(1, VariantMode::Never, 15);
        },
        ::testing::ExitedWithCode(1), "The monster file has no monster that can appear here!\\|Press a key to exit.\\|0");
}

TEST_F(Spawning, SpawnedMonstersCanBeDrawn) {
    kind(0, "rat", 1);
    carve(2, 1, 1, 20, 10);
    // The cell has to be visible and the player on the same floor for the monster to be drawn.
    dungeon[2].at(10, 5).visible = 1;
    player.floorIndex = 2;
    scriptRandomAnswers({99, 1, 1, 1, 0, 0, 0});
    ASSERT_EQ(spawnMonster(10, 5, 2, true, VariantMode::OneIn80, -1), 1);
    drawMonsters();
    // The variant is named "superior rat", but the glyph stays the kind's 'r'; only the colour
    // shows that it is a variant.
    EXPECT_EQ(memterm::charAt(10, 5), 'r');
    EXPECT_EQ(memterm::attrAt(10, 5), colourAttribute(Green + 64));
}

}  // namespace

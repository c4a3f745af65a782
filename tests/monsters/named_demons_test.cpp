/*
 * Checks the records that createNamedDemon builds, the names that isNamedDemon accepts and the way
 * messages name a monster. The creation tests script a random answer where a draw is expected,
 * create at a given cell and floor, and read the result back from the global monsterList and the
 * cell's occupied mark. Where no draw may happen, the generator's state is compared before and
 * after. The message tests place a mover with fighter, let one act run on it and compare the text
 * that is shown.
 */
#include "monsters/named_demons.h"

#include <vector>

#include "core/tick_loop.h"
#include "tests/monsters/monster_action_fixture.h"
#include "tests/monsters/monster_fixture.h"

namespace {

using NamedDemons = MonsterTest;

// The floor is input as well as expectation: createNamedDemon takes no name, so floor 13 has to
// yield Ikuazz. The last field, trickState, is compared with the monster's ability.
struct DemonRow {
    const char* name;
    int floor;
    std::uint16_t colour;
    int hitPoints, damageMin, damageMax, dodge, missChance, speed, actionCost;
    std::int64_t experience;
    int regenPeriod, regenAmount, meleeArmour, rangedArmour, danger, trickState;
};

const DemonRow demonRows[] = {
    {"Vir've", 6, 5, 100, 11, 13, 30, 200, 1000, 1000, 20, 20, 8, 8, 8, 12, -5},
    {"Ikuazz", 13, 5, 240, 22, 24, 60, 400, 2000, 1000, 160, 25, 17, 12, 11, 21, 0},
    {"Omuerp", 20, 5, 400, 38, 42, 100, 350, 1000, 1000, 1280, 20, 26, 21, 21, 30, 0},
    {"Nonehes", 27, 5, 600, 48, 53, 300, 300, 1000, 1000, 20476, 20, 40, 30, 30, 42, 0},
    {"Uramesiel", 34, 13, 800, 68, 72, 250, 250, 1000, 1000, 163828, 20, 53, 37, 38, 51, 0},
};

TEST_F(NamedDemons, EachDemonHasItsFixedStatistics) {
    for (const DemonRow& d : demonRows) {
        // Both answers of the single draw are tried, because trickVariant is the one field that
        // may depend on it: answer 0 gives variant 1, answer 1 gives variant 0. The rest of the
        // row has to hold in both passes.
        for (int trickRoll : {0, 1}) {
            SCOPED_TRACE(std::string(d.name) + " trick roll " + std::to_string(trickRoll));
            // New demons are appended at the tail while the checks below read the head, so the
            // list has to be empty before each creation.
            freeMonsterList();
            clearScriptedAnswers();
            scriptRandomAnswers({trickRoll});
            createNamedDemon(40, 9, d.floor, NamedDemonForm::Demon);
            // One request with range 2 is the trick roll. Any further request would mean that a
            // statistic is rolled instead of fixed.
            EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{2});
            ASSERT_NE(monsterList, nullptr);
            const Monster& m = *monsterList;
            EXPECT_STREQ(m.name, d.name);
            EXPECT_EQ(m.x, 40);
            EXPECT_EQ(m.y, 9);
            EXPECT_EQ(m.floor, d.floor);
            EXPECT_EQ(m.glyph, '&');
            EXPECT_EQ(m.colour, d.colour);
            EXPECT_EQ(m.hitPoints, d.hitPoints);
            EXPECT_EQ(m.maxHitPoints, d.hitPoints);
            EXPECT_EQ(m.damageMin, d.damageMin);
            EXPECT_EQ(m.damageMax, d.damageMax);
            EXPECT_EQ(m.dodge, d.dodge);
            EXPECT_EQ(m.missChance, d.missChance);
            EXPECT_EQ(m.speed, d.speed);
            EXPECT_EQ(m.actionCost, d.actionCost);
            EXPECT_EQ(m.experience, d.experience);
            EXPECT_EQ(m.regenPeriod, d.regenPeriod);
            EXPECT_EQ(m.regenAmount, d.regenAmount);
            EXPECT_EQ(m.meleeArmour, d.meleeArmour);
            EXPECT_EQ(m.rangedArmour, d.rangedArmour);
            EXPECT_EQ(m.dangerRating, d.danger);
            EXPECT_EQ(m.ability, d.trickState);
            EXPECT_EQ(m.hasRangedAttack, 1);
            EXPECT_EQ(m.livingBeing, 1);
            EXPECT_EQ(m.alive, 1);
            EXPECT_EQ(m.energy, 0);
            EXPECT_EQ(m.trickVariant, trickRoll == 0 ? 1 : 0);
            EXPECT_EQ(dungeon[d.floor].at(40, 9).occupied, 1);
        }
    }
}

// Holds just the values that differ between the four copy forms; the common ones are literals in
// the test. The single armour value is expected for melee and ranged alike.
struct CopyRow {
    NamedDemonForm form;
    int hitPoints, maxHitPoints, dodge, missChance, armour;
};

// A copy starts below its own maximum, the first split with 250 of 400 hit points for example, and
// gives experience 0 where the demon itself gives 163828.
TEST_F(NamedDemons, CopiesOfUramesielAreBornWoundedAndWorthNothing) {
    const CopyRow rows[] = {
        {NamedDemonForm::FirstSplit, 250, 400, 100, 250, 18},
        {NamedDemonForm::SecondSplit, 50, 160, 75, 300, 15},
        {NamedDemonForm::FirstMirror, 125, 200, 75, 300, 15},
        {NamedDemonForm::SecondMirror, 50, 160, 75, 300, 15},
    };
    // Taken once before the loop, so a draw made for any of the four forms shows up in the
    // comparison at the end.
    RandomGenerator before = rng;
    for (const CopyRow& c : rows) {
        SCOPED_TRACE(static_cast<int>(c.form));
        freeMonsterList();
        createNamedDemon(12, 7, 34, c.form);
        ASSERT_NE(monsterList, nullptr);
        const Monster& m = *monsterList;
        EXPECT_STREQ(m.name, "Uramesiel");
        EXPECT_EQ(m.colour, 13);
        EXPECT_EQ(m.glyph, '&');
        EXPECT_EQ(m.hitPoints, c.hitPoints);
        EXPECT_EQ(m.maxHitPoints, c.maxHitPoints);
        EXPECT_EQ(m.damageMin, 44);
        EXPECT_EQ(m.damageMax, 46);
        EXPECT_EQ(m.dodge, c.dodge);
        EXPECT_EQ(m.missChance, c.missChance);
        EXPECT_EQ(m.meleeArmour, c.armour);
        EXPECT_EQ(m.rangedArmour, c.armour);
        EXPECT_EQ(m.experience, 0);
        EXPECT_EQ(m.speed, 1000);
        EXPECT_EQ(m.actionCost, 1000);
        EXPECT_EQ(m.regenPeriod, 20);
        EXPECT_EQ(m.regenAmount, 1);
        EXPECT_EQ(m.dangerRating, 51);
        EXPECT_EQ(m.ability, -5);
        EXPECT_EQ(m.trickVariant, 0);
        EXPECT_EQ(m.hasRangedAttack, 1);
        EXPECT_EQ(m.livingBeing, 1);
        EXPECT_EQ(dungeon[34].at(12, 7).occupied, 1);
    }
    EXPECT_EQ(std::memcmp(before.state, rng.state, sizeof rng.state), 0) << "a copy makes no draw";
}

TEST_F(NamedDemons, DemonsJoinTheTailOfTheList) {
    addMonster("rat", 3, 3, 34);
    // One answer is enough for two creations, because the copy made after the demon draws nothing.
    scriptRandomAnswers({1});
    createNamedDemon(40, 9, 34, NamedDemonForm::Demon);
    createNamedDemon(41, 9, 34, NamedDemonForm::FirstSplit);
    EXPECT_EQ(listNames(), "rat,Uramesiel,Uramesiel");
    // Both records are called Uramesiel, so the experience tells them apart: 163828 before 0
    // proves that the demon came first and the copy went behind it.
    EXPECT_EQ(monsterList->next->experience, 163828);
    EXPECT_EQ(monsterList->next->next->experience, 0);
}

TEST_F(NamedDemons, RequestsWithoutADemonCreateNothing) {
    RandomGenerator before = rng;
    // Floor 5 has no demon for a valid form. Floor 6 does have one, so the next two requests can
    // fail only because of their form.
    createNamedDemon(40, 9, 5, NamedDemonForm::Demon);
    createNamedDemon(40, 9, 6, static_cast<NamedDemonForm>(5));
    createNamedDemon(40, 9, 6, static_cast<NamedDemonForm>(-1));
    EXPECT_EQ(monsterList, nullptr);
    EXPECT_EQ(dungeon[5].at(40, 9).occupied, 0);
    EXPECT_EQ(dungeon[6].at(40, 9).occupied, 0);
    EXPECT_EQ(std::memcmp(before.state, rng.state, sizeof rng.state), 0);
}

TEST_F(NamedDemons, NameTestIsExact) {
    for (const char* name : {"Vir've", "Ikuazz", "Omuerp", "Nonehes", "Uramesiel"}) EXPECT_TRUE(isNamedDemon(name)) << name;
    // Near misses: a variant prefix, a trailing space, a lower-case first letter, the empty
    // string, a missing last letter and a missing apostrophe. A comparison by prefix, by part or
    // without regard to case would accept some of them.
    for (const char* name : {"quick Ikuazz", "Ikuazz ", "ikuazz", "", "Uramesie", "Virve", "demon"}) {
        EXPECT_FALSE(isNamedDemon(name)) << '"' << name << '"';
    }
    EXPECT_FALSE(isNamedDemon(nullptr));
}

// A named demon's name stands alone wherever a message names a monster;
// any other monster gets its article.
using MonsterNamesInMessages = MonsterActionTest;

TEST_F(MonsterNamesInMessages, ADemonsNameStandsAloneAndAnyOtherTakesItsArticle) {
    struct Row {
        const char* name;
        const char* starting;
        const char* inside;
    };
    const Row rows[] = {{"rat", "The rat", "the rat"}, {"Vir've", "Vir've", "Vir've"}, {"Uramesiel", "Uramesiel", "Uramesiel"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Monster* m = fighter(row.name, 20, 10);
        EXPECT_EQ(nameStartingSentence(*m), row.starting);
        EXPECT_EQ(nameInSentence(*m), row.inside);
    }
}

TEST_F(MonsterNamesInMessages, TheMessagesOfATurnNameTheMonsterThatWay) {
    struct Row {
        const char* what;
        const char* mover;
        const char* other;  // the partner of a swap, if any
        // A plain function pointer, so the lambdas below can't capture anything. What they need
        // comes through the mover or from globals.
        void (*act)(Monster& mover);
        const char* message;
    };
    auto stunEnds = [](Monster& m) {
        // With one turn left, the counter runs out within this very takeTurn, which is what brings
        // up the message.
        m.stunTurns = 1;
        m.takeTurn();
    };
    auto tauntEnds = [](Monster& m) {
        m.tauntTurns = 1;
        m.speed = 0;  // no action after the counters
        m.takeTurn();
    };
    // The mover stands at (11, 11), diagonally next to the '>' set at (10, 10) on floor 0. The
    // carved floor 1 with its '<' is where it arrives.
    auto follows = [](Monster&) {
        carve(1, 1, 1, 30, 10);
        dungeon[1].at(20, 5).glyph = '<';
        dungeon[0].at(10, 10).glyph = '>';
        letMonstersFollow(1);
    };
    auto swaps = [](Monster& m) {
        m.hitPoints = 5;  // hurt, beside the player, a fresh one behind
        m.trySwapPlaces();
    };
    const Row rows[] = {
        {"stun", "rat", nullptr, stunEnds, "The rat isn't stunned anymore."},
        {"stun", "Vir've", nullptr, stunEnds, "Vir've isn't stunned anymore."},
        {"taunt", "rat", nullptr, tauntEnds, "The rat isn't taunted anymore."},
        {"taunt", "Vir've", nullptr, tauntEnds, "Vir've isn't taunted anymore."},
        {"follow", "rat", nullptr, follows, "The rat follows you."},
        {"follow", "Ikuazz", nullptr, follows, "Ikuazz follows you."},
        {"swap", "rat", "orc", swaps, "The rat and the orc swap places."},
        {"swap", "Vir've", "rat", swaps, "Vir've and the rat swap places."},
        {"swap", "rat", "Vir've", swaps, "The rat and Vir've swap places."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " of " + row.mover);
        // The fixture is rebuilt by hand for each row, since one row's monsters, carved floor,
        // stairs and message would otherwise leak into the next. The mover has to be placed after
        // this, not before.
        TearDown();
        SetUp();
        Monster* mover = fighter(row.mover, 11, 11);
        if (row.other) fighter(row.other, 12, 12);
        see(11, 11);
        row.act(*mover);
        EXPECT_EQ(shown(), row.message);
    }
}

}  // namespace

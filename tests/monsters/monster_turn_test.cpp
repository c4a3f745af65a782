/*
 * Runs monsters set up by hand through turns and single actions and checks the effect on them, the
 * player and the floor. takeTurn covers a whole turn with stun, taunt, bleeding and energy, while
 * act is a single action; StairsArrival goes through player.descendStairs, which gives monsters on
 * the new floor catch-up turns. The dungeon and the player are shared state, so tests that loop
 * over cases wrap each case in SetUp and TearDown.
 */
#include "monsters/monster_turn.h"

#include <vector>

#include "core/tick_loop.h"
#include "tests/monsters/monster_action_fixture.h"

namespace {

class MonsterTurn : public MonsterActionTest {};

TEST_F(MonsterTurn, EnergyIsPaidBeforeAndGainedAfterTheActions) {
    // Off the player's floor a monster only wanders; each action counts one
    // regeneration, so the counter tells the number of actions.
    carve(1, 1, 1, 30, 17);
    Monster* normal = fighter("rat", 10, 10, 10, 1);
    Monster* quick = fighter("quick rat", 20, 10, 10, 1);
    quick->speed = 2000;
    // The first call finds no energy to spend and just gains some. The second spends it: the rat's
    // gain pays for one action, the quick rat's 2000 for two.
    normal->takeTurn();
    quick->takeTurn();
    EXPECT_EQ(normal->regenCounter, 0) << "a fresh monster does not act in its first tick";
    EXPECT_EQ(quick->regenCounter, 0);
    normal->takeTurn();
    quick->takeTurn();
    EXPECT_EQ(normal->regenCounter, 1);
    EXPECT_EQ(quick->regenCounter, 2);
}

TEST_F(MonsterTurn, CostBelowOneIsTreatedAsOne) {
    carve(1, 1, 1, 30, 17);
    Monster* m = fighter("rat", 10, 10, 10, 1);
    // Taken literally, a cost of 0 would never use the energy up. Counted as 1, the 3 energy pay
    // for three actions, and the turn then adds the rat's speed of 1000 to the 0 left.
    m->actionCost = 0;
    m->energy = 3;
    m->takeTurn();
    EXPECT_EQ(m->regenCounter, 3);
    EXPECT_EQ(m->energy, 1000);
}

TEST_F(MonsterTurn, StunCostsTheWholeTurnAndItsEndIsReportedAtOnce) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "seen" : "unseen");
        // googletest runs SetUp before the body and TearDown after it as well, so both have to
        // bear being called twice in a row.
        SetUp();
        Monster* rat = fighter("rat", 20, 10);
        if (visible) see(20, 10);
        rat->stunTurns = 1;
        // Enough to act on, so the unchanged energy and counter show that even the last stunned
        // turn skips both the actions and the gain.
        rat->energy = 1000;
        rat->takeTurn();
        EXPECT_EQ(rat->stunTurns, 0);
        EXPECT_EQ(rat->energy, 1000) << "no energy gained";
        EXPECT_EQ(rat->regenCounter, 0) << "no action";
        EXPECT_EQ(shown(), visible ? "The rat isn't stunned anymore." : "");
        TearDown();
    }
}

TEST_F(MonsterTurn, TauntEndsAndTheBowComesBack) {
    Monster* rat = fighter("rat", 20, 10);
    see(20, 10);
    rat->tauntTurns = 1;
    rat->takeTurn();
    EXPECT_EQ(rat->hasRangedAttack, 1);
    EXPECT_EQ(shown(), "The rat isn't taunted anymore.");
}

TEST_F(MonsterTurn, BleedingReportsAndStainsTheGround) {
    struct Case {
        const char* what;
        const char* name;
        int hitPoints;
        int turns;
        bool visible;
        int floor;
        const char* shown;
        int colour;  // of the first character (light cyan is the plain message colour); -2 nothing shown
        // What bleedDamage holds afterwards: still 2 while the bleeding goes on, 0 once it has
        // stopped, -1 once the monster has died of it.
        int damageAfter;
    };
    // Bleeding takes 2 hit points: from 10 the monster lives on, from 2 it reaches 0 and dies. In
    // the other-floor case the cell is marked as seen on floor 1 while the player is on floor 0,
    // so the silence comes from the floor.
    const std::vector<Case> cases = {
        {"bleeds", "rat", 10, 3, true, 0, "The rat bleeds.", LightCyan, 2},
        {"last turn", "rat", 10, 1, true, 0, "The rat bleeds. Its bleeding stops.", LightCyan, 0},
        {"dies", "rat", 2, 3, true, 0, "The rat dies of its wounds.", LightRed, -1},
        {"demon dies", "Ikuazz", 2, 3, true, 0, "Ikuazz dies of its wounds.", LightCyan, -1},
        {"demon bleeds", "Ikuazz", 10, 3, true, 0, "Ikuazz bleeds.", LightCyan, 2},
        {"unseen", "rat", 2, 3, false, 0, "", -2, -1},
        {"other floor", "rat", 2, 3, true, 1, "", -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        carve(1, 1, 1, 30, 17);
        Monster* m = fighter(c.name, 20, 10, 10, c.floor);
        m->hitPoints = c.hitPoints;
        m->bleedTurns = c.turns;
        m->bleedDamage = 2;
        if (c.visible) see(20, 10, c.floor);
        scriptRandomAnswers({0});
        m->takeTurn();
        EXPECT_EQ(dungeon[c.floor].at(20, 10).colour, Red) << "blood whether seen or not";
        EXPECT_EQ(m->bleedDamage, c.damageAfter);
        if (c.damageAfter == -1) {
            EXPECT_EQ(m->bleedTurns, 0) << "a bled-out monster bleeds no more";
        }
        const std::string text = shown();
        EXPECT_EQ(text, c.shown);
        if (c.colour != -2) {
            // The first six characters, "The ra" or "Ikuazz", stand for the whole message.
            EXPECT_EQ(colourOfText(text.substr(0, 6)), c.colour);
        }
        TearDown();
    }
}

TEST_F(MonsterTurn, LivelyFloorsDoubleRegeneration) {
    for (int kind : {0, 7}) {
        SCOPED_TRACE(kind);
        SetUp();
        dungeon[0].kind = kind;
        Monster* m = fighter("rat", 20, 10);
        m->hitPoints = 3;
        m->regenPeriod = 2;
        m->regenAmount = 2;
        m->regenerate();
        EXPECT_EQ(m->hitPoints, 3);
        // The second call brings regenCounter to the period of 2, heals and resets it to 0: 3 + 2
        // = 5, or 3 + 2 * 2 = 7 on a floor of kind 7.
        m->regenerate();
        EXPECT_EQ(m->hitPoints, kind == 7 ? 7 : 5);
        EXPECT_EQ(m->regenCounter, 0);
        m->regenAmount = 50;
        // One short of the period, so the next call heals.
        m->regenCounter = 1;
        m->regenerate();
        EXPECT_EQ(m->hitPoints, 10) << "capped at the maximum";
        TearDown();
    }
}

TEST_F(MonsterTurn, ShootersShootWithinFiveAndChaseBeyond) {
    struct Case {
        int x;
        int y;
        bool shoots;
    };
    // With the player at (10,10), column and row distance are limited separately: (15,15) is 5
    // away on both and in range, while 6 along one axis is out.
    const std::vector<Case> cases = {{15, 15, true}, {5, 5, true}, {16, 10, false}, {10, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        SetUp();
        Monster* archer = fighter("kobold archer", c.x, c.y);
        archer->hasRangedAttack = 1;
        archer->aware = 1;
        see(c.x, c.y);
        player.hitPoints = 1000;
        const int result = archer->act();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(memterm::printed("/", 10, 10, Brown), c.shoots);
        if (!c.shoots) {
            // Packs the position into one number, (16,10) as 1610, so a step along either axis
            // counts as a move.
            EXPECT_NE(archer->x * 100 + archer->y, c.x * 100 + c.y) << "it chases";
        }
        TearDown();
    }
}

TEST_F(MonsterTurn, MeleeOnlyFromAVisibleCell) {
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "seen" : "unseen");
        SetUp();
        player.hitPoints = 1000;
        Monster* orc = fighter("orc", 11, 10);
        // Equal ends fix the damage of a blow at 5.
        orc->damageMin = orc->damageMax = 5;
        if (visible) see(11, 10);
        orc->act();
        EXPECT_EQ(player.hitPoints, visible ? 995 : 1000);
        TearDown();
    }
}

TEST_F(MonsterTurn, ThreeStrikesExceptOnAStupidFloor) {
    for (int kind : {0, 17}) {
        SCOPED_TRACE(kind);
        SetUp();
        dungeon[0].kind = kind;
        player.hitPoints = 1000;
        Monster* m = fighter("hydra", 11, 10);
        m->ability = MonsterAbility::ThreeStrikes;
        m->damageMin = m->damageMax = 5;
        see(11, 10);
        m->act();
        // Three blows of 5 leave 985; on a floor of kind 17 a single blow leaves 995.
        EXPECT_EQ(player.hitPoints, kind == 17 ? 995 : 985);
        TearDown();
    }
}

TEST_F(MonsterTurn, UnawareStalkerWaitsUntilThePlayerIsBesideIt) {
    Monster* stalker = fighter("ice lurker", 20, 10);
    stalker->ability = MonsterAbility::Stalker;
    see(20, 10);
    for (int i = 0; i < 20; ++i) stalker->act();
    EXPECT_EQ(stalker->x, 20);
    EXPECT_EQ(stalker->y, 10);
    EXPECT_EQ(stalker->aware, 0);
    EXPECT_EQ(stalker->seenPlayer, 0);
    // One column away from the stalker at 20, which is what wakes it; its cell was visible during
    // the twenty idle actions too.
    player.x = 19;
    player.hitPoints = 1000;
    stalker->act();
    EXPECT_EQ(stalker->aware, 1);
    EXPECT_EQ(stalker->seenPlayer, 1);
}

TEST_F(MonsterTurn, RememberedCellGivesAwarenessButNotSight) {
    Monster* m = fighter("rat", 30, 10);
    dungeon[0].at(30, 10).remembered = 1;
    m->act();
    EXPECT_EQ(m->aware, 1);
    EXPECT_EQ(m->seenPlayer, 0);
}

TEST_F(MonsterTurn, StealthRingHidesThePlayerFromAllButTheDemons) {
    wearAccessory(3, 13);
    Monster* rat = fighter("rat", 30, 10);
    Monster* demon = fighter("Ikuazz", 30, 12);
    // A remembered cell is enough to make a rat aware in the test above, so the rat's 0 here comes
    // from the ring, and the demon's 1 shows that it is exempt.
    dungeon[0].at(30, 10).remembered = 1;
    dungeon[0].at(30, 12).remembered = 1;
    rat->act();
    demon->act();
    EXPECT_EQ(rat->aware, 0);
    EXPECT_EQ(demon->aware, 1);
}

TEST_F(MonsterTurn, StealthRingShortensTheChase) {
    for (bool ring : {false, true}) {
        SCOPED_TRACE(ring ? "ring" : "no ring");
        SetUp();
        if (ring) wearAccessory(2, 13);
        // Six columns east of the player. The chase takes it to 15; the scripted step takes it the
        // other way, to 17, so the two cannot be confused.
        Monster* rat = fighter("rat", 16, 10);
        rat->aware = 1;
        // Unchased, it wanders: answer 2 is east.
        if (ring) scriptRandomAnswers({2});
        rat->act();
        EXPECT_EQ(rat->x, ring ? 17 : 15);
        TearDown();
    }
}

TEST_F(MonsterTurn, TrailsOfColdWarmAndBleedingMonsters) {
    struct Case {
        const char* what;
        int ability;
        std::uint16_t wallColour;
        std::uint16_t before;
        std::uint16_t after;
    };
    // The wall colour matters to the cold trail: with 7 it turns 15 into 11, with 3 it leaves 15
    // alone. The warm trail turns 11 into 15 with either.
    const std::vector<Case> cases = {
        {"cold touch on grey floor", MonsterAbility::ColdTouch, 7, 15, 11},
        {"frostbites on grey floor", MonsterAbility::Frostbites, 7, 15, 11},
        {"cold touch on blue floor", MonsterAbility::ColdTouch, 3, 15, 15},
        {"warm touch on grey floor", MonsterAbility::WarmTouch, 7, 11, 15},
        {"warm touch on blue floor", MonsterAbility::WarmTouch, 3, 11, 15},
        {"warm touch leaves white alone", MonsterAbility::WarmTouch, 3, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        setWallColour(0, c.wallColour);
        Monster* m = fighter("yeti", 20, 10);
        m->ability = c.ability;
        dungeon[0].at(20, 10).colour = c.before;
        m->leaveTerrainTrail();
        EXPECT_EQ(dungeon[0].at(20, 10).colour, c.after);
        TearDown();
    }
    Monster* m = fighter("rat", 30, 10);
    m->bleedTurns = 2;
    scriptRandomAnswers({1});
    m->leaveTerrainTrail();
    EXPECT_EQ(dungeon[0].at(30, 10).colour, LightRed);
}

TEST_F(MonsterTurn, MonsterOnTheArrivalStairsVanishesSilently) {
    dungeon[1].at(20, 5).glyph = '<';
    // Worth 50 experience, so a removal that counted as a kill would show on the player. The bat
    // one column over must be spared.
    fighter("rat", 20, 5, 10, 1)->experience = 50;
    fighter("bat", 21, 5, 10, 1);
    player.floorIndex = 1;
    player.x = 20;
    player.y = 5;
    // The mark now stands for the player, so removing the rat must not clear it.
    dungeon[1].at(20, 5).occupied = 1;
    removeMonstersOnStairs(20, 5, 1);
    EXPECT_EQ(listNames(), "bat");
    EXPECT_EQ(player.experience, 0);
    EXPECT_EQ(player.monstersSlain, 0);
    EXPECT_EQ(dungeon[1].at(20, 5).occupied, 1) << "the player still stands there";
    EXPECT_EQ(shown(), "");
}

// The player goes down from (10,10) of floor 0 to the up stairs (20,5) of
// floor 1.
class StairsArrival : public MonsterTurn {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below change the dungeon it prepares. The
        // '<' goes in after the carve, whose area covers (20,5).
        MonsterTurn::SetUp();
        dungeon[0].at(10, 10).glyph = '>';
        carve(1, 1, 1, MapWidth - 2, MapHeight - 2);
        dungeon[1].at(20, 5).glyph = '<';
    }
};

TEST_F(StairsArrival, CatchUpTurnsStayOffStairsAndHealTheDemons) {
    // A monster whose only ways out are stairs.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) dungeon[1].at(41 + dx, 10 + dy).glyph = '#';
    // The loop walls the middle cell too, so it is reopened afterwards, and stairs then replace
    // the walls to its left and right.
    dungeon[1].at(41, 10).glyph = '.';
    dungeon[1].at(40, 10).glyph = '<';
    dungeon[1].at(42, 10).glyph = '>';
    Monster* boxed = fighter("rat", 41, 10, 10, 1);
    boxed->aware = 1;
    Monster* demon = fighter("Ikuazz", 60, 10, 100, 1);
    demon->hitPoints = 1;
    Monster* onStairs = fighter("bat", 20, 5, 10, 1);
    onStairs->stunTurns = 30;  // stays put through the catch-up
    onStairs->experience = 40;

    ASSERT_EQ(player.descendStairs(), 1);
    EXPECT_EQ(player.floorIndex, 1);
    EXPECT_EQ(boxed->x, 41);
    EXPECT_EQ(demon->hitPoints, 100);
    EXPECT_EQ(listNames(), "rat,Ikuazz") << "the monster on the arrival stairs is gone";
    EXPECT_EQ(player.experience, 0);
    EXPECT_EQ(shown(), "");
}

TEST_F(StairsArrival, MonsterThatBledOutStaysDeadUntilTheDeathPass) {
    Monster* m = fighter("rat", 24, 5, 10, 1);
    m->hitPoints = 1;
    m->bleedDamage = 5;
    m->bleedTurns = 3;
    m->experience = 9;
    // Energy and regeneration that could undo the death: bleeding takes the rat from 1 to -4, and
    // one regeneration of 5 would lift it back to 1. The -4 holds because its turn ends at the
    // death.
    m->energy = 5000;
    m->regenPeriod = 1;
    m->regenAmount = 5;

    ASSERT_EQ(player.descendStairs(), 1);
    EXPECT_EQ(m->hitPoints, -4);
    EXPECT_EQ(m->x, 24) << "it never acted";
    // With the cell in view, the unharmed player and the missing kill message cannot be put down
    // to the rat being out of sight.
    ASSERT_TRUE(dungeon[1].at(24, 5).visible);
    player.hitPoints = 1000;
    player.energy = 0;

    // The next tick: its turn does nothing, the death pass removes it.
    m->takeTurn();
    EXPECT_EQ(m->hitPoints, -4);
    // The dead rat leaves the list here. Unlike a monster cleared from the arrival stairs, it
    // counts as slain and yields its experience.
    runMonsterTurns();
    EXPECT_EQ(listLength(), 0);
    EXPECT_EQ(player.monstersSlain, 1);
    EXPECT_GE(player.experience, 9);
    EXPECT_EQ(player.hitPoints, 1000);
    EXPECT_EQ(shown().find("You kill"), std::string::npos);
}

}  // namespace

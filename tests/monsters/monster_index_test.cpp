// Whether a cell holds a monster is answered by an index of the cells, not
// by walking the list. Every way the game (or a test) moves, adds or removes
// a record must keep the index in step with the list.
#include <functional>
#include <utility>

#include "monsters/monster.h"
#include "monsters/monster_movement.h"
#include "tests/monsters/monster_fixture.h"
#include "tests/support/monster_places.h"

namespace {

class MonsterIndex : public MonsterTest {
public:
    void SetUp() override {
        MonsterTest::SetUp();
        makeScene();
    }
    // Two open floors, the first with stairs up on the second, the player
    // on the first and four monsters: a beside b, c beside the player, d on
    // the second floor.
    void makeScene() {
        freeMonsterList();
        for (Floor& floor : dungeon) floor = Floor{};
        carve(0, 1, 1, 78, 17);
        carve(1, 1, 1, 78, 17);
        dungeon[1].at(5, 5).glyph = '<';
        player.floorIndex = 0;
        player.x = 40;
        player.y = 9;
        a = addMonster("a", 10, 5, 0);
        b = addMonster("b", 11, 5, 0);
        c = addMonster("c", 41, 9, 0);
        d = addMonster("d", 30, 12, 1);
        for (Monster* m = monsterList; m; m = m->next) m->hitPoints = m->maxHitPoints = 10;
    }
    Monster* a = nullptr;
    Monster* b = nullptr;
    Monster* c = nullptr;
    Monster* d = nullptr;
};

TEST_F(MonsterIndex, EveryWayOfMovingARecordKeepsTheIndexInStep) {
    const struct {
        const char* name;
        std::function<void(MonsterIndex&)> change;
    } changes[] = {
        {"a single step", [](MonsterIndex& t) { EXPECT_TRUE(t.a->stepNorth()); }},
        {"a step refused by the one beside", [](MonsterIndex& t) { EXPECT_FALSE(t.a->stepEast()); }},
        {"a step towards the player", [](MonsterIndex& t) { EXPECT_TRUE(t.b->moveToward(player.x, player.y)); }},
        {"wandering", [](MonsterIndex& t) { t.d->aware = 1, t.d->wander(); }},
        {"following the player down", [](MonsterIndex& t) { t.c->followPlayer(1); EXPECT_EQ(t.c->floor, 1); }},
        {"its fields set one by one", [](MonsterIndex& t) { t.a->x = 60, t.a->y = 2, t.a->floor = 7; }},
        {"its fields changed in place", [](MonsterIndex& t) { t.b->x += 3, t.b->y -= 1; }},
        {"two records swapping places",
         [](MonsterIndex& t) { std::swap(t.a->x, t.d->x), std::swap(t.a->floor, t.d->floor); }},
        {"a whole record copied over another",
         [](MonsterIndex& t) {
             Monster* next = t.a->next;
             *t.a = *t.d;
             t.a->next = next;
         }},
        {"a record off the map and off the dungeon", [](MonsterIndex& t) { t.a->x = -1, t.b->floor = FloorCount; }},
        {"a record back from off the map", [](MonsterIndex& t) { t.a->x = -1, t.a->x = 15; }},
        {"a birth", [](MonsterIndex&) { addMonster("e", 12, 7, 0); }},
        {"a birth on a taken cell", [](MonsterIndex&) { addMonster("f", 11, 5, 0); }},
        {"deaths, purged", [](MonsterIndex& t) { t.a->alive = 0, t.c->alive = 0, purgeDeadMonsters(); }},
        {"a death not yet purged", [](MonsterIndex& t) { t.b->alive = 0; }},
        {"the whole list freed", [](MonsterIndex&) { freeMonsterList(); }},
        {"the list freed and filled again", [](MonsterIndex&) { freeMonsterList(), addMonster("g", 3, 3, 2); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        makeScene();
        ASSERT_TRUE(monsterIndexAgreesWithList());
        change.change(*this);
        EXPECT_TRUE(monsterIndexAgreesWithList());
    }
}

TEST_F(MonsterIndex, ACopyOfARecordMovesNothingInTheIndex) {
    Monster copy = *a;
    copy.x = 70;
    copy.floor = 4;
    EXPECT_TRUE(isMonsterAt(10, 5, 0));
    EXPECT_FALSE(isMonsterAt(70, 5, 4));
    auto x = a->x;  // a plain number, not the record's own
    x = 3;
    EXPECT_EQ(a->x, 10);
    EXPECT_TRUE(monsterIndexAgreesWithList());
}

TEST_F(MonsterIndex, PlacesOffTheMapAreFoundByWalkingTheList) {
    a->x = -1;
    d->floor = -2;
    EXPECT_TRUE(isMonsterAt(-1, 5, 0));
    EXPECT_EQ(findMonsterAt(-1, 5, 0), a);
    EXPECT_EQ(findMonsterAt(30, 12, -2), d);
    EXPECT_FALSE(isMonsterAt(-1, 6, 0));
    EXPECT_FALSE(isMonsterAt(10, 5, 0));
    EXPECT_TRUE(monsterIndexAgreesWithList());
}

// A list whose head was replaced behind the index's back (as start-up does)
// is indexed afresh; a record it lost moves nothing in the index after.
TEST_F(MonsterIndex, AListRelinkedBehindItsBackIsIndexedAfresh) {
    Monster* lost = monsterList;
    monsterList = lost->next;
    EXPECT_FALSE(isMonsterAt(10, 5, 0));
    lost->x = 11;
    lost->floor = 1;
    EXPECT_TRUE(monsterIndexAgreesWithList());
    lost->next = monsterList;
    monsterList = lost;
    EXPECT_TRUE(isMonsterAt(11, 5, 1));
    EXPECT_TRUE(monsterIndexAgreesWithList());
}

// More records on one cell than a count of the index holds (only a hostile
// save could ask for so many): the answers stay those of the list.
TEST_F(MonsterIndex, MoreRecordsOnOneCellThanACountHolds) {
    for (int i = 0; i < 65540; ++i) {
        auto* m = new Monster;
        m->x = 20;
        m->y = 10;
        appendMonster(m);
    }
    EXPECT_TRUE(isMonsterAt(20, 10, 0));
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->x == 20) m->alive = 0;
    }
    purgeDeadMonsters();
    EXPECT_FALSE(isMonsterAt(20, 10, 0));
    EXPECT_TRUE(isMonsterAt(10, 5, 0));
    EXPECT_TRUE(monsterIndexAgreesWithList());
}

}  // namespace

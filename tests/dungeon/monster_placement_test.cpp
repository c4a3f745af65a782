/*
 * Checks two things about the global monster list: that filling a floor respects cells already
 * taken by monsters, and that appending still works after the tail has gone. The fixture starts
 * each test with the kind files loaded and an empty list, and its helpers add monsters through
 * appendMonster and count them by walking the next pointers. The list is shared by all floors, so
 * per-floor checks filter on the floor field.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "core/globals.h"
#include "monsters/monster.h"
#include "tests/support/game_fixture.h"

namespace {

class MonsterPlacement : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadKindFiles();
        if (monsterList) freeMonsterList();
    }
    static Monster* put(int floor, int x, int y) {
        auto* m = new Monster;
        m->floor = floor;
        m->x = x;
        m->y = y;
        appendMonster(m);
        return m;
    }
    static int listLength() {
        int n = 0;
        for (const Monster* m = monsterList; m; m = m->next) ++n;
        return n;
    }
};

TEST_F(MonsterPlacement, ACellAlreadyHoldingAMonsterOfTheFloorGetsNoSecond) {
    // Half the open cells hold a monster left without the occupied mark; the
    // floor above has monsters on the other half, which must not matter.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        if (monsterList) freeMonsterList();
        rng.seed(seed);
        Floor& floor = dungeon[3];
        floor = Floor{};
        for (int x = 10; x < 20; ++x)
            for (int y = 5; y < 10; ++y) {
                floor.at(x, y).glyph = '.';
                // Even columns go to floor 3, so 25 of its 50 open cells are taken and 25 stay
                // free.
                put(x % 2 == 0 ? 3 : 2, x, y);
            }
        floor.populateWithMonsters(3, 20);
        std::map<std::pair<int, int>, int> onCell;
        for (const Monster* m = monsterList; m; m = m->next)
            if (m->floor == 3) ++onCell[{m->x, m->y}];
        // The loop above put in exactly 50, so a larger total proves that populateWithMonsters
        // added something and the one-per-cell check was really put to work.
        EXPECT_GT(listLength(), 50) << seed;
        for (const auto& [cell, count] : onCell)
            EXPECT_EQ(count, 1) << seed << ": " << cell.first << "," << cell.second;
    }
}

TEST_F(MonsterPlacement, AppendingAfterTheEndWasRemovedKeepsTheWholeList) {
    const struct {
        const char* name;
        bool killLast;
        bool freeAll;
    } cases[] = {{"last one purged", true, false}, {"list freed", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (monsterList) freeMonsterList();
        Monster* first = put(0, 1, 1);
        Monster* last = put(0, 2, 1);
        if (c.killLast) {
            last->alive = 0;
            purgeDeadMonsters();
        }
        if (c.freeAll) freeMonsterList();
        Monster* added = put(0, 3, 1);
        Monster* after = put(0, 4, 1);
        const Monster* tail = monsterList;
        while (tail->next) tail = tail->next;
        EXPECT_EQ(tail, after);
        EXPECT_EQ(added->next, after);
        // Once the list is freed, first points at a deleted monster, so the new head must be
        // added; after a purge first survives and three remain.
        EXPECT_EQ(monsterList, c.freeAll ? added : first);
        EXPECT_EQ(listLength(), c.freeAll ? 2 : 3);
    }
}

}  // namespace

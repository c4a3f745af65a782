/*
 * Exercises the linked list of monster records: appending, purging the dead, finding by position,
 * drawing and freeing. A kill here is only alive set to 0; the record, its cell's occupied flag
 * and the player's target stay as they are until purgeDeadMonsters runs. That purge also repaints
 * the cell the monster stood on, which the tests read back from the in-memory screen. Every test
 * starts from the empty list, fresh floors and blank screen of MonsterTest, and the table-driven
 * ones restore what they need between cases.
 */
#include "monsters/monster.h"

#include "core/output.h"
#include "tests/monsters/monster_fixture.h"

namespace {

using MonsterList = MonsterTest;

// Each case puts a to d at columns 10 to 13 of row 5, kills the lettered ones and purges. With
// "bc" the survivors read "a,d", the cells at 11 and 12 are freed, and those at 10 and 13 stay
// occupied.
TEST_F(MonsterList, PurgingKeepsTheOthersInCreationOrder) {
    struct Case {
        const char* dead;  // letters of the records killed before the purge
        const char* left;
    };
    // Covers the head, the middle, the tail, both ends, two neighbours, everybody and nobody,
    // since unlinking takes a different path for each.
    const Case cases[] = {
        {"a", "b,c,d"}, {"c", "a,b,d"}, {"d", "a,b,c"}, {"ad", "b,c"}, {"bc", "a,d"}, {"abcd", ""}, {"", "a,b,c,d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dead);
        freeMonsterList();
        // Wipes the occupied flags of the previous case, so the checks below see only this case's
        // records.
        dungeon[3] = Floor{};
        const char* names[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i) addMonster(names[i], 10 + i, 5, 3);
        for (Monster* m = monsterList; m; m = m->next) {
            if (std::strchr(c.dead, m->name[0])) m->alive = 0;
        }
        purgeDeadMonsters();
        EXPECT_EQ(listNames(), c.left);
        for (int i = 0; i < 4; ++i) {
            bool killed = std::strchr(c.dead, names[i][0]) != nullptr;
            EXPECT_EQ(dungeon[3].at(10 + i, 5).occupied, killed ? 0 : 1) << names[i];
            EXPECT_EQ(isMonsterAt(10 + i, 5, 3), !killed) << names[i];
        }
        // The tail is still reachable and ends the list.
        if (monsterList) {
            Monster* tail = monsterList;
            while (tail->next) tail = tail->next;
            EXPECT_EQ(tail->next, nullptr);
        }
    }
}

// Appending after the last record is gone must start a new list, not link onto the deleted record.
TEST_F(MonsterList, RemovingTheOnlyRecordEmptiesTheList) {
    Monster* m = addMonster("rat", 4, 4, 0);
    m->alive = 0;
    purgeDeadMonsters();
    EXPECT_EQ(monsterList, nullptr);
    addMonster("bat", 5, 5, 0);
    EXPECT_EQ(listNames(), "bat");
}

TEST_F(MonsterList, KilledMonsterCountsUntilPurged) {
    Monster* m = addMonster("rat", 7, 8, 2);
    m->alive = 0;
    EXPECT_TRUE(isMonsterAt(7, 8, 2));
    EXPECT_EQ(findMonsterAt(7, 8, 2), m);
    purgeDeadMonsters();
    EXPECT_FALSE(isMonsterAt(7, 8, 2));
    EXPECT_EQ(findMonsterAt(7, 8, 2), nullptr);
    EXPECT_EQ(dungeon[2].at(7, 8).occupied, 0);
}

// With two records on one cell the earlier one in the list is the answer.
TEST_F(MonsterList, PositionQueriesMatchFloorAndCellExactly) {
    Monster* first = addMonster("first", 7, 8, 2);
    addMonster("second", 7, 8, 2);
    addMonster("elsewhere", 7, 8, 3);
    EXPECT_EQ(findMonsterAt(7, 8, 2), first);
    EXPECT_STREQ(findMonsterAt(7, 8, 3)->name, "elsewhere");
    EXPECT_FALSE(isMonsterAt(7, 8, 4));
    EXPECT_FALSE(isMonsterAt(8, 8, 2));
    EXPECT_FALSE(isMonsterAt(7, 9, 2));
}

TEST_F(MonsterList, PurgeLeavesAnOccupiedFlagOfTwoAlone) {
    // Only a flag that holds exactly 1 is cleared.
    Monster* m = addMonster("rat", 7, 8, 2);
    dungeon[2].at(7, 8).occupied = 2;
    m->alive = 0;
    purgeDeadMonsters();
    EXPECT_EQ(dungeon[2].at(7, 8).occupied, 2);
}

// The target is a plain pointer, so it must be cleared when its record is purged. Checked once
// with the target at the tail and once with it as the only record.
TEST_F(MonsterList, PurgeForgetsTheTargetOfTheDeadMonster) {
    Monster* keep = addMonster("keep", 3, 3, 0);
    Monster* dead = addMonster("dead", 4, 3, 0);
    player.target = dead;
    dead->alive = 0;
    purgeDeadMonsters();
    EXPECT_EQ(player.target, nullptr);
    player.target = keep;
    keep->alive = 0;
    purgeDeadMonsters();
    EXPECT_EQ(player.target, nullptr);
}

struct RedrawCase {
    const char* what;
    int x, y, floor;
    char glyph;
    bool visible;
    bool remembered;
    bool printed;
};

// The purge prints the cell's own glyph only for visible, unremembered '.' ground on the player's
// floor, outside column 0 and row 0.
TEST_F(MonsterList, RemovedMonsterShowsItsTerrainOnlyWhereThePlayerSeesIt) {
    // Each refused case differs from the first in one respect, so a failure names the condition
    // that broke. The last one shows that the far corner, unlike column 0 and row 0, is still
    // printed.
    const RedrawCase cases[] = {
        {"visible ground", 10, 10, 0, '.', true, false, true},
        {"unseen ground", 10, 10, 0, '.', false, false, false},
        {"remembered cell", 10, 10, 0, '.', true, true, false},
        {"another floor", 10, 10, 1, '.', true, false, false},
        {"wall", 10, 10, 0, '#', true, false, false},
        {"door", 10, 10, 0, '\'', true, false, false},
        {"column 0", 0, 10, 0, '.', true, false, false},
        {"row 0", 10, 0, 0, '.', true, false, false},
        {"last column", 79, 18, 0, '.', true, false, true},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.what);
        memterm::reset();
        dungeon[c.floor] = Floor{};
        Cell& cell = dungeon[c.floor].at(c.x, c.y);
        cell.glyph = c.glyph;
        cell.colour = LightCyan;
        cell.visible = c.visible;
        cell.shownAsRemembered = c.remembered;
        player.floorIndex = 0;
        Monster* m = addMonster("rat", c.x, c.y, c.floor);
        // Painted by hand so that an 'r' left after the purge proves nothing was printed. Brown
        // differs from the cell's LightCyan, so the colour check also tells terrain from monster.
        printCharAt('r', c.x, c.y, Brown);  // the monster as the map showed it
        m->alive = 0;
        purgeDeadMonsters();
        if (c.printed) {
            EXPECT_EQ(memterm::charAt(c.x, c.y), c.glyph);
            EXPECT_EQ(memterm::colourAt(c.x, c.y), LightCyan);
        } else {
            EXPECT_EQ(memterm::charAt(c.x, c.y), 'r');
        }
    }
}

TEST_F(MonsterList, DrawMonstersOnAnEmptyListDoesNothing) {
    drawMonsters();
    EXPECT_EQ(memterm::refreshCount(), 0);
    EXPECT_EQ(memterm::screenText().find_first_not_of(" \n"), std::string::npos);
}

TEST_F(MonsterList, DrawMonstersShowsOnlyMonstersInViewOnThePlayersFloor) {
    player.floorIndex = 2;
    carve(2, 1, 1, 20, 10);
    for (int x = 1; x <= 20; ++x)
        for (int y = 1; y <= 10; ++y) dungeon[2].at(x, y).visible = 1;
    const std::uint16_t greenOnRed = 2 + 64;  // a variant's highlight
    Monster* shown = addMonster("goblin", 5, 5, 2);
    shown->colour = greenOnRed;
    addMonster("kobold", 6, 5, 2)->colour = Yellow;
    addMonster("unseen", 7, 5, 2);
    dungeon[2].at(7, 5).visible = 0;
    addMonster("remembered", 8, 5, 2);
    dungeon[2].at(8, 5).shownAsRemembered = 1;
    addMonster("other floor", 9, 5, 3);
    addMonster("wall", 10, 5, 2);
    dungeon[2].at(10, 5).glyph = '#';

    drawMonsters();
    EXPECT_EQ(memterm::charAt(5, 5), 'g');
    EXPECT_EQ(memterm::attrAt(5, 5), colourAttribute(greenOnRed));
    EXPECT_EQ(memterm::charAt(6, 5), 'k');
    EXPECT_EQ(memterm::colourAt(6, 5), Yellow);
    // Each of these columns is hidden for its own reason: 7 is not visible, 8 is only remembered,
    // 9 holds a monster of floor 3, and 10 is a wall. The cell at 9 on floor 2 is visible ground,
    // so ignoring the floor would draw an 'o' there.
    for (int x = 7; x <= 10; ++x) EXPECT_EQ(memterm::charAt(x, 5), ' ') << x;
    EXPECT_EQ(memterm::refreshCount(), 2);  // one refresh per monster drawn
}

TEST_F(MonsterList, FreeingEmptiesTheListAndForgetsTheTarget) {
    addMonster("a", 1, 1, 0);
    // The target sits in the middle of the list; once its record is freed the pointer must not
    // survive.
    player.target = addMonster("b", 2, 1, 0);
    addMonster("c", 3, 1, 0);
    freeMonsterList();
    EXPECT_EQ(monsterList, nullptr);
    EXPECT_EQ(player.target, nullptr);
    freeMonsterList();  // harmless on an empty list
    EXPECT_EQ(monsterList, nullptr);
}

}  // namespace

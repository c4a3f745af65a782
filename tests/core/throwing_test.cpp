// Throwing: the throw command's refusals and cursor, one throw's outcomes,
// and the thrown stack running out. A plain hit draws to-hit (1000), damage,
// critical (100) and the missile's break (10).
#include <gtest/gtest.h>

#include "tests/core/play_fixture.h"

namespace {

class ThrowingTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        dart = kindNamed("dart");
        ItemData darts;
        darts.type = dart;
        darts.quantity = 3;
        player.carriedItems.push_back(darts);
        player.thrownWeapon = static_cast<int>(player.carriedItems.size()) - 1;
    }
    Monster* foe(const char* name = "rat", int hitPoints = 18) {
        Monster* m = addMonster(12, 10, name, hitPoints);
        see();
        return m;
    }
    int throwAt(Monster* m, std::vector<int> draws) {
        player.target = m;
        scriptRandomAnswers(draws);
        return press("t");
    }
    int dartsOn(int x, int y) {
        int count = 0;
        for (const ItemData& item : dungeon[0].at(x, y).items)
            if (item.type == dart) count += item.quantity;
        return count;
    }
    int dartsCarried() { return player.carriedItems[player.thrownWeapon].quantity; }

    int dart = -1;
};

TEST_F(ThrowingTest, OneThrowHitsMissesOrIsDeflected) {
    struct Case {
        const char* name;
        int maxHitPoints;
        int ability;
        std::vector<int> draws;
        const char* message;
        const char* thrown = "dart";
    } cases[] = {
        {"rat", 18, 0, {999, 0, 99, 5}, "You hit the rat with a dart. "},
        {"rat", 1000, 0, {999, 0, 99, 5}, "You hit, but merely scratch the rat with a dart. The rat is barely injured. "},
        {"rat", 18, 0, {999, 0, 0, 5}, "You critically hit the rat with a dart. "},
        {"Ikuazz", 18, 0, {999, 0, 99, 5}, "You hit Ikuazz with a dart. "},
        {"rat", 18, 0, {999, 0, 99, 5}, "You hit the rat with an iceball. ", "iceball"},
        {"rat", 1, 0, {999, 0, 99, 5}, "You hit the rat with an arrow. ", "arrow"},
        {"rat", 18, 0, {0, 5}, "You miss the rat. "},
        {"rat", 18, 0, {600, 5}, "The rat dodges your attack. "},
        {"imp", 18, 13, {4, 5}, "The monster deflects your projectile! "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        openFloor(0, 10, 10);
        messageLog = MessageLog{};
        Monster* m = foe(c.name, 1000);
        m->maxHitPoints = c.maxHitPoints;
        m->dodge = 300;
        m->ability = c.ability;
        player.carriedItems[player.thrownWeapon].type = kindNamed(c.thrown);
        dart = kindNamed(c.thrown);
        const int before = dartsCarried();
        EXPECT_EQ(throwAt(m, c.draws), 1);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(messages(), c.message);
        // Every throw uses up one item, which lands under the monster.
        EXPECT_EQ(dartsCarried(), before - 1);
        EXPECT_EQ(dartsOn(12, 10), 1);
        clearScriptedAnswers();
        player.carriedItems[player.thrownWeapon].quantity = 3;
    }
}

TEST_F(ThrowingTest, RefusalsAndACancelledCursorTakeNoTime) {
    // The cursor with its prompt, left with 'z'.
    EXPECT_EQ(press("tz"), 0);
    EXPECT_TRUE(memterm::printed("Select a target, Z = exit, f or t = throw", 0, 19, 11));
    EXPECT_EQ(dartsCarried(), 3);

    // Horrified by a monster that causes fear: refused once aimed at it, but
    // a cancelled cursor says nothing.
    Monster* ghost = foe("ghost");
    ghost->ability = 31;
    player.horrorTurns = 3;
    messageLog = MessageLog{};
    EXPECT_EQ(press("tz"), 0);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(press("t\n"), 0);
    EXPECT_TRUE(shown("You're too horrified to throw at that monster!"));
    EXPECT_EQ(dartsCarried(), 3);

    player.thrownWeapon = -1;
    EXPECT_EQ(press("t"), 0);
    EXPECT_TRUE(shown("Equip a thrown weapon."));
}

TEST_F(ThrowingTest, TheLastItemEmptiesTheSlotAndIsRemembered) {
    // Pack: firemead, bow, sword, arrows, flintstones, darts (one left), then
    // a ring.
    player.carriedItems[player.thrownWeapon].quantity = 1;
    ItemData ring;
    ring.type = kindNamed("arrow");
    player.carriedItems.push_back(ring);
    player.rightRing = 6;
    Monster* rat = foe("rat", 1000);
    EXPECT_EQ(throwAt(rat, {999, 0, 99, 5}), 1);
    EXPECT_EQ(player.thrownWeapon, -1);
    EXPECT_EQ(player.lastThrownType, dart);
    EXPECT_EQ(player.carriedItems.size(), 6u);
    // The pack is sorted again: the ring, of the arrows' kind, follows them.
    EXPECT_EQ(player.rightRing, 4);
    EXPECT_EQ(dartsOn(12, 10), 1);
    // With the slot empty, the next throw asks for a thrown weapon.
    EXPECT_EQ(press("t"), 0);
    EXPECT_TRUE(shown("Equip a thrown weapon."));
}

TEST_F(ThrowingTest, AThrowLeavesPreparedShotsAlone) {
    Monster* rat = foe("rat", 1000);
    player.preparedAttack = 4;  // a prepared critical shot of the bow
    EXPECT_EQ(throwAt(rat, {999, 0, 99, 5}), 1);
    EXPECT_EQ(player.preparedAttack, 4);
    EXPECT_LT(rat->hitPoints, 1000);
}

}  // namespace

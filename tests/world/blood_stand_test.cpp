// The bloody stand: the choice of the item to brand and the branding.
#include "world/blood_stand.h"

#include <gtest/gtest.h>

#include "tests/items/item_list_fixture.h"

namespace blood_stand_tests {

using namespace itemlist;

class BloodStand : public ItemListTest {
protected:
    // The colour carries the state of the stand: LightRed is fresh, and a branding turns it Red.
    void SetUp() override {
        ItemListTest::SetUp();
        here().glyph = '+';
        here().colour = LightRed;
    }
    // Answers a test left unused are dropped before the base class cleans up, so they can't steer
    // the random draws of the next test.
    void TearDown() override {
        clearScriptedAnswers();
        ItemListTest::TearDown();
    }
};

TEST_F(BloodStand, TheListShowsItsOwnKeys) {
    carry(Sword);
    // The space answers the pause after the opening message; only then does 'z' reach the list.
    // Leaving still counts as a turn.
    memterm::pushKeys(" z");
    EXPECT_EQ(player.useDungeonFeature(), 1);
    EXPECT_TRUE(memterm::printed("    8 = up     page down = next page     s = select a weapon/piece of armor", 0, 0,
                                 Cyan));
    EXPECT_TRUE(memterm::printed("    2 = down   page up = previous page   z = exit", 0, 1, Cyan));
    for (int row : {0, 1}) {
        EXPECT_TRUE(memterm::printed("|", 0, row, Cyan));
        EXPECT_TRUE(memterm::printed("|", 79, row, Cyan));
    }
    EXPECT_TRUE(memterm::printed(std::string(80, '-'), 0, 2, Cyan));
    EXPECT_TRUE(memterm::printed("Eq.  Qty.  Durab.  Base+  Weight  Name", 0, 3, Cyan));
    EXPECT_TRUE(logged("Select a weapon or a piece of armor to place on the stand."));
}

TEST_F(BloodStand, OnlyWeaponsAndArmourCanBeChosen) {
    // The pack order gives the potion index 0, the ring 1, the shirt 2 and the sword 3. Had one of
    // the first three been accepted, the call would have returned early with keys left over.
    for (int kind : {RedPotion, Ring, Shirt, Sword}) carry(kind);
    // 's' and Enter on the potion, the ring and the shirt do nothing.
    memterm::pushKeys("s\n2s2s\n2s");
    EXPECT_EQ(player.chooseItemForBloodStand(), 3);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
}

TEST_F(BloodStand, TheBrandReplacesAPrefixOrClearsItAndKeepsTheIdentifiedFlag) {
    // A name that leaves no room for any prefix.
    defineKind(Gem, "extraordinarily long ceremonial axe", ClassWeapon, GripOneHanded, 3, 8);
    // Each item starts with the heavy prefix. For the sword and the plate the first answer leads
    // to a group of prefixes and the second is the offset inside it, so {5, 3} ends at PrefixHeavy
    // + 3. For the long name all six answers are used up without a fit, and the old prefix is
    // cleared to -1.
    struct Case {
        int kind;
        std::vector<int> answers;
        int prefix;
    };
    const Case cases[] = {
        {Sword, {5, 3}, PrefixHeavy + 3},
        {Plate, {7, 2}, PrefixDeflecting + 2},
        {Gem, {0, 1, 2, 3, 4, 5}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        player.carriedItems.clear();
        const int index = carry(c.kind, 0, PrefixHeavy, 0);
        // The previous case left the stand Red, so it has to be made fresh again.
        here().colour = LightRed;
        messageLog = MessageLog{};
        // The first space passes the opening message and 's' takes the item. The remaining spaces
        // are there for the pauses during the branding.
        memterm::pushKeys(" s      ");
        scriptRandomAnswers(c.answers);
        player.useBloodStand();
        EXPECT_TRUE(logged("Blood starts gushing"));
        EXPECT_TRUE(logged("branded item back"));
        // All scripted answers must be gone, which pins the number of draws as well as the result.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(player.carriedItems[index].prefixOrWetness, c.prefix);
        EXPECT_EQ(player.carriedItems[index].identified, 0);
        EXPECT_EQ(here().colour, Red);
        clearScriptedAnswers();
    }
}

// Each way of leaving must keep both the colour and the item's prefix, so the same stand and sword
// can be used for the next key without a reset.
TEST_F(BloodStand, LeavingOrAnEmptyPackKeepsTheStandFresh) {
    carry(Sword);
    for (int key : {int{'z'}, int{'Z'}, 27, int{'`'}}) {
        SCOPED_TRACE(key);
        memterm::pushKey(' ');
        memterm::pushKey(key);
        EXPECT_EQ(player.useDungeonFeature(), 1);
        EXPECT_EQ(here().colour, LightRed);
        EXPECT_EQ(player.carriedItems[0].prefixOrWetness, -1);
        EXPECT_FALSE(logged("Blood starts gushing"));
    }
    player.carriedItems.clear();
    memterm::pushKey(' ');
    EXPECT_EQ(player.useDungeonFeature(), 1);
    EXPECT_TRUE(logged("Unfortunately you have nothing to select."));
    EXPECT_EQ(here().colour, LightRed);
}

TEST_F(BloodStand, TheCursorTurnsPagesAndWraps) {
    // Items are swords throughout, so any row can be chosen and the returned index is simply where
    // the cursor stood. With 21 items, 20 steps down reach index 20 on the second page and one
    // more wraps to 0. After "++-" the cursor is on the first item, so '2' gives 1.
    struct Case {
        const char* name;
        int items;
        std::string keys;
        int chosen;
    };
    const Case cases[] = {
        {"down from row 19 to the next page", 21, std::string(20, '2'), 20},
        {"down again from the last item to the first", 21, std::string(21, '2'), 0},
        {"up from the first item to the last", 25, "8", 24},
        {"page down and up", 25, "++-2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.carriedItems.clear();
        for (int i = 0; i < c.items; ++i) carry(Sword);
        here().colour = LightRed;
        memterm::pushKeys(c.keys + "s");
        EXPECT_EQ(player.chooseItemForBloodStand(), c.chosen);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }
}

}  // namespace blood_stand_tests

// Picking up, with the screen for a cell of several items and the coins of
// the cell, and dropping.
#include "items/pick_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/key_bindings.h"
#include "tests/items/item_list_fixture.h"
#include "world/coins.h"

namespace pick_up_tests {

using namespace itemlist;

constexpr int Escape = 27;

class PickUp : public ItemListTest {
protected:
    void SetUp() override {
        ItemListTest::SetUp();
        savedUseKey = keyBindings[UseFeature];
        keyBindings[UseFeature] = 'u';
    }
    void TearDown() override {
        keyBindings[UseFeature] = savedUseKey;
        ItemListTest::TearDown();
    }
    static std::vector<int> cellTypes() {
        std::vector<int> out;
        for (const ItemData& item : here().items) out.push_back(item.type);
        return out;
    }
    static std::vector<int> packTypes() {
        std::vector<int> out;
        for (const ItemData& item : player.carriedItems) out.push_back(item.type);
        return out;
    }
    std::uint8_t savedUseKey = 0;
};

TEST_F(PickUp, TheOnlyItemIsTakenAtOnce) {
    const struct {
        const char* what;
        int type;
        int quantity;
        bool known;
        const char* message;
    } cases[] = {
        {"unknown potion", RedPotion, 1, false, "You pick the purple potion up. "},
        {"known potion", RedPotion, 1, true, "You pick the potion of healing up. "},
        {"three unknown potions", RedPotion, 3, false, "You pick the purple potions up. "},
        {"unknown wand", Wand, 1, false, "You pick the oak wand up. "},
        {"a weapon", Sword, 1, false, "You pick the sword up. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        messageLog = MessageLog{};
        clearCell();
        player.identifiedTypes[c.type] = c.known;
        lay(c.type, c.quantity);
        EXPECT_EQ(player.pickUp(), 1);
        EXPECT_EQ(pendingMessage(), c.message);
        EXPECT_TRUE(here().items.empty());
        ASSERT_EQ(player.carriedItems.size(), 1u);
        EXPECT_EQ(player.carriedItems[0].quantity, c.quantity);
    }
}

TEST_F(PickUp, StacksJoinTheCarriedStackOfTheirKind) {
    carry(Arrow, 0, -1, 1, 10);
    carry(Sword);
    lay(Arrow, 5);
    EXPECT_EQ(player.pickUp(), 1);
    EXPECT_EQ(pendingMessage(), "You pick the arrows up. ");
    ASSERT_EQ(player.carriedItems.size(), 2u);
    EXPECT_EQ(player.carriedItems[0].quantity, 15);

    // Things that do not stack keep a record of their own.
    lay(Sword);
    player.pickUp();
    EXPECT_EQ(packTypes(), (std::vector<int>{Arrow, Sword, Sword}));
}

TEST_F(PickUp, NothingHereIsSilentAndTakesNoTime) {
    EXPECT_EQ(player.pickUp(), 0);
    EXPECT_EQ(pendingMessage(), "");
    EXPECT_TRUE(scriptedDrawRequests().empty());
    EXPECT_TRUE(player.carriedItems.empty());
}

TEST_F(PickUp, CoinsGoToThePurseBeforeTheItems) {
    player.gold = 7;
    here().coins = 1;
    EXPECT_EQ(player.pickUp(), 1) << "coins alone take a turn";
    EXPECT_EQ(pendingMessage(), "You pick up 1 coin. ");
    EXPECT_EQ(player.gold, 8);
    EXPECT_EQ(here().coins, 0);

    messageLog = MessageLog{};
    here().coins = 15;
    lay(RedPotion);
    EXPECT_EQ(player.pickUp(), 1);
    EXPECT_EQ(pendingMessage(), "You pick up 15 coins. You pick the purple potion up. ");
    EXPECT_EQ(player.gold, 23);
    EXPECT_EQ(player.carriedItems.size(), 1u);

    // The coin step alone, as the step-on pass uses it.
    messageLog = MessageLog{};
    EXPECT_FALSE(pickUpCoins(player, messageLog));
    EXPECT_EQ(pendingMessage(), "");
}

TEST_F(PickUp, TheScreenListsTheCellAndTakesEverything) {
    for (int key : {int('e'), int('\n'), keys::Enter}) {
        SCOPED_TRACE(key);
        player.carriedItems.clear();
        messageLog = MessageLog{};
        clearCell();
        memterm::reset();
        lay(Sword, 1, 12);
        lay(RedPotion, 2);
        lay(Gem, 3);
        here().coins = 4;
        memterm::pushKey(key);
        EXPECT_EQ(player.pickUp(), 1);
        EXPECT_TRUE(memterm::printed(
            "|  8 = up   2 = down    e = Take everything   Space = Select item   z = ready  |", 0, 0, Cyan));
        EXPECT_TRUE(memterm::printed(std::string(80, '-'), 0, 1, Cyan));
        EXPECT_TRUE(memterm::printed("Quantity   Durability   Picking   Name", 0, 2, Cyan));
        EXPECT_EQ(pendingMessage(), "You pick up 4 coins. You pick up the items. ");
        EXPECT_TRUE(here().items.empty());
        EXPECT_EQ(packTypes(), (std::vector<int>{Sword, RedPotion, Gem}));
    }
}

TEST_F(PickUp, TickedEntriesAreTakenAndTheRestStayInOrder) {
    const struct {
        const char* what;
        std::string keys;  // before the finishing key
        int finish;
        const char* message;
        std::vector<int> taken;
        std::vector<int> left;
    } cases[] = {
        {"one ticked, z", "2 ", 'z', "You pick up the item. ", {RedPotion}, {Sword, Gem, Ore}},
        {"two ticked, Z", " 22 ", 'Z', "You pick up the items. ", {Sword, Gem}, {RedPotion, Ore}},
        {"ticked and unticked, Esc", " 2  ", Escape, "You pick up the item. ", {Sword}, {RedPotion, Gem, Ore}},
        {"last entry, backquote", "22222 ", '`', "You pick up the item. ", {Ore}, {Sword, RedPotion, Gem}},
        {"the cursor stops at the top", "888 ", 'z', "You pick up the item. ", {Sword}, {RedPotion, Gem, Ore}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        messageLog = MessageLog{};
        clearCell();
        memterm::reset();
        lay(Sword);
        lay(RedPotion);
        lay(Gem);
        lay(Ore);
        memterm::pushKeys(c.keys);
        memterm::pushKey(c.finish);
        EXPECT_EQ(player.pickUp(), 1);
        EXPECT_EQ(pendingMessage(), c.message);
        EXPECT_EQ(packTypes(), c.taken);
        EXPECT_EQ(cellTypes(), c.left);
    }
}

TEST_F(PickUp, LeavingWithNothingTickedTakesNothing) {
    lay(Sword);
    lay(RedPotion);
    memterm::pushKeys("2  z");  // ticked and unticked again
    EXPECT_EQ(player.pickUp(), 0);
    EXPECT_EQ(pendingMessage(), "");
    EXPECT_EQ(cellTypes(), (std::vector<int>{Sword, RedPotion}));
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_FALSE(memterm::findText("Quantity")) << "the map is back";
}

TEST_F(PickUp, TheCursorStopsAtTheLastEntryOnRow24) {
    for (int i = 0; i < MaxItemStacks - 1; ++i) lay(Sword);
    lay(Gem);
    memterm::pushKeys(std::string(30, '2') + " z");
    EXPECT_EQ(player.pickUp(), 1);
    EXPECT_EQ(packTypes(), (std::vector<int>{Gem}));
    EXPECT_EQ(here().items.size(), static_cast<std::size_t>(MaxItemStacks - 1));
    bool tickShown = false;
    for (const memterm::Print& print : memterm::printLog()) {
        if (print.x == 24 && print.y == 24 && print.text == "*" &&
            print.attr == onHighlight(LightCyan))
            tickShown = true;
    }
    EXPECT_TRUE(tickShown) << "the ticked mark in column 24 of the highlighted row 24";
}

TEST_F(PickUp, DropOneOrAllOfAStack) {
    carry(RedPotion, 0, -1, 0, 5);
    lay(RedPotion, 2);
    EXPECT_FALSE(player.dropItem(0, false, false));
    EXPECT_EQ(player.carriedItems[0].quantity, 4);
    ASSERT_EQ(here().items.size(), 1u);
    EXPECT_EQ(here().items[0].quantity, 3) << "the unit joins the stack lying there";

    clearCell();
    player.carriedItems[0].quantity = 5;
    EXPECT_FALSE(player.dropItem(0, true, false)) << "the only record";
    EXPECT_TRUE(player.carriedItems.empty());
    ASSERT_EQ(here().items.size(), 1u);
    EXPECT_EQ(here().items[0].quantity, 5);
}

TEST_F(PickUp, DroppedItemsKeepWhatIsKnownOfThem) {
    ItemData& sword = carryWorn(Sword, 17, 1, BlessCursed, PrefixHeavy);
    sword.knownEmpty = 1;
    player.dropItem(0, false, false);
    ASSERT_EQ(here().items.size(), 1u);
    const ItemData& lying = here().items[0];
    EXPECT_EQ(lying.durability, 17);
    EXPECT_EQ(lying.blessState, BlessCursed);
    EXPECT_EQ(lying.identified, 1);
    EXPECT_EQ(lying.prefixOrWetness, PrefixHeavy);
    EXPECT_EQ(lying.knownEmpty, 1);
    EXPECT_TRUE(scriptedDrawRequests().empty());
}

TEST_F(PickUp, DropKeepsTheSlotsOnTheirItemsAndTellsWhenTheLastRecordLeft) {
    carry(Bread);
    carry(Plate, 0, -1, 1);
    carry(Sword, 0, -1, 1);
    player.chestArmour = 1;
    player.mainWeapon = 2;
    EXPECT_FALSE(player.dropItem(0, false, false));
    EXPECT_EQ(player.chestArmour, 0);
    EXPECT_EQ(player.mainWeapon, 1);
    EXPECT_EQ(packTypes(), (std::vector<int>{Plate, Sword}));

    player.chestArmour = -1;
    EXPECT_TRUE(player.dropItem(1, false, false)) << "the last record of two";
    EXPECT_FALSE(player.dropItem(0, false, false)) << "the only record";
    EXPECT_TRUE(player.carriedItems.empty());
}

TEST_F(PickUp, AWholeStackOntoTheLastFreeEntryLosesNothing) {
    for (int i = 0; i < MaxItemStacks - 1; ++i) lay(Sword);
    carry(BluePotion, 0, -1, 0, 5);
    player.dropItem(0, true, false);
    ASSERT_EQ(here().items.size(), static_cast<std::size_t>(MaxItemStacks));
    EXPECT_EQ(here().items.back().type, BluePotion);
    EXPECT_EQ(here().items.back().quantity, 5);
    EXPECT_TRUE(player.carriedItems.empty());
}

TEST_F(PickUp, DroppingOnAnAltarOrAVeilHintsAtTheUseKey) {
    const char* hint =
        "You do realize that this dungeon feature isn't used by dropping items on it? Press 'u' to use it. ";
    const struct {
        char glyph;
        bool showHint;
        bool hinted;
    } cases[] = {{'_', true, true}, {'-', true, true}, {'_', false, false}, {'.', true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.glyph) + (c.showHint ? " hint allowed" : " no hint"));
        clearCell();
        messageLog = MessageLog{};
        here().glyph = c.glyph;
        carry(Gem, 0, -1, 0, 2);
        player.dropItem(0, true, c.showHint);
        EXPECT_EQ(pendingMessage(), c.hinted ? hint : "");
        EXPECT_EQ(here().items.size(), 1u) << "the drop happens all the same";
    }
}

}  // namespace pick_up_tests

// The item commands in a started game, through the command dispatcher: pick
// up, the inventory, and the weight check of the moves.
#include <gtest/gtest.h>

#include <string>

#include "items/item_factory.h"
#include "tests/core/play_fixture.h"

namespace {

class ItemCommands : public PlayTest {
protected:
    static std::string key(CommandCode command) { return std::string(1, static_cast<char>(keyBindings[command])); }
    static Cell& here() { return dungeon[player.floorIndex].at(player.x, player.y); }
};

TEST_F(ItemCommands, PickingUpTakesATurnAndSortsThePack) {
    const int potion = kindNamed("potion of healing");
    ASSERT_GE(potion, 0);
    addItemToList(here().items, potion, 0, 0, 0, 0, -1, 0);
    ASSERT_EQ(player.carriedItems.size(), 5u);
    EXPECT_EQ(press(key(PickUp)), 1);
    ASSERT_EQ(player.carriedItems.size(), 6u);
    EXPECT_EQ(player.carriedItems[0].type, potion) << "potions go before the weapons";
    EXPECT_EQ(itemTypes[player.carriedItems[player.mainWeapon].type].itemClass, ClassWeapon)
        << "the slots follow their items";
    EXPECT_TRUE(shown("You pick the "));

    EXPECT_EQ(press(key(PickUp)), 0) << "nothing left to take";
}

TEST_F(ItemCommands, TheInventoryTakesATurnOnlyWhenSomethingWasDone) {
    EXPECT_EQ(press(key(Inventory) + "z"), 0);
    EXPECT_TRUE(memterm::findText("DL: 1 T: 0"));

    // The arrows come before the last record, the flintstones: two steps up
    // from the first item reach them. Two drops, one turn.
    const std::size_t records = player.carriedItems.size();
    EXPECT_EQ(press(key(Inventory) + "88dd" + "z"), 1);
    EXPECT_EQ(player.carriedItems.size(), records);
    ASSERT_EQ(here().items.size(), 1u);
    EXPECT_EQ(here().items[0].type, arrowItemType);
    EXPECT_EQ(here().items[0].quantity, 2);
}

TEST_F(ItemCommands, AnOverburdenedPlayerTakesNoStep) {
    player.updateDerivedStats();
    const std::string moveEast = key(MoveEast);
    for (const std::string& keys : {moveEast, key(QuickMove) + moveEast}) {
        SCOPED_TRACE(keys);
        player.carriedWeight = player.carryCapacity + 1;
        const int x = player.x;
        EXPECT_EQ(press(keys + " "), 0);
        EXPECT_EQ(player.x, x);
        EXPECT_TRUE(shown("You are overburdened! (Press space)"));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }
    player.carriedWeight = player.carryCapacity;
    EXPECT_EQ(press(moveEast), 1) << "exactly the capacity still walks";
}

}  // namespace

// Selling to a sage or a smith, and the pickers of their services.
#include "world/item_pickers.h"

#include <gtest/gtest.h>

#include "tests/items/item_list_fixture.h"

namespace selling_tests {

using namespace itemlist;

// Adds no state to ItemListTest, so the tests set the prices they depend on themselves. Keys are
// queued before the call that reads them, and printed() then looks for the text at a given column
// and row.
class Selling : public ItemListTest {};

// The factor of 2 reaches only some kinds. The identified red potion brings 30 * 2 = 60, while the
// unidentified blue one of the same price brings only 40. A wand known to be empty stays at 50,
// and the bread and the sword bring their plain prices of 7 and 120.
TEST_F(Selling, TheValueOfOneUnit) {
    player.floorIndex = 9;  // factor 2
    itemTypes[RedPotion].price = 30;
    itemTypes[BluePotion].price = 30;
    itemTypes[Wand].price = 50;
    itemTypes[Bread].price = 7;
    itemTypes[Sword].price = 120;
    player.identifiedTypes[RedPotion] = 1;
    player.identifiedTypes[Wand] = 1;
    struct Case {
        int kind;
        int knownEmpty;
        int value;
    };
    const Case cases[] = {{BluePotion, 0, 40}, {RedPotion, 0, 60}, {Wand, 1, 50}, {Bread, 0, 7}, {Sword, 0, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        player.carriedItems.clear();
        const int index = carry(c.kind);
        player.carriedItems[index].knownEmpty = static_cast<std::uint8_t>(c.knownEmpty);
        EXPECT_EQ(itemSellValue(player, index), c.value);
    }
}

TEST_F(Selling, OneOrAllOfAStack) {
    itemTypes[Arrow].price = 2;
    carry(Arrow, 0, -1, 1, 5);
    player.gold = 0;
    // The "x" is no answer and is passed over; "O" then sells one arrow for 2 and leaves four in
    // the stack.
    memterm::pushKeys("xO");
    player.sellItem(0);
    EXPECT_EQ(player.gold, 2);
    EXPECT_EQ(player.carriedItems[0].quantity, 4);
    EXPECT_TRUE(memterm::printed("\"Do you want to sell (O)ne, (A)ll or (N)one of them?\"", 0, 20, LightCyan));
    memterm::pushKeys("A");
    player.sellItem(0);
    // The remaining four arrows bring 4 * 2 = 8 on top of the 2 already earned.
    EXPECT_EQ(player.gold, 10);
    EXPECT_TRUE(player.carriedItems.empty());
    // Selling must leave both totals of gold paid to the shopkeepers untouched.
    EXPECT_EQ(player.goldPaidToSages, 0);
    EXPECT_EQ(player.goldPaidToSmiths, 0);
}

// A quantity of one gets a yes or no question instead of the (O)ne, (A)ll or (N)one prompt. A
// refusal keeps the item in the pack, so the second call can sell the same sword.
TEST_F(Selling, ASingleItemIsSoldWithYesAndKeptWithNo) {
    itemTypes[Sword].price = 120;
    carry(Sword, 0, -1, 1);
    player.gold = 0;
    memterm::pushKeys("n");
    player.sellItem(0);
    EXPECT_TRUE(logged("\"Oh..\""));
    EXPECT_EQ(player.carriedItems.size(), 1u);
    EXPECT_TRUE(memterm::printed("\"Your sword is worth 120 coins.\"", 0, 19, LightCyan));
    EXPECT_TRUE(memterm::printed("\"Do you want to sell it?\" (y/n)", 0, 20, LightCyan));
    memterm::pushKeys("Ay");  // all is no answer for one item
    player.sellItem(0);
    // No key may be left over: this shows that "A" was read and skipped, and that "y" made the
    // sale.
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.gold, 120);
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_TRUE(logged("\"Here you go.\""));
}

// A plural name takes "are"; a name that only ends in s, or whose head
// word before " of " is singular, keeps "is".
TEST_F(Selling, TheWorthLineTakesTheVerbOfTheName) {
    struct Case {
        const char* name;
        int wetness;
        const char* line;
    };
    const Case cases[] = {
        {"cotton socks", -1, "\"Your cotton socks are worth 10 coins.\""},
        {"cotton socks", 3, "\"Your wet cotton socks are worth 10 coins.\""},
        {"ember-silk gloves", -1, "\"Your ember-silk gloves are worth 10 coins.\""},
        {"leather cuirass", -1, "\"Your leather cuirass is worth 10 coins.\""},
        {"demonhide aegis", -1, "\"Your demonhide aegis is worth 10 coins.\""},
        {"linen shirt", -1, "\"Your linen shirt is worth 10 coins.\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same kind is redefined for each case, so only the name and the wetness differ. The
        // wear slot stays WearFeet even for the shirt, which shows that the verb does not come
        // from the slot.
        defineKind(Shirt, c.name, ClassCloth, WearFeet, 3, 0);
        itemTypes[Shirt].price = 10;
        player.carriedItems.clear();
        carry(Shirt, 0, c.wetness, 1);
        // Start each case on a reset terminal, before its key is queued, so that row 19 is judged
        // by this sale alone.
        memterm::reset();
        memterm::pushKeys("n");
        player.sellItem(0);
        EXPECT_TRUE(memterm::printed(c.line, 0, 19, LightCyan)) << memterm::rowText(19);
    }
    // The head word before " of " decides: one potion, however it ends.
    defineKind(RedPotion, "potion of weakness", ClassPotion, 0, PotionHealHalf, 0);
    itemTypes[RedPotion].price = 30;
    player.identifiedTypes[RedPotion] = 1;
    player.carriedItems.clear();
    carry(RedPotion);
    memterm::pushKeys("n");
    player.sellItem(0);
    EXPECT_TRUE(memterm::printed("\"Your potion of weakness is worth 30 coins.\"", 0, 19, LightCyan));
}

// The keys run through one picker call. "2" moves to the worn sword, "s" is refused and the space
// dismisses the notice. "8" returns to the bread, "S" sells one of the two at once, and the last
// "s" ends the call with index 0.
TEST_F(Selling, ThePickerRefusesWornItemsAndSellsQuickly) {
    itemTypes[Sword].price = 120;
    itemTypes[Bread].price = 7;
    carry(Bread, 0, -1, 1, 2);
    const int sword = carry(Sword, 0, -1, 1);
    player.mainWeapon = sword;
    player.gold = 0;
    memterm::pushKeys("2s ");  // the worn sword
    memterm::pushKeys("8S");   // one bread, quickly
    memterm::pushKeys("s");    // the other bread
    // A plain "s" only hands the index back to the caller. The second bread is therefore still in
    // the pack and the gold stays at 3.
    EXPECT_EQ(player.chooseItemToSell(), 0);
    EXPECT_TRUE(memterm::printed("     8 = up     page down = next page     s = sell   S = quick sell", 0, 0, Cyan));
    EXPECT_TRUE(memterm::printed("     2 = down   page up = previous page   z = exit", 0, 1, Cyan));
    EXPECT_TRUE(memterm::printed("You can't sell equipped items! (Press space)", 17, 24, LightCyan));
    const std::string sale = "You sell the bread for 3 gold. ";
    // The column centres the text in 79 columns, with the trailing space counted: 31 characters
    // give (79 - 31) / 2 = 24. The refusal above follows the same sum, as its 44 characters start
    // at column 17.
    EXPECT_TRUE(memterm::printed(sale, (79 - static_cast<int>(sale.size())) / 2, 24, LightCyan));
    EXPECT_EQ(player.gold, 3);
    EXPECT_EQ(player.carriedItems[0].quantity, 1);
}

TEST_F(Selling, QuickSellingTheLastItemClosesTheList) {
    itemTypes[Sword].price = 120;
    carry(Sword, 0, -1, 1);
    // Enter sells on the spot as "S" does. With the pack then empty the picker leaves by itself
    // and returns -1, so no "z" is needed.
    memterm::pushKeys("\n");
    EXPECT_EQ(player.chooseItemToSell(), -1);
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_TRUE(logged("You sell the sword for 120 gold."));
    EXPECT_EQ(player.chooseItemToSell(), -1);
    EXPECT_TRUE(logged("Your inventory is empty!"));
}

TEST_F(Selling, QuickSellingTheLastRowMovesTheCursorBack) {
    // A page holds 20 rows, so the 21st sword, item 20, stands alone on page 1. "8" from the first
    // row wraps round to it.
    for (int i = 0; i < 21; ++i) carry(Sword, 0, -1, 1);
    // The first item of page 1 goes; the cursor returns to page 0, row 0,
    // so the next quick sale takes item 0.
    memterm::pushKeys("8S");
    memterm::pushKeys("S");
    memterm::pushKeys("z");
    EXPECT_EQ(player.chooseItemToSell(), -1);
    // Two quick sales leave 21 - 2 = 19 swords, and "z" ends the call with -1.
    EXPECT_EQ(player.carriedItems.size(), 19u);
}

TEST_F(Selling, TheCursorRulesOfThePacks) {
    struct Case {
        int items;
        const char* keys;
        int chosen;
    };
    // "8" and "2" wrap over the whole list, not within a page: with 25 items, five times "8" walks
    // 24, 23, 22, 21, 20, and "+22222" goes from 20 past 24 to 0. "+" and "-" land on the first
    // row of the new page, so "8-" goes from 24 to 0. On the last page "+" changes nothing.
    const Case cases[] = {
        {1, "8s", 0},   {1, "2s", 0},    {2, "8s", 1},    {2, "22s", 0},     {2, "2s", 1},
        {21, "8s", 20}, {21, "82s", 0},  {21, "+s", 20},  {21, "+-s", 0},    {21, "+++s", 20},
        {25, "8s", 24}, {25, "8-s", 0},  {25, "88888s", 20}, {25, "+2222s", 24}, {25, "+22222s", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " " + c.keys);
        player.carriedItems.clear();
        for (int i = 0; i < c.items; ++i) carry(Sword, 0, -1, 1);
        memterm::pushKeys(c.keys);
        EXPECT_EQ(player.chooseItemToSell(), c.chosen);
        // The closing "s" must be the key that ended the call, with none before it taken as an
        // answer.
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }
}

// The item called helmet is a Plate worn on the chest. The first three keys give no answer and "d"
// picks it; since no key is left, the call did not end earlier. "z" leaves with -1.
TEST_F(Selling, TheEquippedItemPickerAnswersOnlyCursedItems) {
    const int helmet = carry(Plate, BlessCursed, -1, 1);
    const int ring = carry(Ring, BlessBlessed, -1, 1);
    player.chestArmour = helmet;
    player.rightRing = ring;
    memterm::pushKeys("jaxd");
    EXPECT_EQ(player.chooseEquippedItem(), helmet);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    memterm::pushKeys("z");
    EXPECT_EQ(player.chooseEquippedItem(), -1);
}

TEST_F(Selling, TheMaterialPickerTakesOnlyMaterials) {
    carry(Sword, 0, -1, 1);
    const int ore = carry(Ore, 0, -1, 1);
    memterm::pushKeys("s");
    // The "s" on the sword in the first row gives no answer. The cursor then moves down once for
    // each item before the ore, whatever index carry gave it.
    for (int i = 0; i < ore; ++i) memterm::pushKeys("2");
    memterm::pushKeys("\n");
    EXPECT_EQ(player.chooseMaterialItem(), ore);
    player.carriedItems.clear();
    EXPECT_EQ(player.chooseMaterialItem(), -1);
    // An empty pack is answered with -1 and no message, unlike in chooseItemToSell.
    EXPECT_FALSE(logged("Your inventory is empty!"));
}

TEST_F(Selling, CentredTextsStayOnTheScreen) {
    // Centring 90 characters would give a negative column. The text must start at column 0 instead
    // and be cut after 80 characters.
    printCentredAt(std::string(90, 'x'), 20, LightCyan);
    EXPECT_TRUE(memterm::printed(std::string(80, 'x'), 0, 20, LightCyan));
}

}  // namespace selling_tests

// The deep smith's forge: the gold-fraction menu, repairing, destroying,
// exchanging and crafting.
#include "world/deep_smith.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/items/item_list_fixture.h"

namespace deep_smith_tests {

using namespace itemlist;

// The values are rows of itemTypes that SetUp overwrites, so they must stay clear of the kinds the
// base fixture defines and these tests use.
enum SmithKind : int {
    Bronze = 30,  // grade 2, melee weapons
    Tin = 31,     // grade 2, armour or melee weapons
    Coal = 32,    // grade 3
    Jet = 33,     // grade 3
    Slate = 34,   // grade 3
    Basalt = 35,  // grade 3
    Blade = 36,   // one-handed, level 10
    FineBlade = 37,  // one-handed, level 15
    Helm = 38,    // helmet, level 15
    Odd = 39,     // grade 2, a use no smith knows
};

class DeepSmith : public ItemListTest {
protected:
    // For a material the last argument of defineKind is the use it can be crafted for, and the one
    // before it is the grade that exchanges go by. The levels set afterwards separate the two
    // blades, so a test can tell from the crafted kind how far a payment reached.
    void SetUp() override {
        ItemListTest::SetUp();
        defineKind(Bronze, "bronze", ClassMaterial, 0, 2, MaterialMeleeWeapon);
        defineKind(Tin, "tin", ClassMaterial, 0, 2, MaterialArmourOrMeleeWeapon);
        defineKind(Odd, "odd ore", ClassMaterial, 0, 2, 7);
        defineKind(Coal, "coal", ClassMaterial, 0, 3, MaterialArmour);
        defineKind(Jet, "jet", ClassMaterial, 0, 3, MaterialArmour);
        defineKind(Slate, "slate", ClassMaterial, 0, 3, MaterialArmour);
        defineKind(Basalt, "basalt", ClassMaterial, 0, 3, MaterialArmour);
        defineKind(Blade, "blade", ClassWeapon, GripOneHanded, 3, 8);
        defineKind(FineBlade, "fine blade", ClassWeapon, GripOneHanded, 4, 9);
        defineKind(Helm, "helm", ClassArmour, WearHead, 2, 0);
        itemTypes[Blade].level = 10;
        itemTypes[FineBlade].level = 15;
        itemTypes[Helm].level = 15;
        player.gold = 1000;
    }
    // Counts by kind because crafting can reorder the pack, which makes a remembered index
    // unreliable. Quantities are summed, so a stack of two counts as two.
    static int kindCount(int kind) {
        int count = 0;
        for (const ItemData& item : player.carriedItems) {
            if (item.type == kind) count += item.quantity;
        }
        return count;
    }
};

TEST_F(DeepSmith, TheGoldFractions) {
    player.gold = 100;
    // 'x' is no fraction and is skipped.
    memterm::pushKeys("xc");
    EXPECT_EQ(chooseGoldFraction(player), 30);
    EXPECT_TRUE(memterm::printed("(A) 10$, (B) 20$, (C) 30$, (D) 40$, (E) 50$", 0, 20, LightCyan));
    EXPECT_TRUE(memterm::printed("(F) 60$, (G) 70$, (H) 80$, (I) 90$, (J) 100$ (all of your gold)", 0, 21, LightCyan));
    player.gold = 7;
    // Each fraction is rounded down: C is 2.1 and D is 2.8 of the 7 coins, so both come to 2. A
    // comes to 0, which callers have to refuse, and J is the full 7.
    const int expected[] = {0, 1, 2, 2, 3, 4, 4, 5, 6, 7};
    for (int i = 0; i < 10; ++i) {
        memterm::pushKey('A' + i);
        EXPECT_EQ(chooseGoldFraction(player), expected[i]) << i;
    }
}

TEST_F(DeepSmith, RepairBases) {
    struct Case {
        int level;
        int rare;
        int base;
    };
    // Levels 0, 10 and 20 lie 18 apart per level, but level 16 gives 376 and not the 378 of a
    // straight line, so the rounding is part of the expected result. Being rare doubles 450 to
    // 900. Level -5 would come to 0 on that line and -9 below it, and both are held at 1.
    const Case cases[] = {{0, 0, 90}, {10, 0, 270}, {20, 0, 450}, {20, 1, 900}, {16, 0, 376}, {-5, 0, 1}, {-9, 0, 1}};
    for (const Case& c : cases) {
        itemTypes[Plate].level = c.level;
        itemTypes[Plate].rare = static_cast<std::uint8_t>(c.rare);
        EXPECT_EQ(repairBase(Plate), c.base) << c.level;
    }
}

TEST_F(DeepSmith, RepairingByThePayment) {
    itemTypes[Plate].level = 0;  // base 90
    itemTypes[Shirt].level = 0;
    carryWorn(Plate, 0);
    carryWorn(Shirt, 0);
    player.gold = 900;
    // Plate first: 90 of 900 (A) restores 30; the shirt: 45 of 450 gives 10.
    memterm::pushKeys("rAy");
    player.smithRepairItem();
    // The item is looked up by kind, since its place in the pack isn't taken for granted.
    const int plate = player.carriedItems[0].type == Plate ? 0 : 1;
    EXPECT_EQ(player.carriedItems[plate].durability, 30);
    EXPECT_EQ(player.gold, 810);
    EXPECT_EQ(player.goldPaidToSmiths, 90);
    player.gold = 450;
    // '2' moves down to the shirt. Refusing with 'n' must cost nothing, so the next attempt can
    // again offer 45 of 450.
    memterm::pushKeys("2rAn");
    player.smithRepairItem();
    EXPECT_TRUE(logged("\"Well, it's your funeral...\""));
    EXPECT_EQ(player.gold, 450);
    memterm::pushKeys("2rAy");
    player.smithRepairItem();
    // Half of the base price buys 10 points, less than half of the 30 that the full price bought
    // for the plate.
    EXPECT_EQ(player.carriedItems[1 - plate].durability, 10);
    // A tenth of 5 coins is 0, so the smith stops before asking for a confirmation and no 'y' is
    // queued.
    player.gold = 5;
    memterm::pushKeys("2ra");
    player.smithRepairItem();
    EXPECT_TRUE(logged("Zero gold isn't enough."));
}

TEST_F(DeepSmith, DestroyingACursedItem) {
    player.floorIndex = 6;
    // carryWorn hands back the item and not its index. The pack was empty, so the plate is at 0.
    const int plate = carryWorn(Plate, 12, 1, BlessCursed).type == Plate ? 0 : -1;
    player.chestArmour = plate;
    player.gold = 120;
    memterm::pushKeys("y ");  // the long tale waits for a key
    player.smithDestroyItem(plate);
    EXPECT_TRUE(memterm::printed("\"It would cost 120 coins as it has 12 durability left.\"", 0, 20, LightCyan));
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_EQ(player.gold, 0);
    // The slot has to be released with the item, or it would go on pointing at an index that no
    // longer exists.
    EXPECT_EQ(player.chestArmour, -1);

    const int ring = carry(Ring, BlessCursed, -1, 1);
    player.leftRing = ring;
    // One coin short of the flat price for an accessory. The ring must survive this attempt, as
    // the next one uses the same index.
    player.gold = 299;
    memterm::pushKeys("y");
    player.smithDestroyItem(ring);
    EXPECT_TRUE(memterm::printed("\"It would cost 300 coins as it's an accessory.\"", 0, 20, LightCyan));
    EXPECT_TRUE(logged("You don't have enough money!"));
    player.gold = 300;
    memterm::pushKeys("y ");
    player.smithDestroyItem(ring);
    EXPECT_TRUE(player.carriedItems.empty());
    for (int slot : player.equipment) EXPECT_EQ(slot, -1);
}

TEST_F(DeepSmith, ExchangingAMaterial) {
    carry(Coal, 0, -1, 1, 2);
    // Three other grade-3 kinds: only the first is offered.
    memterm::pushKeys(" sBa");
    player.smithExchangeMaterial();
    EXPECT_TRUE(memterm::printed("\"Exchanging that costs 90 gold. I can trade it into:\"", 0, 19, LightCyan));
    EXPECT_TRUE(memterm::printed("(A) jet", 0, 20, LightCyan));
    EXPECT_EQ(kindCount(Coal), 1);
    EXPECT_EQ(kindCount(Jet), 1);
    EXPECT_EQ(player.gold, 910);
    EXPECT_TRUE(logged("You exchange the materials."));

    // With basalt out of use two other grade-3 kinds remain, and now both are offered instead of
    // one.
    itemTypes[Basalt].inUse = 0;
    memterm::pushKeys(" s\nb");  // the coal, then the second of two
    player.smithExchangeMaterial();
    EXPECT_TRUE(memterm::printed("(A) jet, (B) slate", 0, 20, LightCyan));
    EXPECT_EQ(kindCount(Coal), 0);
    EXPECT_EQ(kindCount(Slate), 1);
}

TEST_F(DeepSmith, AnExchangeWithNothingToOfferKeepsTheMaterial) {
    carry(Bronze, 0, -1, 1);
    // Tin and the odd ore are the other grade-2 kinds set up here. Taking them out of use leaves
    // nothing to trade the bronze for, and the smith must not charge for that.
    itemTypes[Tin].inUse = 0;
    itemTypes[Odd].inUse = 0;
    memterm::pushKeys(" s");
    player.smithExchangeMaterial();
    EXPECT_TRUE(logged("\"I have nothing to trade that material for.\""));
    EXPECT_EQ(kindCount(Bronze), 1);
    EXPECT_EQ(player.gold, 1000);
    player.carriedItems.clear();
    // No keys are queued: without a material the call ends before the list.
    player.smithExchangeMaterial();
    EXPECT_TRUE(logged("You don't have any material items to exchange."));
}

TEST_F(DeepSmith, CraftingByThePayment) {
    // 1000 gold: A pays 100, D pays 400 of it.
    carry(Bronze, 0, -1, 1, 2);
    // The space passes the message, 's' takes the bronze and 'o' asks for a one-handed weapon. 'A'
    // pays 100, 'y' confirms, and the last space answers the closing pause.
    memterm::pushKeys(" soAy ");
    player.smithCraftItem();
    ASSERT_EQ(kindCount(Blade), 1);
    for (const ItemData& item : player.carriedItems) {
        if (item.type != Blade) continue;
        EXPECT_EQ(item.prefixOrWetness, PrefixPoorQuality);
        // The durability is partly random, so only its range of 8 to 12 can be checked for the
        // cheap blade.
        EXPECT_GE(item.durability, 8);
        EXPECT_LE(item.durability, 12);
        EXPECT_EQ(item.identified, 1);
        EXPECT_EQ(item.blessState, BlessNormal);
        EXPECT_EQ(item.quantity, 1);
    }
    // The blade now comes before the bronze, and is no material.
    player.gold = 1000;
    // The first 's' falls on the blade and does nothing, '2' moves on to the bronze and the second
    // 's' takes it. Paying 400 reaches the level 15 blade with high quality, where 100 reached
    // only the level 10 one.
    memterm::pushKeys(" s2sODy ");
    player.smithCraftItem();
    EXPECT_EQ(player.goldPaidToSmiths, 500);
    EXPECT_EQ(kindCount(Bronze), 0);
    ASSERT_EQ(kindCount(FineBlade), 1);
    for (const ItemData& item : player.carriedItems) {
        if (item.type != FineBlade) continue;
        EXPECT_EQ(item.prefixOrWetness, PrefixHighQuality);
        EXPECT_EQ(item.durability, 30);
    }
}

TEST_F(DeepSmith, ArmourKeepsItsLevelWhateverThePayment) {
    carry(Tin);
    // Tin has two uses, so 'a' first settles on armour and 'H' on a helmet. The helm is level 15
    // even though only 100 was paid, an amount that gave a level 10 blade above.
    memterm::pushKeys(" saHAy ");
    player.smithCraftItem();
    EXPECT_EQ(kindCount(Helm), 1);
    EXPECT_EQ(kindCount(Tin), 0);
    EXPECT_EQ(player.gold, 900);
}

TEST_F(DeepSmith, WhatCannotBeCraftedIsRefusedBeforePaying) {
    carry(Odd);
    memterm::pushKeys(" s");
    player.smithCraftItem();
    EXPECT_TRUE(logged("\"I can't craft anything like that from this material.\""));
    // The refusal comes right after the choice of material, so nothing asks for a type or a
    // payment.
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    player.carriedItems.clear();

    // No two-handed weapon of the level exists.
    carry(Bronze);
    // A copy of the generator shows that the refusal happens before anything is drawn at random.
    // Comparing only the gold and the bronze would miss a wasted draw, which would shift later
    // random results.
    const RandomGenerator before = rng;
    memterm::pushKeys(" stJy");
    player.smithCraftItem();
    EXPECT_TRUE(std::equal(std::begin(rng.state), std::end(rng.state), std::begin(before.state)));
    EXPECT_EQ(kindCount(Bronze), 1);
    EXPECT_EQ(player.gold, 1000);
    EXPECT_EQ(player.goldPaidToSmiths, 0);

    player.carriedItems.clear();
    player.smithCraftItem();
    EXPECT_TRUE(logged("You don't have any material items to craft."));
}

TEST_F(DeepSmith, TheForgeMenu) {
    // An unknown key leaves the menu open, and 'z' ends it with the farewell.
    memterm::pushKeys("xz");
    player.openSmithMenu();
    EXPECT_TRUE(memterm::printed(
        "\"Welcome to my forge adventurer! I offer thee the following services:\"", 4, 19, LightCyan));
    EXPECT_TRUE(memterm::printed(
        "(R)epair an item     | (D)estroy a piece of cursed equipment   | (S)ell items", 1, 20, LightCyan));
    EXPECT_TRUE(memterm::printed(
        "(E)xchange materials | (C)raft an item from supplied materials | (z = Exit)", 1, 21, LightCyan));
    EXPECT_TRUE(logged("\"Come back soon!\""));
}

}  // namespace deep_smith_tests

// The pack's order, its slots, arrows joining it and the curses of worn
// items.
#include "items/pack.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/globals.h"
#include "items/equipment.h"
#include "tests/support/item_kinds_fixture.h"

namespace pack_tests {

enum Kind : int {
    Sword12 = 12,
    Sword40 = 40,
    PotionA = 3,
    PotionB = 4,
    Bread = 5,
    Arrow = 6,
    Shirt = 7,
    Plate = 8,
    RingA = 9,
    RingB = 10,
    Wand = 11,
    Gem = 13,
    Copper = 14,
    Helmet = 15,
    Amulet = 16,
};

class Pack : public ItemKindsTest {
protected:
    void SetUp() override {
        ItemKindsTest::SetUp();
        defineKind(Sword12, "sword", ClassWeapon, GripOneHanded, 2, 6);
        defineKind(Sword40, "great sword", ClassWeapon, GripTwoHanded, 4, 9);
        defineKind(PotionA, "potion of a", ClassPotion, 0, 1, 0);
        defineKind(PotionB, "potion of b", ClassPotion, 0, 2, 0);
        defineKind(Bread, "bread", ClassFood, 0, 0, 0);
        defineKind(Arrow, "arrow", ClassAmmunition, 0, 1, 2);
        defineKind(Shirt, "shirt", ClassCloth, WearChest, 3, 0);
        defineKind(Plate, "plate", ClassArmour, WearChest, 3, 0);
        defineKind(RingA, "ring of a", ClassAccessory, WearRing, 17, 0);
        defineKind(RingB, "ring of b", ClassAccessory, WearRing, 18, 0);
        defineKind(Wand, "wand", ClassWand, 0, 1, 0);
        defineKind(Gem, "gem", ClassValuable, 0, 0, 0);
        defineKind(Copper, "copper", ClassMaterial, 0, 0, 0);
        defineKind(Helmet, "helmet", ClassArmour, WearHead, 1, 0);
        defineKind(Amulet, "amulet", ClassAccessory, WearAmulet, 4, 0);
        arrowItemType = Arrow;
    }

    static std::vector<int> types() {
        std::vector<int> out;
        for (const ItemData& item : player.carriedItems) out.push_back(item.type);
        return out;
    }
};

TEST_F(Pack, SortsByClassThenKnownKindsThenKind) {
    player.sortInventory();
    EXPECT_TRUE(player.carriedItems.empty());

    for (bool known : {false, true}) {
        SCOPED_TRACE(known ? "all identified" : "none identified");
        player.carriedItems.clear();
        for (int t : {Sword12, Sword40, PotionA, Bread}) player.identifiedTypes[t] = known;
        carry(Sword40);
        carry(PotionA);
        carry(Sword12);
        carry(Bread);
        player.sortInventory();
        EXPECT_EQ(types(), (std::vector<int>{PotionA, Bread, Sword12, Sword40}));
    }

    player.carriedItems.clear();
    for (std::uint8_t& known : player.identifiedTypes) known = 0;
    carry(PotionB);
    carry(PotionA);
    player.sortInventory();
    EXPECT_EQ(types(), (std::vector<int>{PotionB, PotionA})) << "unknown potions keep their order";
    carry(Wand);
    player.identifiedTypes[PotionA] = 1;
    player.sortInventory();
    EXPECT_EQ(types(), (std::vector<int>{Wand, PotionA, PotionB})) << "a known potion moves in front";

    player.carriedItems.clear();
    carry(Arrow, 0, -1, 1, 10);
    carry(Bread);
    carry(Arrow, 0, -1, 1, 20);
    player.sortInventory();
    ASSERT_EQ(player.carriedItems.size(), 3u);
    EXPECT_EQ(player.carriedItems[1].quantity, 10) << "two arrow stacks stay two, in their order";
    EXPECT_EQ(player.carriedItems[2].quantity, 20);
}

TEST_F(Pack, KnownRingMovesAheadAndTheLeftHandFollowsItsRing) {
    carry(RingA);
    carry(RingB);
    player.leftRing = 0;
    player.rightRing = 1;
    player.identifiedTypes[RingB] = 1;
    player.sortInventory();
    EXPECT_EQ(types(), (std::vector<int>{RingB, RingA}));
    EXPECT_EQ(player.leftRing, 1);
    EXPECT_EQ(player.rightRing, 0);
}

// Random packs with random slots: the sort loses and doubles nothing, its
// order is the canonical one, every slot names its item as before, and a
// second sort changes nothing.
TEST_F(Pack, RandomPacksSortCanonicallyAndKeepTheirSlots) {
    const int kinds[] = {Sword12, Sword40, PotionA, PotionB, Bread, Arrow, Shirt, Plate,
                         RingA,   RingB,   Wand,    Gem,     Copper, Helmet, Amulet};
    const int rank[10] = {4, 5, 1, 6, 7, 2, 9, 3, 0, 8};  // by class number
    RandomGenerator local(77);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        player.carriedItems.clear();
        for (std::uint8_t& known : player.identifiedTypes) known = 0;
        for (int t : kinds) player.identifiedTypes[t] = local.below(2);
        const int count = local.below(12);
        for (int i = 0; i < count; ++i) {
            const int pick = local.below(15);
            carry(kinds[pick], 0, -1, 0, 1 + i);  // the quantity tells the items apart
        }
        for (std::int32_t& slot : player.equipment) {
            const int roll = count > 0 ? local.below(count + 1) : 0;
            slot = roll == count ? -1 : roll;
        }
        const std::vector<ItemData> before = player.carriedItems;
        std::vector<int> wornQuantity;
        for (std::int32_t slot : player.equipment) wornQuantity.push_back(slot < 0 ? 0 : before[slot].quantity);

        player.sortInventory();
        ASSERT_EQ(player.carriedItems.size(), before.size());
        std::multiset<int> was, is;
        for (const ItemData& item : before) was.insert(item.quantity);
        for (const ItemData& item : player.carriedItems) is.insert(item.quantity);
        EXPECT_EQ(was, is);
        for (int s = 0; s < EquipmentSlotCount; ++s) {
            const int slot = player.equipment[s];
            EXPECT_EQ(slot < 0 ? 0 : player.carriedItems[slot].quantity, wornQuantity[s]) << "slot " << s;
        }
        for (std::size_t i = 1; i < player.carriedItems.size(); ++i) {
            const ItemData& a = player.carriedItems[i - 1];
            const ItemData& b = player.carriedItems[i];
            const int classA = itemTypes[a.type].itemClass, classB = itemTypes[b.type].itemClass;
            ASSERT_LE(rank[classA], rank[classB]);
            if (classA != classB) continue;
            ASSERT_GE(player.identifiedTypes[a.type], player.identifiedTypes[b.type]);
            if (player.identifiedTypes[a.type] != player.identifiedTypes[b.type]) continue;
            const bool keepsOrder = classA == ClassPotion || classA == ClassAccessory || classA == ClassWand;
            if (!keepsOrder && a.type != b.type) {
                ASSERT_LT(a.type, b.type);
            } else {
                ASSERT_LT(a.quantity, b.quantity) << "the old order within a group";
            }
        }
        const std::vector<ItemData> once = player.carriedItems;
        std::vector<int> slotsOnce(player.equipment, player.equipment + EquipmentSlotCount);
        player.sortInventory();
        for (std::size_t i = 0; i < once.size(); ++i) EXPECT_EQ(player.carriedItems[i].quantity, once[i].quantity);
        EXPECT_EQ(std::vector<int>(player.equipment, player.equipment + EquipmentSlotCount), slotsOnce);
    }
}

TEST_F(Pack, ErasingShiftsTheSlotsBehindIt) {
    const int values[] = {-1, 0, 1, 2, 4, 5};
    for (int s = 0; s < 6; ++s) player.equipment[s] = values[s];
    player.shiftSlotsAfterErase(3);
    const int expected[] = {-1, 0, 1, 2, 3, 4};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(player.equipment[s], expected[s]) << s;
}

TEST_F(Pack, ArrowsJoinTheFirstStackOrComeAsANewOne) {
    carry(Sword12);
    carry(Bread);
    player.mainWeapon = 0;
    player.addArrows(150);
    EXPECT_EQ(types(), (std::vector<int>{Bread, Sword12, Arrow}));
    EXPECT_EQ(player.mainWeapon, 1);
    const ItemData& arrows = player.carriedItems[2];
    EXPECT_EQ(arrows.durability, -1);
    EXPECT_EQ(arrows.blessState, 0);
    EXPECT_EQ(arrows.quantity, 150);
    EXPECT_EQ(arrows.identified, 1);
    EXPECT_EQ(arrows.knownEmpty, 0);
    EXPECT_EQ(arrows.prefixOrWetness, -1);

    // Joining changes nothing else, not even the order.
    carry(Gem);
    carry(Arrow, 0, -1, 1, 5);
    player.addArrows(75);
    EXPECT_EQ(types(), (std::vector<int>{Bread, Sword12, Arrow, Gem, Arrow}));
    EXPECT_EQ(player.carriedItems[2].quantity, 225);
    EXPECT_EQ(player.carriedItems[4].quantity, 5);
}

TEST_F(Pack, WornQueries) {
    itemTypes[Amulet].primaryValue = AccessoryChill;
    player.amulet = carry(Amulet);
    player.rightRing = carry(RingA);
    for (int which : {0, 4, -1}) EXPECT_EQ(wornAccessoryKind(which), 0) << which;
    EXPECT_EQ(wornAccessoryKind(1), AccessoryChill);
    EXPECT_EQ(wornAccessoryKind(2), 17);
    EXPECT_EQ(wornAccessoryKind(3), 0) << "empty left hand";

    // Only the six armour slots carry an armour prefix.
    player.mainWeapon = carry(Sword12, 0, PrefixSpiky);
    player.clothShirt = carry(Shirt, 0, PrefixSpiky);
    player.mainHandSwap = carry(Helmet, 0, PrefixSpiky);
    EXPECT_FALSE(player.hasArmourPrefix(PrefixSpiky));
    player.helmet = player.mainHandSwap;
    EXPECT_TRUE(player.hasArmourPrefix(PrefixSpiky));
    EXPECT_FALSE(player.hasArmourPrefix(PrefixHygienic));
    player.carriedItems[player.helmet].prefixOrWetness = 40;  // past the table: no prefix
    EXPECT_FALSE(player.hasArmourPrefix(PrefixSpiky));
}

TEST_F(Pack, CursesOfWornItems) {
    player.thrownWeapon = carry(Arrow, -1, -1, 1, 10);
    player.mainHandSwap = carry(Sword12, -1);
    EXPECT_EQ(player.uncurseWornItems(false), 0) << "the thrown stack and the swap slots are not worn";
    EXPECT_EQ(player.uncurseWornItems(true), 0);
    EXPECT_EQ(player.carriedItems[player.thrownWeapon].blessState, -1);
    EXPECT_EQ(player.carriedItems[player.mainHandSwap].blessState, -1);

    player.leftRing = carry(RingA, -1);
    player.clothGloves = carry(Shirt, -1);
    player.helmet = carry(Helmet, 1);
    EXPECT_EQ(player.uncurseWornItems(false), 1);
    EXPECT_EQ(player.carriedItems[player.leftRing].blessState, -1) << "asking changes nothing";
    EXPECT_EQ(player.uncurseWornItems(true), 0);
    EXPECT_EQ(player.carriedItems[player.leftRing].blessState, 0);
    EXPECT_EQ(player.carriedItems[player.clothGloves].blessState, 0);
    EXPECT_EQ(player.carriedItems[player.helmet].blessState, 1);
    EXPECT_EQ(player.uncurseWornItems(false), 0);
}

TEST_F(Pack, CursedItemBySlotPair) {
    // A cursed item in every slot but the thrown and swap slots; each slot
    // holds its own index.
    for (int s = 0; s < EquipmentSlotCount; ++s) {
        carry(Sword12, -1);
        player.equipment[s] = s;
    }
    const struct {
        int location;
        bool second;
        int slot;
    } cases[] = {
        {1, false, SlotMainWeapon},   {1, true, SlotSecondWeapon},    {WearShield, false, SlotShield},
        {WearShield, true, SlotShield}, {WearHead, false, SlotHelmet},  {WearHead, true, SlotClothCap},
        {WearHands, false, SlotGauntlets}, {WearHands, true, SlotClothGloves}, {WearLegs, false, SlotLeggings},
        {WearLegs, true, SlotClothTrousers}, {WearFeet, false, SlotBoots}, {WearFeet, true, SlotClothSocks},
        {WearChest, false, SlotChest}, {WearChest, true, SlotClothShirt}, {WearRing, false, SlotRightRing},
        {WearRing, true, SlotLeftRing}, {WearAmulet, false, SlotAmulet}, {WearAmulet, true, SlotAmulet},
        {2, false, -1},               {2, true, -1},                  {0, false, -1},
        {11, true, -1},               {-1, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location * 2 + c.second);
        EXPECT_EQ(player.cursedItemInSlot(c.location, c.second), c.slot);
        if (c.slot < 0) continue;
        player.carriedItems[c.slot].blessState = 0;
        EXPECT_EQ(player.cursedItemInSlot(c.location, c.second), -1) << "not cursed";
        player.carriedItems[c.slot].blessState = -1;
    }
    player.clothShirt = -1;
    EXPECT_EQ(player.cursedItemInSlot(WearChest, true), -1) << "empty";
}

}  // namespace pack_tests

// The armour of worn pieces and the warmth of worn clothes.
#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "items/armour_wear.h"
#include "items/equipment.h"
#include "tests/support/item_kinds_fixture.h"

namespace {

// Armour and cloth kinds by their value; row = 100 + value (+ 50 for cloth).
int armourKind(int value, int location) {
    // The location shifts the row by tens, so a shield of 3 gets row 103 and a chest piece of 3 a
    // row of its own. Both kinds can then stand defined side by side in one case.
    const int row = 100 + value + 10 * (location - WearShield);
    defineKind(row, "piece", ClassArmour, location, value, 0);
    return row;
}
// Cloth takes rows from 200 on, so a shirt of 1 is row 201 and does not replace an armour row of
// the same case. The slot it ends up in is chosen by wear(), not by the kind.
int clothKind(int value) {
    const int row = 200 + value;
    defineKind(row, "cloth", ClassCloth, WearChest, value, 0);
    return row;
}

// One worn piece of a table row. blessState is -1 for cursed, 0 for plain and 1 for blessed. The
// last field is read by slot: for armour it is the prefix row, for clothes the wetness, and -1
// means no prefix or dry. A wetness of 0 already counts as wet.
struct Worn {
    int slot;
    int value;
    int blessState;
    int prefixOrWetness;
};

// Dresses the player straight through the equipment slots, without the wearing commands, so a case
// can combine any pieces it likes.
class WornValues : public ItemKindsTest {
protected:
    void wear(const std::vector<Worn>& pieces) {
        for (const Worn& w : pieces) {
            // The slot alone decides between cloth and armour. This relies on the clothing slots
            // lying together from the shirt to the gloves.
            const bool cloth = w.slot >= SlotClothShirt && w.slot <= SlotClothGloves;
            // Armour outside the shield slot is defined as a chest piece, even a helmet or boots;
            // the slot it is put in tells the pieces apart.
            const int location = w.slot == SlotShield ? WearShield : WearChest;
            const int kind = cloth ? clothKind(w.value) : armourKind(w.value, location);
            player.equipment[w.slot] = carry(kind, w.blessState, w.prefixOrWetness);
        }
    }
};

// The shield counts half, the other pieces in full: 5 on the chest and a shield of 4 give 5 + 2 =
// 7. The fighting style then works on the sum, turning 10 into 12 when defensive and 7 when
// aggressive, while 4.5 comes out as 4 and -2 stays -2.
TEST_F(WornValues, ArmourOfThePiecesShieldAndStyle) {
    const struct {
        const char* what;
        std::vector<Worn> pieces;
        int shieldProficiency;
        int style;
        int ringSlot;  // where a fighting-style accessory is worn (0 none)
        int melee;
        // Differs from melee only through a prefix: deflecting makes 3 into 5, a painted target
        // makes it 1.
        int ranged;
    } cases[] = {
        {"nothing worn", {}, 3, StyleDefensive, 0, 0, 0},
        {"nothing worn, aggressive", {}, 3, StyleAggressive, 0, 0, 0},
        {"shield of 3 at proficiency 1", {{SlotShield, 3, 0, -1}}, 1, StyleNormal, 0, 1, 1},
        {"shield of 3 at proficiency 3", {{SlotShield, 3, 0, -1}}, 3, StyleNormal, 0, 2, 2},
        {"sum 10, defensive", {{SlotChest, 6, 0, -1}, {SlotHelmet, 4, 0, -1}}, 0, StyleDefensive, 0, 12, 12},
        {"sum 10, defensive with the ring", {{SlotChest, 6, 0, -1}, {SlotHelmet, 4, 0, -1}}, 0, StyleDefensive, 2,
         13, 13},
        {"sum 10, defensive with the ring on the left", {{SlotChest, 10, 0, -1}}, 0, StyleDefensive, 3, 13, 13},
        {"sum 10, defensive with the amulet", {{SlotChest, 6, 0, -1}, {SlotHelmet, 4, 0, -1}}, 0, StyleDefensive,
         1, 12, 12},
        {"sum 10, aggressive", {{SlotChest, 10, 0, -1}}, 0, StyleAggressive, 0, 7, 7},
        {"sum 10, accurate", {{SlotChest, 10, 0, -1}}, 0, StyleAccurate, 0, 10, 10},
        {"sum 4.5, defensive", {{SlotChest, 3, 0, -1}, {SlotShield, 3, 0, -1}}, 0, StyleDefensive, 0, 4, 4},
        {"cursed poor piece of 0", {{SlotChest, 0, -1, PrefixPoorQuality}}, 0, StyleNormal, 0, -2, -2},
        {"cursed poor piece of 0, aggressive", {{SlotChest, 0, -1, PrefixPoorQuality}}, 0, StyleAggressive, 0, -2,
         -2},
        {"blessed boots", {{SlotBoots, 2, 1, -1}}, 0, StyleNormal, 0, 3, 3},
        {"deflecting", {{SlotChest, 3, 0, PrefixDeflecting}}, 0, StyleNormal, 0, 3, 5},
        {"target painted", {{SlotChest, 3, 0, PrefixTargetPainted}}, 0, StyleNormal, 0, 3, 1},
        {"high quality", {{SlotLeggings, 3, 0, PrefixHighQuality}}, 0, StyleNormal, 0, 4, 4},
        {"spiky counts nothing", {{SlotGauntlets, 3, 0, PrefixSpiky}}, 0, StyleNormal, 0, 3, 3},
        {"a prefix row past the table", {{SlotGauntlets, 3, 0, 40}}, 0, StyleNormal, 0, 3, 3},
        {"deflecting shield", {{SlotShield, 2, 1, PrefixDeflecting}}, 0, StyleNormal, 0, 2, 4},
        {"the shield halves only itself", {{SlotChest, 5, 0, -1}, {SlotShield, 4, 0, -1}}, 0, StyleNormal, 0, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        // The slots hold indices into the carried items, which were just cleared, so they are
        // emptied to -1 as well before the next pieces go on.
        for (std::int32_t& slot : player.equipment) slot = -1;
        wear(c.pieces);
        player.shieldProficiency = c.shieldProficiency;
        player.fightingStyle = c.style;
        if (c.ringSlot != 0) {
            // The same accessory kind is made wearable as an amulet or a ring. Only on a finger
            // does it strengthen the style: 13 with either ring, 12 with the amulet.
            defineKind(60, "style ring", ClassAccessory, c.ringSlot == 1 ? WearAmulet : WearRing,
                       AccessoryFightingStyle, 0);
            const int index = carry(60);
            if (c.ringSlot == 1) player.amulet = index;
            if (c.ringSlot == 2) player.rightRing = index;
            if (c.ringSlot == 3) player.leftRing = index;
        }
        EXPECT_EQ(player.computeArmour(0), c.melee);
        EXPECT_EQ(player.computeArmour(1), c.ranged);
    }
}

// Wetness costs a piece about half its value, rounded in the player's favour: a wet 3 gives 2, and
// a wet 1 and 2 together give 2. How wet it is makes no difference between 5 and 700.
TEST_F(WornValues, WarmthOfTheClothes) {
    const struct {
        const char* what;
        std::vector<Worn> pieces;
        int warmth;
    } cases[] = {
        {"nothing worn", {}, 0},
        {"one wet piece of 3", {{SlotClothShirt, 3, 0, 0}}, 2},
        {"wet pieces of 1 and 2", {{SlotClothShirt, 1, 0, 5}, {SlotClothSocks, 2, 0, 700}}, 2},
        {"a wet piece of 0", {{SlotClothCap, 0, 0, 0}}, 0},
        {"a cursed wet piece of 0", {{SlotClothCap, 0, -1, 300}}, 0},
        {"blessed and cursed dry pieces", {{SlotClothGloves, 2, 1, -1}, {SlotClothTrousers, 2, -1, -1}}, 4},
        {"armour does not warm", {{SlotChest, 5, 0, -1}, {SlotClothShirt, 1, 0, -1}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        for (std::int32_t& slot : player.equipment) slot = -1;
        wear(c.pieces);
        EXPECT_EQ(player.computeClothingWarmth(), c.warmth);
    }
}

}  // namespace

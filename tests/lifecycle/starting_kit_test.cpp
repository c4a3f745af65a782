// The starting kits: what each kit holds and wears in both start modes, the
// state of its items, and kits whose item names are missing.
#include "lifecycle/starting_kit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/globals.h"
#include "tests/support/item_kinds_fixture.h"

namespace {

// Each test hands a kit to the global player through give, then reads back the pack and the
// equipment slots. A slot holds an index into player.carriedItems, or -1 when it is empty, so
// kinds are reached in two steps: slot to pack entry, entry to its row in itemTypes. Expectations
// are written as kind names, which keeps them independent of row numbers. The item table is global
// as well: SetUp loads the shipped one, and tests that need another table clear it or blank names
// in it before they call give.
class StartingKit : public ItemKindsTest {
protected:
    void SetUp() override {
        ItemKindsTest::SetUp();
        loadShippedItemTypes();
    }
    // Empties the pack and all slots first, because one player receives kit after kit and an old
    // index would point into the new pack. The start mode is set before the kit is given, since it
    // decides which items the kit holds.
    static void give(int startMode, int training, int kit) {
        player.carriedItems.clear();
        for (std::int32_t& slot : player.equipment) slot = -1;
        player.startMode = startMode;
        player.training = training;
        player.giveStartingKit(kit);
    }
    // The kind name in a slot; "" for an empty slot.
    static std::string inSlot(int slot) {
        return slot < 0 ? "" : itemTypes[player.carriedItems[slot].type].name;
    }
    // Adds up quantities over all entries of the name, so a stack split in two still counts in
    // full; a name that is not carried gives 0.
    static int carried(const char* name) {
        int count = 0;
        for (const ItemData& item : player.carriedItems)
            if (std::string(itemTypes[item.type].name) == name) count += item.quantity;
        return count;
    }
    // Every slot lies inside the pack and no two share an entry.
    static void expectSoundSlots() {
        std::set<int> used;
        for (int slot : player.equipment) {
            // Empty slots are passed over before the set sees them, or the second -1 would count
            // as a shared entry.
            if (slot == -1) continue;
            EXPECT_GE(slot, 0);
            EXPECT_LT(slot, static_cast<int>(player.carriedItems.size()));
            EXPECT_TRUE(used.insert(slot).second) << "entry " << slot << " is in two slots";
        }
    }
};

// An empty string stands for a slot that must be empty, matching what inSlot returns for -1. The
// thrown quantity is that of the one entry in the slot, while arrows are counted over the whole
// pack.
struct KitRow {
    int kit;
    int training;
    const char* main;
    const char* second;
    const char* shield;
    const char* swap;
    const char* thrown;
    int thrownQuantity;
    int arrows;
};

TEST_F(StartingKit, EveryKitInBothStartModes) {
    // Kits 4 and 6 hold the same two weapons with the wielded and the swapped one exchanged, but
    // differ in supplies: 25 flintstones and 75 arrows against 20 and 150.
    const KitRow mainEntrance[] = {
        {1, Warrior, "crude copper axe", "", "", "", "flintstone", 15, 0},
        {2, Warrior, "crude copper sword", "", "wooden small shield", "", "flintstone", 15, 0},
        {3, Ranger, "crude copper sword", "crude copper sword", "", "", "flintstone", 25, 0},
        {4, Ranger, "crude copper sword", "", "", "crude willow bow", "flintstone", 25, 75},
        {5, Archer, "crude willow bow", "", "", "", "flintstone", 20, 200},
        {6, Archer, "crude willow bow", "", "", "crude copper sword", "flintstone", 20, 150},
    };
    // The same trainings, filled slots and quantities as above; only the kinds of item differ.
    const KitRow shortcut[] = {
        {1, Warrior, "crude bronze spear", "", "", "", "dart", 15, 0},
        {2, Warrior, "crude bronze hand axe", "", "bronze triangle shield", "", "dart", 15, 0},
        {3, Ranger, "crude bronze hand axe", "crude bronze hand axe", "", "", "dart", 25, 0},
        {4, Ranger, "crude bronze hand axe", "", "", "crude juniper bow", "dart", 25, 75},
        {5, Archer, "crude juniper bow", "", "", "", "dart", 20, 200},
        {6, Archer, "crude juniper bow", "", "", "crude bronze hand axe", "dart", 20, 150},
    };
    for (int mode : {MainEntrance, Shortcut}) {
        // The conditional yields an array the loop can walk only because both tables have the same
        // length; a row added to one alone would not compile.
        for (const KitRow& row : mode == MainEntrance ? mainEntrance : shortcut) {
            SCOPED_TRACE("start mode " + std::to_string(mode) + ", kit " + std::to_string(row.kit));
            give(mode, row.training, row.kit);
            EXPECT_EQ(inSlot(player.mainWeapon), row.main);
            EXPECT_EQ(inSlot(player.secondWeapon), row.second);
            EXPECT_EQ(inSlot(player.shield), row.shield);
            EXPECT_EQ(inSlot(player.mainHandSwap), row.swap);
            EXPECT_EQ(inSlot(player.thrownWeapon), row.thrown);
            // The name check above has already reported an empty slot; this keeps -1 from being
            // used as an index.
            if (player.thrownWeapon >= 0) {
                EXPECT_EQ(player.carriedItems[player.thrownWeapon].quantity, row.thrownQuantity);
            }
            EXPECT_EQ(carried("arrow"), row.arrows);
            EXPECT_EQ(carried("firemead"), mode == Shortcut ? 3 : 1);
            expectSoundSlots();
            // Both hands hold the same kind, so the name checks would pass even if they shared one
            // entry.
            if (row.kit == KitDualWield) {
                EXPECT_NE(player.mainWeapon, player.secondWeapon) << "two entries, one in each hand";
            }
            // The wearables: all ten on a shortcut character, none otherwise.
            const int worn[] = {player.helmet,     player.gauntlets,  player.chestArmour, player.leggings,
                                player.boots,      player.clothSocks, player.clothShirt,  player.clothTrousers,
                                player.clothCap,   player.clothGloves};
            for (int slot : worn) {
                if (mode == MainEntrance) {
                    EXPECT_EQ(slot, -1);
                } else {
                    // An assertion rather than an expectation, as the slot is used as an index
                    // next; a failure ends the test with the remaining rows unplayed.
                    ASSERT_GE(slot, 0);
                    EXPECT_EQ(player.carriedItems[slot].durability, 20);
                }
            }
            // Every kit item is known and plain, at its kind's durability.
            for (const ItemData& item : player.carriedItems) {
                const ItemType& kind = itemTypes[item.type];
                SCOPED_TRACE(kind.name);
                EXPECT_EQ(item.identified, 1);
                EXPECT_EQ(item.blessState, BlessNormal);
                EXPECT_EQ(item.prefixOrWetness, -1);
                EXPECT_EQ(item.knownEmpty, 0);
                const bool wearable = kind.itemClass == ClassArmour || kind.itemClass == ClassCloth;
                // The shortcut's worn pieces are left out because they were held to 20 above. A
                // shield is not among those ten, so it must have its kind's full durability in
                // both modes; arrows are exempt in both.
                if ((mode == MainEntrance || !wearable || kind.subKind == WearShield) && item.type != arrowItemType) {
                    EXPECT_EQ(item.durability, kind.maxDurability);
                }
            }
        }
    }
}

// A table in which the one-handed weapon's kind comes before the bow's: the
// swap slot still readies the weapon that is not wielded.
TEST_F(StartingKit, TheSwapSlotFollowsTheWeaponNotItsPlace) {
    resetItemState();
    defineKind(0, "arrow", ClassAmmunition, 0, 0, 0);
    arrowItemType = 0;
    defineKind(1, "crude copper sword", ClassWeapon, GripOneHanded, 0, 0);
    defineKind(2, "crude willow bow", ClassWeapon, GripBow, 0, 0);
    defineKind(3, "flintstone", ClassAmmunition, 0, 0, 0);
    defineKind(4, "firemead", ClassPotion, 0, 0, 0);
    give(MainEntrance, Ranger, KitOneHandedAndBow);
    EXPECT_EQ(inSlot(player.mainWeapon), "crude copper sword");
    EXPECT_EQ(inSlot(player.mainHandSwap), "crude willow bow");
    expectSoundSlots();
    // The same table with the roles reversed: the bow in row 2 is now wielded and the sword in row
    // 1 goes to the swap slot, so row order cannot be what decides.
    give(MainEntrance, Archer, KitBowAndOneHanded);
    EXPECT_EQ(inSlot(player.mainWeapon), "crude willow bow");
    EXPECT_EQ(inSlot(player.mainHandSwap), "crude copper sword");
    expectSoundSlots();
}

TEST_F(StartingKit, AMissingNameLeavesItsItemOut) {
    // Blanks the name in the row the lookup finds, so a later lookup passes that row by. The name
    // must exist when this is called, since a result of -1 would index outside the table.
    auto removeKind = [](const char* name) { itemTypes[kitItemType(name)].name[0] = '\0'; };
    removeKind("crude juniper bow");
    removeKind("wooden small shield");
    removeKind("flintstone");
    const int arrows[] = {75, 200, 150};
    for (int kit : {KitOneHandedAndBow, KitBowAndExtraArrows, KitBowAndOneHanded}) {
        SCOPED_TRACE(kit);
        give(Shortcut, Archer, kit);
        EXPECT_EQ(carried("crude juniper bow"), 0);
        // This holds for the last kit too, whose hand axe would otherwise be in the swap slot:
        // without the bow it does not stay there.
        EXPECT_EQ(player.mainHandSwap, -1);
        // Relies on the three kit constants being consecutive: the last one gives index 2, so 150
        // arrows.
        EXPECT_EQ(carried("arrow"), arrows[kit - KitOneHandedAndBow]);
        expectSoundSlots();
    }
    give(MainEntrance, Warrior, KitOneHandedAndShield);
    EXPECT_EQ(inSlot(player.mainWeapon), "crude copper sword");
    EXPECT_EQ(player.shield, -1);
    EXPECT_EQ(player.thrownWeapon, -1) << "no flintstones";
    expectSoundSlots();
    int worn = 0;
    // Each filled slot adds 1. The main entrance gives no wearables, so with shield and
    // flintstones gone the sword alone remains.
    for (int slot : player.equipment) worn += slot != -1;
    EXPECT_EQ(worn, 1) << "only the sword is equipped";
}

TEST_F(StartingKit, TheLastRowOfANameCounts) {
    resetItemState();
    defineKind(5, "dart", ClassAmmunition, 0, 0, 0);
    defineKind(9, "dart", ClassAmmunition, 0, 0, 0);
    // Rows 5 and 9 share the name and the later one wins.
    EXPECT_EQ(kitItemType("dart"), 9);
    // The match is on the whole name and its case; anything else gives -1.
    EXPECT_EQ(kitItemType("Dart"), -1);
    EXPECT_EQ(kitItemType("dar"), -1);
}

}  // namespace

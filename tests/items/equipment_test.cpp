// The equipping rules: what goes into which slot, what may be worn together,
// curses, and identification on putting on.
#include "items/equipment.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/globals.h"
#include "tests/support/item_kinds_fixture.h"

namespace equipment_tests {

// Kind numbers serve as item types for defineKind and carry. The odd ones exist to reach the
// refusals: each combines a class with a wear place or grip that leads to no slot.
enum Kind : int {
    Sword = 1,
    Axe = 2,
    Bow = 3,
    Shield = 4,
    Helmet = 5,
    Ring = 6,
    Amulet = 7,
    Potion = 8,
    Wand = 9,
    Food = 10,
    Dart = 11,
    Shirt = 12,
    Gem = 13,
    Copper = 14,
    RingArmour = 15,  // armour worn on a finger: no slot
    OddWeapon = 16,   // a grip that is none of the three
    OddClass = 17,    // a class outside 0..9
    OddAccessory = 18,
    Socks = 19,
};

// Selects which player call a case makes; the switch in the test maps each value to its method and
// arguments.
enum Op { Toggle, Secondary, ReadyMain, ReadySecond };

// One pack item. blessState is -1 for cursed, 0 for normal and 1 for blessed.
struct Carried {
    int kind;
    int blessState;
    int identified;
};

// One call with the state before and after it. A result of -2 means refused, with slots and
// identification left as they were. Putting on an unidentified item returns its blessState, so -1
// reveals a curse and 1 a blessing. Other successful moves in the table return 0, including
// putting on a blessed helmet that was already known.
struct EquipCase {
    const char* what;
    std::vector<Carried> pack;
    std::vector<std::pair<int, int>> worn;  // slot, pack index
    Op op;
    int index;
    int result;
    std::vector<std::pair<int, int>> after;  // every filled slot afterwards
    int identifiedAfter;                     // of the item at index
};

class Equipping : public ItemKindsTest {
protected:
    // The strengths hardly matter here; class and the wear place or grip decide where an item
    // goes.
    void SetUp() override {
        ItemKindsTest::SetUp();
        defineKind(Sword, "sword", ClassWeapon, GripOneHanded, 2, 6);
        defineKind(Axe, "axe", ClassWeapon, GripTwoHanded, 4, 9);
        defineKind(Bow, "bow", ClassWeapon, GripBow, 2, 5);
        defineKind(Shield, "shield", ClassArmour, WearShield, 2, 0);
        defineKind(Helmet, "helmet", ClassArmour, WearHead, 1, 0);
        defineKind(Ring, "ring", ClassAccessory, WearRing, AccessorySpeed, 0);
        defineKind(Amulet, "amulet", ClassAccessory, WearAmulet, AccessoryWarmth, 0);
        defineKind(Potion, "potion", ClassPotion, 0, PotionHealFull, 0);
        defineKind(Wand, "wand", ClassWand, 0, WandFrost, 0);
        defineKind(Food, "bread", ClassFood, 0, 0, 0);
        defineKind(Dart, "dart", ClassAmmunition, 0, 1, 3);
        // Cloth and armour share wear places, so the class has to separate them: WearChest with
        // ClassCloth means the cloth shirt slot, not the chest armour.
        defineKind(Shirt, "shirt", ClassCloth, WearChest, 3, 0);
        defineKind(Gem, "gem", ClassValuable, 0, 0, 0);
        defineKind(Copper, "copper", ClassMaterial, 0, 0, 0);
        // A valid wear place is not enough. Rings go on fingers only as accessories, so this
        // armour is refused.
        defineKind(RingArmour, "armoured ring", ClassArmour, WearRing, 1, 0);
        // 5 is written out because it must differ from the one-handed, two-handed and bow grips.
        defineKind(OddWeapon, "odd weapon", ClassWeapon, 5, 1, 2);
        // WearHead would suit a helmet, so the refusal can come only from the class.
        defineKind(OddClass, "odd thing", 12, WearHead, 1, 0);
        defineKind(OddAccessory, "odd accessory", ClassAccessory, WearHead, 1, 0);
        defineKind(Socks, "socks", ClassCloth, WearFeet, 1, 0);
    }
};

TEST_F(Equipping, RulesOfEverySlot) {
    // Items are named by their position in the pack list. In the first two-handed case the sword
    // is 0, the shield 1 and the axe 2; toggling 2 returns -2 and leaves 0 and 1 in place. A lone
    // sword, in contrast, gives way to a bow unless it is cursed. Taking off the main sword of a
    // pair moves the other one over, so pack index 1 ends up in SlotMainWeapon.
    const EquipCase cases[] = {
        // Identification and curses.
        {"cursed unknown sword into the empty hand", {{Sword, -1, 0}}, {}, Toggle, 0, -1, {{SlotMainWeapon, 0}}, 1},
        {"the cursed sword cannot come off", {{Sword, -1, 1}}, {{SlotMainWeapon, 0}}, Toggle, 0, -2,
         {{SlotMainWeapon, 0}}, 1},
        {"normal unknown helmet", {{Helmet, 0, 0}}, {}, Toggle, 0, 0, {{SlotHelmet, 0}}, 1},
        {"normal known helmet", {{Helmet, 0, 1}}, {}, Toggle, 0, 0, {{SlotHelmet, 0}}, 1},
        {"blessed unknown helmet", {{Helmet, 1, 0}}, {}, Toggle, 0, 1, {{SlotHelmet, 0}}, 1},
        {"blessed known helmet", {{Helmet, 1, 1}}, {}, Toggle, 0, 0, {{SlotHelmet, 0}}, 1},
        {"helmet comes off", {{Helmet, 1, 1}}, {{SlotHelmet, 0}}, Toggle, 0, 0, {}, 1},
        // Two hands.
        {"two-handed axe against sword and shield", {{Sword, 0, 1}, {Shield, 0, 1}, {Axe, 0, 0}},
         {{SlotMainWeapon, 0}, {SlotShield, 1}}, Toggle, 2, -2, {{SlotMainWeapon, 0}, {SlotShield, 1}}, 0},
        {"two-handed axe against two swords", {{Sword, 0, 1}, {Sword, 0, 1}, {Axe, 0, 0}},
         {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}}, Toggle, 2, -2, {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}},
         0},
        {"a bow replaces a lone sword", {{Sword, 0, 1}, {Bow, 0, 1}}, {{SlotMainWeapon, 0}}, Toggle, 1, 0,
         {{SlotMainWeapon, 1}}, 1},
        {"a bow does not replace a cursed sword", {{Sword, -1, 1}, {Bow, 0, 0}}, {{SlotMainWeapon, 0}}, Toggle, 1,
         -2, {{SlotMainWeapon, 0}}, 0},
        {"shield against a second weapon", {{Sword, 0, 1}, {Sword, 0, 1}, {Shield, 0, 0}},
         {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}}, Toggle, 2, -2, {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}},
         0},
        {"shield against a bow", {{Bow, 0, 1}, {Shield, 0, 0}}, {{SlotMainWeapon, 0}}, Toggle, 1, -2,
         {{SlotMainWeapon, 0}}, 0},
        {"shield with no weapon", {{Shield, -1, 0}}, {}, Toggle, 0, -1, {{SlotShield, 0}}, 1},
        {"shield beside a sword", {{Sword, 0, 1}, {Shield, 0, 1}}, {{SlotMainWeapon, 0}}, Toggle, 1, 0,
         {{SlotMainWeapon, 0}, {SlotShield, 1}}, 1},
        {"main sword off: the second takes the main hand", {{Sword, 0, 1}, {Sword, 0, 1}},
         {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}}, Toggle, 0, 0, {{SlotMainWeapon, 1}}, 1},
        {"cursed main sword of a pair stays", {{Sword, -1, 1}, {Sword, 0, 1}},
         {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}}, Toggle, 0, -2, {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}},
         1},
        {"a sword replaces the main sword, the shield stays", {{Sword, 0, 1}, {Sword, 0, 0}, {Shield, 0, 1}},
         {{SlotMainWeapon, 0}, {SlotShield, 2}}, Toggle, 1, 0, {{SlotMainWeapon, 1}, {SlotShield, 2}}, 1},
        // The second weapon and the left ring.
        {"lone sword through the second slot lands in the main hand", {{Sword, 1, 0}}, {}, Secondary, 0, 1,
         {{SlotMainWeapon, 0}}, 1},
        {"the main weapon itself", {{Sword, 0, 1}}, {{SlotMainWeapon, 0}}, Secondary, 0, -2, {{SlotMainWeapon, 0}},
         1},
        {"second sword", {{Sword, 0, 1}, {Sword, -1, 0}}, {{SlotMainWeapon, 0}}, Secondary, 1, -1,
         {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}}, 1},
        {"second sword off", {{Sword, 0, 1}, {Sword, 0, 1}}, {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}}, Secondary,
         1, 0, {{SlotMainWeapon, 0}}, 1},
        {"cursed second sword stays", {{Sword, 0, 1}, {Sword, -1, 1}}, {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}},
         Secondary, 1, -2, {{SlotMainWeapon, 0}, {SlotSecondWeapon, 1}}, 1},
        {"second sword beside a shield", {{Sword, 0, 1}, {Shield, 0, 1}, {Sword, 0, 1}},
         {{SlotMainWeapon, 0}, {SlotShield, 1}}, Secondary, 2, -2, {{SlotMainWeapon, 0}, {SlotShield, 1}}, 1},
        {"second sword beside an axe", {{Axe, 0, 1}, {Sword, 0, 1}}, {{SlotMainWeapon, 0}}, Secondary, 1, -2,
         {{SlotMainWeapon, 0}}, 1},
        {"an axe as second weapon", {{Sword, 0, 1}, {Axe, 0, 1}}, {{SlotMainWeapon, 0}}, Secondary, 1, -2,
         {{SlotMainWeapon, 0}}, 1},
        {"left ring", {{Ring, -1, 0}}, {}, Secondary, 0, -1, {{SlotLeftRing, 0}}, 1},
        {"left ring off", {{Ring, 0, 1}}, {{SlotLeftRing, 0}}, Secondary, 0, 0, {}, 1},
        {"a potion through the second slot", {{Potion, 0, 1}}, {}, Secondary, 0, -2, {}, 1},
        // Rings, amulets, thrown stacks and clothes.
        {"a ring replaces a normal ring", {{Ring, 0, 1}, {Ring, 0, 1}}, {{SlotRightRing, 0}}, Toggle, 1, 0,
         {{SlotRightRing, 1}}, 1},
        {"not a cursed one", {{Ring, -1, 1}, {Ring, 0, 1}}, {{SlotRightRing, 0}}, Toggle, 1, -2,
         {{SlotRightRing, 0}}, 1},
        {"amulet", {{Amulet, 1, 0}}, {}, Toggle, 0, 1, {{SlotAmulet, 0}}, 1},
        {"darts to throw", {{Dart, 0, 1}}, {}, Toggle, 0, 0, {{SlotThrownWeapon, 0}}, 1},
        {"a shirt", {{Shirt, 0, 0}}, {}, Toggle, 0, 0, {{SlotClothShirt, 0}}, 1},
        {"socks", {{Socks, 0, 1}}, {}, Toggle, 0, 0, {{SlotClothSocks, 0}}, 1},
        // Nothing to wear.
        {"potion", {{Potion, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"wand", {{Wand, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"food", {{Food, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"valuable", {{Gem, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"material", {{Copper, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"armour worn on a finger", {{RingArmour, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"a weapon of no grip", {{OddWeapon, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"a class outside the ten", {{OddClass, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"an accessory worn on the head", {{OddAccessory, 0, 0}}, {}, Toggle, 0, -2, {}, 0},
        {"no such pack item", {{Sword, 0, 0}}, {}, Toggle, 3, -2, {}, -1},
        // Readying: no curse test, no identification.
        {"a shield readied for the main hand goes to the second", {{Shield, -1, 0}}, {}, ReadyMain, 0, 0,
         {{SlotSecondHandSwap, 0}}, 0},
        {"a readied shield comes out", {{Shield, -1, 0}}, {{SlotSecondHandSwap, 0}}, ReadySecond, 0, 0, {}, 0},
        {"the main swap weapon out with a shield: both out", {{Sword, 0, 0}, {Shield, 0, 0}},
         {{SlotMainHandSwap, 0}, {SlotSecondHandSwap, 1}}, ReadyMain, 0, 0, {}, 0},
        {"the main swap weapon out with a second: the second moves over", {{Sword, 0, 0}, {Sword, 0, 0}},
         {{SlotMainHandSwap, 0}, {SlotSecondHandSwap, 1}}, ReadyMain, 0, 0, {{SlotMainHandSwap, 1}}, 0},
        {"a second-hand sword with an empty main swap goes there", {{Sword, 0, 0}}, {}, ReadySecond, 0, 0,
         {{SlotMainHandSwap, 0}}, 0},
        {"second-hand sword beside a readied bow", {{Bow, 0, 0}, {Sword, 0, 0}}, {{SlotMainHandSwap, 0}},
         ReadySecond, 1, -2, {{SlotMainHandSwap, 0}}, 0},
        {"second-hand axe", {{Sword, 0, 0}, {Axe, 0, 0}}, {{SlotMainHandSwap, 0}}, ReadySecond, 1, -2,
         {{SlotMainHandSwap, 0}}, 0},
        {"second-hand sword", {{Sword, 0, 0}, {Sword, 0, 0}}, {{SlotMainHandSwap, 0}}, ReadySecond, 1, 0,
         {{SlotMainHandSwap, 0}, {SlotSecondHandSwap, 1}}, 0},
        {"second-hand sword out", {{Sword, 0, 0}, {Sword, 0, 0}}, {{SlotMainHandSwap, 0}, {SlotSecondHandSwap, 1}},
         ReadySecond, 1, 0, {{SlotMainHandSwap, 0}}, 0},
        {"a bow readied alone", {{Bow, -1, 0}}, {}, ReadyMain, 0, 0, {{SlotMainHandSwap, 0}}, 0},
        {"a cursed readied bow comes out", {{Bow, -1, 0}}, {{SlotMainHandSwap, 0}}, ReadyMain, 0, 0, {}, 0},
        {"a bow beside a readied shield", {{Bow, 0, 0}, {Shield, 0, 0}}, {{SlotSecondHandSwap, 1}}, ReadyMain, 0,
         -2, {{SlotSecondHandSwap, 1}}, 0},
        {"a sword replaces the main swap sword", {{Sword, 0, 0}, {Shield, 0, 0}, {Sword, 0, 0}},
         {{SlotMainHandSwap, 0}, {SlotSecondHandSwap, 1}}, ReadyMain, 2, 0,
         {{SlotMainHandSwap, 2}, {SlotSecondHandSwap, 1}}, 0},
        {"a potion is not readied", {{Potion, 0, 0}}, {}, ReadyMain, 0, -2, {}, 0},
        {"a helmet is not readied", {{Helmet, 0, 0}}, {}, ReadySecond, 0, -2, {}, 0},
    };
    for (const EquipCase& c : cases) {
        SCOPED_TRACE(c.what);
        // State is reset by hand rather than through SetUp, since the kinds do not change between
        // cases. The pack must be emptied so that the next carried item gets index 0 again.
        player.carriedItems.clear();
        // -1 marks an empty slot; 0 would mean the first pack item.
        for (std::int32_t& slot : player.equipment) slot = -1;
        // The order matters: the indices in worn, index and after refer to it. The -1 is the
        // wetness, which plays no part in these rules.
        for (const Carried& item : c.pack) carry(item.kind, item.blessState, -1, item.identified);
        // Written directly instead of by equipping, so that a case can begin with a cursed item
        // already worn and without identifying anything on the way.
        for (const auto& [slot, index] : c.worn) player.equipment[slot] = index;

        // 0 is also the code for a successful move, so a new Op needs its own branch below or its
        // cases could pass without any call being made.
        int result = 0;
        switch (c.op) {
            // Puts the item on, or takes it off if it is already worn. Here a ring goes to the
            // right hand.
            case Toggle: result = player.toggleEquipItem(c.index); break;
            // Aims at the second weapon or the left ring. With the main hand empty a sword lands
            // there instead, and the current main weapon is refused rather than moved across.
            case Secondary: result = player.equipSecondary(c.index); break;
            // The flag picks the hand, false for main and true for second, but the item can
            // override it: a shield goes to the second swap slot even when readied for the main
            // hand. Taking the main swap weapon out also takes out a readied shield, while a
            // second sword moves over to the main slot.
            case ReadyMain: result = player.toggleReadiedItem(c.index, false); break;
            // With no main swap weapon a sword goes to the main slot instead. Beside a readied bow
            // it is refused, as is an axe for the second hand.
            case ReadySecond: result = player.toggleReadiedItem(c.index, true); break;
        }
        EXPECT_EQ(result, c.result);
        // Starts with every slot empty, so after needs to list only the filled ones.
        std::vector<int> expected(EquipmentSlotCount, -1);
        for (const auto& [slot, index] : c.after) expected[slot] = index;
        // Comparing the whole array also catches changes to slots that the case does not mention.
        EXPECT_EQ(std::vector<int>(player.equipment, player.equipment + EquipmentSlotCount), expected);
        // The case with no such pack item uses index 3 in a pack of one. Its -1 skips this check,
        // which would otherwise read past the end.
        if (c.identifiedAfter >= 0) { EXPECT_EQ(player.carriedItems[c.index].identified, c.identifiedAfter); }
        // Putting an item on identifies that one item, not its kind, so a second ring of the same
        // kind would still be unknown. ASSERT stops at the first wrong kind instead of reporting
        // one failure after another.
        for (int t = 0; t < ItemTypeCount; ++t) ASSERT_EQ(player.identifiedTypes[t], 0) << "kind " << t;
    }
}

}  // namespace equipment_tests

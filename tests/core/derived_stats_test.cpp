/*
 * Pins down the numbers that the player's derived stats come to, together with the burden
 * messages, glyph colour, slot lookups and arrow count that rest on the same state. All of it
 * works on globals (the player, the item, skill and prefix tables, the floors and the message
 * log), so resetWorld brings them to a known state around each test and between table rows. Small
 * helpers then change the inputs: an item goes into the pack, and a worn slot holds its pack
 * index. The stats are results stored in the player, so a test changes inputs first, calls
 * updateDerivedStats and only then reads the fields.
 */
#include "core/derived_stats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/bow_combat.h"
#include "core/globals.h"
#include "items/equipment.h"
#include "tests/support/memory_terminal.h"

namespace derived_stats_tests {

// Item kinds of the fixture.
enum : int { Sword = 0, Plate = 1, Ring = 2, OtherRing = 3, Apple = 4, Arrow = 5, Shirt = 6 };

// Accessory kinds used below.
enum : int { Carrying = 11, SpeedRing = 17, DodgeRing = 18, Protection = 21, Vulnerability = 22, StyleRing = 26 };

// The row is blanked before it is filled, so nothing of an earlier definition survives. The weight
// is that of one piece: a stack of five apples at 2 each weighs 10.
void defineType(int index, int itemClass, int weight, int primaryValue = 0) {
    itemTypes[index] = ItemType{};
    itemTypes[index].inUse = 1;
    itemTypes[index].itemClass = itemClass;
    itemTypes[index].weight = weight;
    itemTypes[index].primaryValue = primaryValue;
}

// Rebuilds everything the tests touch. The item table is cleared before the kinds are defined, as
// the other order would wipe them again.
void resetWorld() {
    memterm::reset();
    player = Player{};
    messageLog = MessageLog{};
    for (ItemType& type : itemTypes) type = ItemType{};
    for (Skill& skill : skills) skill = Skill{};
    for (int row = 0; row < ItemPrefixCount; ++row) {
        itemPrefixes[row] = ItemPrefix{};
        // Rows from 32 on keep the default id and so stand for unused rows; the armour prefix test
        // relies on this with its prefix 33.
        if (row < 32) itemPrefixes[row].id = row;
    }
    // A floor's kind can change the speed (kind 9 takes 10900 down to 10428), so no floor may keep
    // one from an earlier row.
    for (Floor& floor : dungeon) floor.kind = 0;
    defineType(Sword, ClassWeapon, 10);
    defineType(Plate, ClassArmour, 20);
    defineType(Ring, ClassAccessory, 0);
    defineType(OtherRing, ClassAccessory, 0);
    defineType(Apple, ClassFood, 2);
    defineType(Arrow, ClassAmmunition, 1);
    defineType(Shirt, ClassCloth, 3);
    // The arrow kind is held in a global index beside the table, so it has to be set along with
    // the fixture's row.
    arrowItemType = Arrow;
}

// Puts an item into the pack and answers its pack index.
int carry(int type, int quantity = 1, int prefix = -1) {
    ItemData item;
    item.type = type;
    item.quantity = quantity;
    // One field serves two meanings by item class: 7 is a prefix that makes a sword heavy, but on
    // a shirt it is wetness and leaves the weight alone.
    item.prefixOrWetness = prefix;
    player.carriedItems.push_back(item);
    return static_cast<int>(player.carriedItems.size()) - 1;
}

// Wears a ring (or an amulet) of an accessory kind in a slot field.
void wearAccessory(std::int32_t Player::*slot, int accessoryKind, int type = Ring) {
    // The accessory kind belongs to the item type, not to the single item. Two rings of the same
    // type therefore share one kind, and a second call with the same type changes the first ring
    // too; OtherRing is there for that case.
    itemTypes[type].primaryValue = accessoryKind;
    player.*slot = carry(type);
}

// The passive is found by its effect number, not by its row: effect 36 raises the speed by 1000
// from row 44 and from row 0 alike. It counts only when the skill is both available and known;
// with either missing the hit threshold stays at 450 instead of 350.
void knowSkill(int row, int effect, bool available = true, bool known = true) {
    skills[row].effect = effect;
    skills[row].available = available;
    skills[row].known = known;
}

// Carries apples up to a total weight (2 each).
void carryWeight(int weight) { carry(Apple, weight / 2); }

// One row of the table: a change to a fresh world, and a member pointer naming the single stat
// that is compared afterwards. Other stats the change may move are not looked at in that row.
struct Case {
    const char* name;
    std::function<void()> setUp;
    std::int32_t Player::*field;
    int expected;
};

// The world is reset after a test as well as before it, because the globals outlive the fixture
// and would carry over into other tests of the same process.
class DerivedStats : public testing::Test {
protected:
    void SetUp() override { resetWorld(); }
    void TearDown() override { resetWorld(); }
};

TEST_F(DerivedStats, TableOfFormulas) {
    // Rows that test the untouched player still need something to call: an empty std::function
    // would throw when invoked.
    const auto nothing = [] {};
    const Case cases[] = {
        // A new default character.
        {"default weight", nothing, &Player::carriedWeight, 0},
        {"default capacity", nothing, &Player::carryCapacity, 300},
        {"default hit threshold", nothing, &Player::hitThreshold, 450},
        {"default dodge", nothing, &Player::dodgeChance, 46},
        {"default speed", nothing, &Player::speed, 10900},
        {"default hp regeneration", nothing, &Player::hpRegenAmount, 2},
        {"default sp regeneration", nothing, &Player::spRegenAmount, 1},
        {"default natural armour", nothing, &Player::naturalArmour, 3},
        {"action cost untouched", nothing, &Player::actionCost, 10000},

        // Carried weight.
        {"stack of apples", [] { carry(Apple, 5); }, &Player::carriedWeight, 10},
        {"heavy sword ignores quantity", [] { carry(Sword, 3, 7); }, &Player::carriedWeight, 60},
        {"anti-weight plate carried, not worn", [] { carry(Plate, 1, 8); }, &Player::carriedWeight, 0},
        {"other prefix counts quantity", [] { carry(Sword, 2, 11); }, &Player::carriedWeight, 20},
        {"prefix past the table is no prefix", [] { carry(Sword, 2, 40); }, &Player::carriedWeight, 20},
        {"wetness 7 of a shirt is not heavy", [] { carry(Shirt, 2, 7); }, &Player::carriedWeight, 6},
        {"unknown item kind weighs nothing", [] { carry(999); }, &Player::carriedWeight, 0},

        // Carrying capacity.
        {"strength boost", [] { player.strengthBoost = 4; }, &Player::carryCapacity, 400},
        {"ring of carrying", [] { wearAccessory(&Player::leftRing, Carrying); }, &Player::carryCapacity, 396},
        {"two rings of carrying count once",
         [] {
             // One ring adds 96 to the capacity of 300. Were both counted, the result would be 492
             // or more instead of 396.
             wearAccessory(&Player::leftRing, Carrying);
             wearAccessory(&Player::rightRing, Carrying, OtherRing);
         },
         &Player::carryCapacity, 396},
        {"amulet of carrying does not count", [] { wearAccessory(&Player::amulet, Carrying); },
         &Player::carryCapacity, 300},
        {"worn anti-weight armour", [] { player.chestArmour = carry(Plate, 1, 8); }, &Player::carryCapacity, 325},
        {"anti-weight main weapon", [] { player.mainWeapon = carry(Sword, 1, 8); }, &Player::carryCapacity, 325},
        {"anti-weight counted once",
         [] {
             // A weapon and a piece of armour with prefix 8 together still add 25 once, giving 325
             // and not 350.
             player.secondWeapon = carry(Sword, 1, 8);
             player.boots = carry(Plate, 1, 8);
         },
         &Player::carryCapacity, 325},
        {"extra carrying capacity", [] { player.extraCarryingCapacity = 2; }, &Player::carryCapacity, 350},
        {"fever takes a fifth", [] { player.feverTurns = 3; }, &Player::carryCapacity, 240},

        // Hit threshold.
        {"dexterity 30 bends below 250", [] { player.dexterity = 30; }, &Player::hitThreshold, 247},
        {"dexterity 29 gives exactly 250", [] { player.dexterity = 29; }, &Player::hitThreshold, 250},
        {"dexterity 40", [] { player.dexterity = 40; }, &Player::hitThreshold, 214},
        {"dexterity 100", [] { player.dexterity = 100; }, &Player::hitThreshold, 14},
        {"never below 10", [] { player.dexterity = 110; }, &Player::hitThreshold, 10},
        {"accuracy passive", [] { knowSkill(3, 37); }, &Player::hitThreshold, 350},
        {"accuracy passive not known", [] { knowSkill(3, 37, true, false); }, &Player::hitThreshold, 450},
        {"accuracy passive not available", [] { knowSkill(3, 37, false, true); }, &Player::hitThreshold, 450},
        {"accurate style", [] { player.fightingStyle = StyleAccurate; }, &Player::hitThreshold, 414},
        {"accurate style with its ring",
         [] {
             // The ring makes the style's effect half as large again: 36 off the threshold of 450
             // becomes 54, so 414 turns into 396.
             player.fightingStyle = StyleAccurate;
             wearAccessory(&Player::rightRing, StyleRing);
         },
         &Player::hitThreshold, 396},
        {"fast style", [] { player.fightingStyle = StyleFast; }, &Player::hitThreshold, 477},
        {"burdened", [] { carryWeight(226); }, &Player::hitThreshold, 525},
        {"second weapon", [] { player.secondWeapon = carry(Sword); }, &Player::hitThreshold, 595},
        {"second weapon slot past the pack is empty", [] { player.secondWeapon = 5; }, &Player::hitThreshold, 450},
        {"wild rage", [] { player.activeBuff = 28; }, &Player::hitThreshold, 350},

        // Dodge chance.
        {"evasion passive", [] { knowSkill(0, 39); }, &Player::dodgeChance, 146},
        {"ring of dodge", [] { wearAccessory(&Player::leftRing, DodgeRing); }, &Player::dodgeChance, 91},
        {"ring of vulnerability", [] { wearAccessory(&Player::leftRing, Vulnerability); }, &Player::dodgeChance, 1},
        {"extra dodge", [] { player.extraDodge = 2; }, &Player::dodgeChance, 70},
        {"burdened never below 0", [] { carryWeight(300); }, &Player::dodgeChance, 0},
        {"wild rage dodge", [] { player.activeBuff = 28; }, &Player::dodgeChance, 146},
        {"stone skin halves", [] { player.stoneSkin = 5; }, &Player::dodgeChance, 23},
        {"500 bends to 400",
         [] {
             player.level = 12;
             player.agility = 50;
         },
         &Player::dodgeChance, 400},

        // Speed (S = 945 with agility 9).
        {"speed passive", [] { knowSkill(44, 36); }, &Player::speed, 11900},
        {"ring of speed", [] { wearAccessory(&Player::rightRing, SpeedRing); }, &Player::speed, 11845},
        {"quick main weapon", [] { player.mainWeapon = carry(Sword, 1, 19); }, &Player::speed, 11845},
        {"slow second weapon", [] { player.secondWeapon = carry(Sword, 1, 20); }, &Player::speed, 9955},
        {"extra speed", [] { player.extraSpeed = 2; }, &Player::speed, 11200},
        {"burdened is exactly 10000",
         [] {
             // A load of 300 is over the burden limit of 225. Burden sets the speed to 10000 and
             // the passive's 1000 is lost with the rest.
             carryWeight(300);
             knowSkill(0, 36);
         },
         &Player::speed, 10000},
        {"burdened and cold is slower still",
         [] {
             // Warmth is applied after burden has set the speed to 10000. Cold costs twice the 472
             // that cool does, 472 being half of S cut to a whole number: 10000 - 944 = 9056.
             carryWeight(300);
             player.warmth = 2000;
         },
         &Player::speed, 9056},
        {"fast style", [] { player.fightingStyle = StyleFast; }, &Player::speed, 11372},
        {"fast style with its ring",
         [] {
             // The style alone adds half of S, 472; with the ring it is three quarters, 708, so
             // 10900 becomes 11608.
             player.fightingStyle = StyleFast;
             wearAccessory(&Player::leftRing, StyleRing);
         },
         &Player::speed, 11608},
        {"accurate style", [] { player.fightingStyle = StyleAccurate; }, &Player::speed, 10000},
        {"accurate style with speed passive",
         [] {
             // The accurate style also brings the speed to 10000, but unlike burden it lets the
             // passive add its 1000 on top.
             player.fightingStyle = StyleAccurate;
             knowSkill(0, 36);
         },
         &Player::speed, 11000},
        {"accurate style, then warm",
         [] {
             // Warmth still counts after the style has set 10000: the warm band adds 472.
             player.fightingStyle = StyleAccurate;
             player.warmth = 7000;
         },
         &Player::speed, 10472},
        {"cool", [] { player.warmth = 4000; }, &Player::speed, 10428},
        {"cold", [] { player.warmth = 2000; }, &Player::speed, 9956},
        {"warm", [] { player.warmth = 6001; }, &Player::speed, 11372},
        {"warm at the top of the band", [] { player.warmth = 8000; }, &Player::speed, 11372},
        {"hot", [] { player.warmth = 8001; }, &Player::speed, 10428},
        {"slushy floor", [] { dungeon[0].kind = 9; }, &Player::speed, 10428},
        {"slushy floor elsewhere", [] { dungeon[3].kind = 9; }, &Player::speed, 10900},
        {"left the dungeon upwards",
         [] {
             // Index -1 names no floor. Floor 0 is made slushy so that a lookup falling back to it
             // would show up as 10428.
             player.floorIndex = -1;
             dungeon[0].kind = 9;
         },
         &Player::speed, 10900},
        {"above 15000 bends", [] { player.agility = 60; }, &Player::speed, 15333},

        // Regeneration amounts.
        {"vitality 4", [] { player.vitality = 4; }, &Player::hpRegenAmount, 1},
        {"vitality 5", [] { player.vitality = 5; }, &Player::hpRegenAmount, 1},
        {"vitality 10", [] { player.vitality = 10; }, &Player::hpRegenAmount, 2},
        {"many hit points and extra",
         [] {
             player.maxHitPoints = 120;
             player.extraHpRegeneration = 1;
         },
         &Player::hpRegenAmount, 5},
        {"stamina 4", [] { player.stamina = 4; }, &Player::spRegenAmount, 1},
        {"many special points and extra",
         [] {
             player.maxSpecialPoints = 140;
             player.stamina = 10;
             player.extraSpRegeneration = 1;
         },
         &Player::spRegenAmount, 5},

        // Natural armour.
        {"level 10", [] { player.level = 10; }, &Player::naturalArmour, 10},
        {"agility part at most 7", [] { player.agility = 30; }, &Player::naturalArmour, 7},
        {"ring of protection", [] { wearAccessory(&Player::leftRing, Protection); }, &Player::naturalArmour, 5},
        {"ring of vulnerability", [] { wearAccessory(&Player::leftRing, Vulnerability); }, &Player::naturalArmour,
         0},
        {"defensive style",
         [] {
             // Level 10 lifts the plain armour to 10, against which the styles show: 11 for
             // defensive, 12 with its ring, 7 for aggressive.
             player.level = 10;
             player.fightingStyle = StyleDefensive;
         },
         &Player::naturalArmour, 11},
        {"defensive style with its ring",
         [] {
             player.level = 10;
             player.fightingStyle = StyleDefensive;
             wearAccessory(&Player::rightRing, StyleRing);
         },
         &Player::naturalArmour, 12},
        {"aggressive style",
         [] {
             player.level = 10;
             player.fightingStyle = StyleAggressive;
         },
         &Player::naturalArmour, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not per row, so without this reset the rows would pile up on
        // each other.
        resetWorld();
        c.setUp();
        player.updateDerivedStats();
        EXPECT_EQ(player.*(c.field), c.expected);
    }
}

// With the default capacity of 300 the limit is 225, and only a load above it burdens: 225 itself
// is still free.
TEST_F(DerivedStats, BurdenThresholdIsThreeQuartersOfTheCapacity) {
    struct Row {
        int weight;
        bool burdened;
    };
    for (Row row : {Row{224, false}, Row{225, false}, Row{226, true}}) {
        SCOPED_TRACE(row.weight);
        resetWorld();
        carry(Apple, row.weight / 2);
        // Apples weigh 2, so an odd load needs one arrow of weight 1: 225 is 112 apples and an
        // arrow.
        if (row.weight % 2) carry(Arrow, 1);
        player.updateDerivedStats();
        EXPECT_EQ(player.carriedWeight, row.weight);
        EXPECT_EQ(player.burdened, row.burdened ? 1 : 0);
    }
}

// The messages report a change of the burdened state, not the state itself, so a second update
// with the same load must stay silent.
TEST_F(DerivedStats, BurdenChangesAreReportedOnce) {
    carryWeight(226);
    player.updateDerivedStats();
    EXPECT_NE(messageLog.lines[0].find("You feel burdened. "), std::string::npos) << messageLog.lines[0];

    // The log is emptied first, since the earlier message would otherwise still stand in the line
    // that has to be empty.
    messageLog = MessageLog{};
    player.updateDerivedStats();
    EXPECT_EQ(messageLog.lines[0], "") << "no news while the load stays";

    // Nothing is worn here, so emptying the pack leaves no slot with an index into it.
    player.carriedItems.clear();
    player.updateDerivedStats();
    EXPECT_NE(messageLog.lines[0].find("You feel less burdened. "), std::string::npos) << messageLog.lines[0];
    EXPECT_EQ(player.burdened, 0);
}

TEST_F(DerivedStats, FeverCanBurdenWithoutAChangeOfLoad) {
    // The load of 200 lies between the two limits: three quarters of 300 is 225, but fever cuts
    // the capacity to 240 and the limit to 180.
    carryWeight(200);
    player.updateDerivedStats();
    EXPECT_EQ(player.burdened, 0);
    EXPECT_EQ(messageLog.lines[0], "");

    player.feverTurns = 10;
    player.updateDerivedStats();
    EXPECT_EQ(player.carryCapacity, 240);
    EXPECT_EQ(player.burdened, 1);
    EXPECT_NE(messageLog.lines[0].find("You feel burdened. "), std::string::npos) << messageLog.lines[0];

    messageLog = MessageLog{};
    player.feverTurns = 0;
    player.updateDerivedStats();
    EXPECT_EQ(player.burdened, 0);
    EXPECT_NE(messageLog.lines[0].find("You feel less burdened. "), std::string::npos) << messageLog.lines[0];
}

// Each band includes its upper bound, so 2000 still gives 11 and 2001 gives 15. Any fever
// overrides the warmth with colour 12, even at 0 or 20000.
TEST_F(DerivedStats, GlyphColourFollowsTheWarmthBands) {
    struct Row {
        int warmth;
        int fever;
        int colour;
    };
    const Row rows[] = {
        {-5, 0, 3},    {0, 0, 3},     {1, 0, 11},    {2000, 0, 11}, {2001, 0, 15},   {4000, 0, 15},
        {4001, 0, 6},  {6000, 0, 6},  {6001, 0, 14}, {8000, 0, 14}, {8001, 0, 12},   {10000, 0, 12},
        {10001, 0, 4}, {6000, 5, 12}, {0, 1, 12},    {20000, 7, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "warmth " << row.warmth << " fever " << row.fever);
        // Both inputs are set in every row, so this loop needs no reset between rows.
        player.warmth = row.warmth;
        player.feverTurns = row.fever;
        player.updateGlyphColour();
        EXPECT_EQ(player.glyphColour, row.colour);
    }
}

// Slots are asked by number: 1 is the amulet, 2 the right ring, 3 the left ring. Any other number
// answers 0, the same as an empty slot.
TEST_F(DerivedStats, WornAccessoryKindAsksOneSlot) {
    itemTypes[OtherRing].primaryValue = 5;
    itemTypes[Ring].primaryValue = 17;
    player.amulet = carry(OtherRing);
    player.rightRing = carry(Ring);
    player.leftRing = -1;
    EXPECT_EQ(wornAccessoryKind(1), 5);
    EXPECT_EQ(wornAccessoryKind(2), 17);
    EXPECT_EQ(wornAccessoryKind(3), 0) << "empty slot";
    for (int other : {0, 4, -1, 12}) EXPECT_EQ(wornAccessoryKind(other), 0) << other;
    // The pack holds two items, so index 9 points past its end and must be treated as empty rather
    // than read.
    player.leftRing = 9;
    EXPECT_EQ(wornAccessoryKind(3), 0) << "a slot past the pack is empty";
}

TEST_F(DerivedStats, ArmourPrefixIsAskedOfTheSixArmourSlots) {
    std::int32_t Player::*const armourSlots[] = {&Player::chestArmour, &Player::leggings, &Player::gauntlets,
                                                 &Player::boots,       &Player::helmet,   &Player::shield};
    for (auto slot : armourSlots) {
        // Only one slot is filled at a time, which proves that each of the six is looked at by
        // itself.
        resetWorld();
        player.*slot = carry(Plate, 1, 4);
        EXPECT_TRUE(player.hasArmourPrefix(4));
        EXPECT_FALSE(player.hasArmourPrefix(8));
    }
    resetWorld();
    EXPECT_FALSE(player.hasArmourPrefix(4)) << "nothing worn";
    // The wanted prefix is present twice, on a wielded sword and on a plate that is merely
    // carried, and neither may be found.
    player.mainWeapon = carry(Sword, 1, 4);
    carry(Plate, 1, 4);
    EXPECT_FALSE(player.hasArmourPrefix(4)) << "weapons and carried pieces do not count";
    player.helmet = carry(Plate, 1, 33);
    player.boots = carry(Plate, 1, 99);
    player.shield = carry(Plate, 1, -7);
    EXPECT_FALSE(player.hasArmourPrefix(4)) << "an unused row or a value outside the table is no prefix";
}

TEST_F(DerivedStats, CountArrowsReadsTheFirstArrowStack) {
    EXPECT_EQ(player.countArrows(), 0);
    // The apples stand ahead of the arrows, so the search has to go by item kind and not take the
    // first stack in the pack.
    carry(Apple, 4);
    EXPECT_EQ(player.countArrows(), 0);
    carry(Arrow, 23);
    carry(Arrow, 5);
    // The second stack is not added: the answer is 23, not 28.
    EXPECT_EQ(player.countArrows(), 23);
}

}  // namespace derived_stats_tests

// The item factory, the random kind for an item level, prefixes and the
// bless state of new rings and amulets.
#include "items/item_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "tests/support/item_kinds_fixture.h"

namespace item_factory_tests {

// One kind per class, a few rare ones and some edge maxima.
enum Kind : int {
    // The values are rows of itemTypes, and the scripts for the random kind pass them as the
    // answer to the draw of a row. Rows 40, 41 and 200 are used below as plain numbers and one
    // test loops over rows 1 to 17, so a new kind must keep clear of the former and extend the
    // latter.
    Plate = 1,
    Sword = 2,
    Healing = 3,
    SpeedRing = 4,
    Dart = 5,
    Bread = 6,
    Gem = 7,
    Shirt = 8,
    FrostWand = 9,
    Copper = 10,
    RarePlate = 11,
    RareSword = 12,
    RareShirt = 13,
    Arrow = 14,
    EmptyWand = 15,
    FlimsyCap = 16,
    PaperHat = 17,
};

// Every kind starts at level 10, so a search at level 10 can find each of them until a test moves
// a level. Tests queue the answers, make the call and compare the n of every draw, which pins the
// order of the draws as well as the result: a draw added, dropped or moved in the factory fails
// here even if the item comes out the same.
class ItemFactory : public ItemKindsTest {
protected:
    void SetUp() override {
        ItemKindsTest::SetUp();
        kind(Plate, "plate", ClassArmour, WearChest, 40, 10);
        kind(Sword, "sword", ClassWeapon, GripOneHanded, 30, 10);
        kind(Healing, "potion of healing", ClassPotion, 0, 5, 10);
        kind(SpeedRing, "ring of speed", ClassAccessory, WearRing, 0, 10);
        // The bless state of a ring follows from this effect. With the 0 that kind() leaves, the
        // ring would be normal, while the ring rows expect it blessed.
        itemTypes[SpeedRing].primaryValue = AccessorySpeed;
        kind(Dart, "dart", ClassAmmunition, 0, 3, 10);
        kind(Bread, "bread", ClassFood, 0, 2, 10);
        kind(Gem, "gem", ClassValuable, 0, 4, 10);
        kind(Shirt, "shirt", ClassCloth, WearChest, 20, 10);
        kind(FrostWand, "wand of frost", ClassWand, 0, 9, 10);
        kind(Copper, "copper", ClassMaterial, 0, 6, 10);
        kind(RarePlate, "rare plate", ClassArmour, WearChest, 40, 10, true);
        kind(RareSword, "rare sword", ClassWeapon, GripOneHanded, 30, 10, true);
        kind(RareShirt, "rare shirt", ClassCloth, WearChest, 20, 10, true);
        // The maximum durability of 0 is why new arrows are expected with durability 0, while
        // darts get their maximum of 3.
        kind(Arrow, "arrow", ClassAmmunition, 0, 0, 10);
        kind(EmptyWand, "wand of nothing", ClassWand, 0, 0, 10);
        kind(FlimsyCap, "flimsy cap", ClassArmour, WearHead, 1, 10);
        kind(PaperHat, "paper hat", ClassArmour, WearHead, 0, 10);
        // This variable, not the class, picks the kind that skips the bless draw and fits
        // ammunition at any level. Dart stays an ordinary ammunition kind to compare with.
        arrowItemType = Arrow;
    }

    // Passes 0 for both values of the kind, so a test that depends on an effect has to set
    // primaryValue afterwards.
    static void kind(int row, const char* name, int itemClass, int subKind, int maxDurability, int level,
                     bool rare = false) {
        defineKind(row, name, itemClass, subKind, 0, 0);
        itemTypes[row].maxDurability = maxDurability;
        itemTypes[row].level = level;
        itemTypes[row].rare = rare ? 1 : 0;
    }
};

struct AddCase {
    const char* what;
    // These follow the argument order of addItemToList. A durability of -1, a bless state of -2
    // and a prefix of -2 leave the value to the rules of the class; a prefix of -1 means none.
    int type, durability, blessState, identified, generated, prefixOrWetness, knownEmpty;
    std::vector<int> answers;
    std::vector<int> draws;  // the n of every draw, in order
    ItemData expected;
};

// The order differs from addItemToList: quantity follows the bless state, and knownEmpty comes
// before the prefix. All parameters are int, so swapped arguments compile without complaint.
ItemData made(int type, int durability, int blessState, int quantity, int identified, int knownEmpty, int prefix) {
    ItemData item;
    item.type = type;
    item.durability = durability;
    item.blessState = blessState;
    item.quantity = quantity;
    item.identified = static_cast<std::uint8_t>(identified);
    item.knownEmpty = static_cast<std::uint8_t>(knownEmpty);
    item.prefixOrWetness = prefix;
    return item;
}

// A rolled durability is the maximum less a draw of half of it: the sword of 30 draws from 15, and
// the answer 14 leaves 16. Wet cloth gets 250 plus a draw of 500, so 499 gives 749 and 0 gives
// 250. New generated ammunition comes as 5 plus a draw of 25, so 24 makes a stack of 29.
TEST_F(ItemFactory, EveryClassRollsWhatItsRulesName) {
    // In the first row 5 of 100 curses the plate, 3 of 20 takes its durability from 40 to 37, 0 of
    // 30 grants a prefix and 2 of 15 picks the hygienic one. The row passes identified as 1, yet
    // expects 0, because a generated worn piece starts unidentified.
    const AddCase cases[] = {
        // Worn pieces: bless, durability, then prefix or wetness.
        {"armour, cursed, hygienic", Plate, -1, -2, 1, 1, -2, 0, {5, 3, 0, 2}, {100, 20, 30, 15},
         made(Plate, 37, -1, 1, 0, 0, PrefixHygienic)},
        {"armour, 11 is cursed", Plate, 10, -2, 0, 0, -1, 0, {11}, {100}, made(Plate, 10, -1, 1, 0, 0, -1)},
        {"armour, 12 is blessed", Plate, 10, -2, 0, 0, -1, 0, {12}, {100}, made(Plate, 10, 1, 1, 0, 0, -1)},
        {"armour, 19 is blessed", Plate, 10, -2, 0, 0, -1, 0, {19}, {100}, made(Plate, 10, 1, 1, 0, 0, -1)},
        {"armour, 20 is normal", Plate, 10, -2, 0, 0, -1, 0, {20}, {100}, made(Plate, 10, 0, 1, 0, 0, -1)},
        {"armour, no prefix by chance", Plate, -1, 0, 0, 0, -2, 0, {0, 1}, {20, 30}, made(Plate, 40, 0, 1, 0, 0, -1)},
        {"weapon, no prefix", Sword, -1, -2, 0, 1, -2, 0, {99, 14, 3}, {100, 15, 10},
         made(Sword, 16, 0, 1, 0, 0, -1)},
        {"weapon, heavy", Sword, -1, -2, 0, 1, -2, 0, {99, 0, 0, 0}, {100, 15, 10, 25},
         made(Sword, 30, 0, 1, 0, 0, PrefixHeavy)},
        {"cloth, wet", Shirt, -1, -2, 1, 1, -2, 0, {50, 0, 0, 499}, {100, 10, 5, 500},
         made(Shirt, 20, 0, 1, 0, 0, 749)},
        {"cloth, dry", Shirt, -1, -2, 0, 1, -2, 0, {50, 9, 1}, {100, 10, 5}, made(Shirt, 11, 0, 1, 0, 0, -1)},
        // Rare kinds and the arrow kind skip the bless draw; rare armour and
        // weapons skip the prefix, rare cloth is still rolled for wetness.
        {"rare armour", RarePlate, -1, -2, 0, 1, -2, 0, {4}, {20}, made(RarePlate, 36, 0, 1, 0, 0, -1)},
        {"rare weapon", RareSword, -1, -2, 0, 1, -2, 0, {4}, {15}, made(RareSword, 26, 0, 1, 0, 0, -1)},
        {"rare cloth", RareShirt, -1, -2, 0, 1, -2, 0, {4, 0, 0}, {10, 5, 500},
         made(RareShirt, 16, 0, 1, 0, 0, 250)},
        {"arrows", Arrow, -1, -2, 0, 1, -2, 0, {0}, {25}, made(Arrow, 0, 0, 5, 1, 0, -1)},
        // A maximum of 0 or 1 leaves nothing to draw: durability 1.
        {"armour of maximum 1", FlimsyCap, -1, 0, 0, 0, -1, 0, {}, {}, made(FlimsyCap, 1, 0, 1, 0, 0, -1)},
        {"armour of maximum 0", PaperHat, -1, 0, 0, 0, -1, 0, {}, {}, made(PaperHat, 1, 0, 1, 0, 0, -1)},
        // Wands lose up to half their charges; their bless state is Normal.
        {"wand", FrostWand, -1, -2, 0, 1, -2, 1, {4}, {5}, made(FrostWand, 5, 0, 1, 1, 1, -1)},
        {"wand of no charges", EmptyWand, -1, -2, 0, 1, -2, 0, {}, {}, made(EmptyWand, 0, 0, 1, 1, 0, -1)},
        // Rings and amulets: the bless state by effect, identified only
        // when not generated.
        {"ring, generated", SpeedRing, -1, -2, 1, 1, -2, 0, {}, {}, made(SpeedRing, 0, 1, 1, 0, 0, -1)},
        {"ring, dropped", SpeedRing, 0, 1, 1, 0, -1, 0, {}, {}, made(SpeedRing, 0, 1, 1, 1, 0, -1)},
        {"ammunition, generated", Dart, -1, -2, 0, 1, -2, 0, {24}, {25}, made(Dart, 3, 0, 29, 1, 0, -1)},
        {"ammunition, dropped", Dart, -1, -2, 0, 0, -2, 0, {}, {}, made(Dart, 3, 0, 1, 0, 0, -1)},
        {"potion", Healing, -1, -2, 0, 1, -2, 0, {}, {}, made(Healing, 5, 0, 1, 1, 0, -1)},
        {"food", Bread, -1, -2, 0, 1, -2, 0, {}, {}, made(Bread, 2, 0, 1, 1, 0, -1)},
        {"valuable", Gem, -1, -2, 0, 1, -2, 0, {}, {}, made(Gem, 4, 0, 1, 1, 0, -1)},
        {"material", Copper, -1, -2, 0, 1, -2, 0, {}, {}, made(Copper, 6, 0, 1, 1, 0, -1)},
        {"fixed values are stored", Plate, 7, 1, 1, 0, 5, 1, {}, {}, made(Plate, 7, 1, 1, 1, 1, 5)},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the answers and the recorded draws of the row before, which would otherwise be
        // counted against this one.
        clearScriptedAnswers();
        scriptRandomAnswers(c.answers);
        std::vector<ItemData> list;
        addItemToList(list, c.type, c.durability, c.blessState, c.identified, c.generated, c.prefixOrWetness,
                      c.knownEmpty);
        EXPECT_EQ(scriptedDrawRequests(), c.draws);
        // An answer left over means that the factory drew less often than the row foresees.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        // Has to stop the test on failure, since the next line indexes the list.
        ASSERT_EQ(list.size(), 1u);
        const ItemData& item = list[0];
        EXPECT_EQ(item.type, c.expected.type);
        EXPECT_EQ(item.durability, c.expected.durability);
        EXPECT_EQ(item.blessState, c.expected.blessState);
        EXPECT_EQ(item.quantity, c.expected.quantity);
        EXPECT_EQ(item.identified, c.expected.identified);
        EXPECT_EQ(item.knownEmpty, c.expected.knownEmpty);
        EXPECT_EQ(item.prefixOrWetness, c.expected.prefixOrWetness);
    }
}

// A list is full at 22 entries. The potion is laid last so that the first call meets a matching
// stack and is still refused, which shows that the size is checked before stacking.
TEST_F(ItemFactory, FullListOrNoKindAddsNothingAndDrawsNothing) {
    std::vector<ItemData> list;
    for (int i = 0; i < 21; ++i) list.push_back(made(Plate, 1, 0, 1, 0, 0, -1));
    list.push_back(made(Healing, 5, 0, 2, 1, 0, -1));
    scriptRandomAnswers({});
    addItemToList(list, Healing, -1, -2, 0, 1, -2, 0);
    addItemToList(list, Plate, -1, -2, 0, 1, -2, 0);
    ASSERT_EQ(list.size(), 22u);
    EXPECT_EQ(list.back().quantity, 2) << "a full list refuses even a unit that would join a stack";

    list.pop_back();
    // One entry has been removed first, so it is the kind -1 and not the size of the list that
    // refuses the item.
    addItemToList(list, -1, -1, -2, 0, 1, -2, 0);
    EXPECT_EQ(list.size(), 21u);
    EXPECT_TRUE(scriptedDrawRequests().empty());
}

TEST_F(ItemFactory, StackingKindsJoinTheFirstStackOfTheirKind) {
    std::vector<ItemData> list = {made(Plate, 1, 0, 1, 0, 0, -1), made(Healing, 5, 0, 4, 1, 0, -1),
                                  made(Healing, 5, 0, 1, 1, 0, -1)};
    // Three single units take the first potion stack from 4 to 7, and the second one stays at 1.
    for (int unit = 0; unit < 3; ++unit) addItemToList(list, Healing, 5, -1, 0, 0, -1, 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].quantity, 7);
    EXPECT_EQ(list[2].quantity, 1);

    list.push_back(made(Arrow, -1, 0, 40, 1, 0, -1));
    scriptRandomAnswers({});
    // The same arguments on a list without arrows would draw from 25 and make a stack of at least
    // 5. Here the stack is found first, so 40 becomes 41.
    addItemToList(list, Arrow, -1, -2, 0, 1, -2, 0);
    EXPECT_EQ(list.back().quantity, 41) << "generated arrows meeting a stack add one unit, drawing nothing";
    EXPECT_TRUE(scriptedDrawRequests().empty());

    addItemToList(list, Plate, 3, 0, 0, 0, -1, 0);
    EXPECT_EQ(list.size(), 5u) << "armour never stacks";
}

// ---------------------------------------------------------------- the window

struct WindowCase {
    const char* what;
    float level;
    int itemClass;
    ItemLevelDraws draws;
    // L is the level cut to a whole number, plus one if raised. The broad pair is the window
    // before the class narrows it, and low and high are the bounds that the row's own level has to
    // meet.
    int L, broadLow, broadHigh, low, high;
    // Tells whether the class and level call for the draw that can take the low end to zero. The
    // choice of a kind makes that draw of 3 only then, so the flag decides how many random numbers
    // are used.
    bool lowToZeroDrawn;
};

// The broad window reaches 7 levels to each side, with its low end held at 0 or above and its high
// end between 5 and 50: level 20 gives 13..27, and level -10 gives 0..5.
TEST(ItemLevelWindow, ArithmeticOfTheLevelWindow) {
    ItemLevelDraws none;
    ItemLevelDraws raise;
    raise.raiseLevel = true;
    ItemLevelDraws widest;
    // All widening at once takes level 20 from 13..27 to 0..41: the high end gains 14 and the low
    // end stops at 0.
    widest.wideHigh = widest.wideLow = true;
    widest.highRaise = 3;
    widest.lowFall = 3;
    ItemLevelDraws drop;
    drop.highDrop = true;
    ItemLevelDraws zero;
    zero.lowToZero = true;
    // Weapons and ammunition lose 4 levels at each end, so 3..17 becomes 7..13 at level 10. At
    // level 0 that would turn 0..7 into the empty 4..3, and the low end goes to 0 instead. From
    // level 49 on weapons get a fixed 45..50. At level 60 the broad ends have crossed, 53 and 50,
    // and only the final pair is put in order.
    const WindowCase cases[] = {
        {"armour at 20", 20.0f, ClassArmour, none, 20, 13, 27, 13, 27, false},
        {"2.5 raised", 2.5f, ClassArmour, raise, 3, 0, 10, 0, 10, false},
        {"2.5 kept", 2.5f, ClassArmour, none, 2, 0, 9, 0, 9, false},
        {"negative level truncates toward zero", -2.57f, ClassArmour, none, -2, 0, 5, 0, 5, false},
        {"widest", 20.0f, ClassCloth, widest, 20, 0, 41, 0, 41, false},
        {"upper end drops", 20.0f, ClassArmour, drop, 20, 13, 26, 13, 26, false},
        {"weapon at 0", 0.0f, ClassWeapon, none, 0, 0, 7, 0, 3, true},
        {"ammunition at 3, from zero", 3.0f, ClassAmmunition, zero, 3, 0, 10, 0, 6, true},
        {"weapon at 3", 3.0f, ClassWeapon, none, 3, 0, 10, 4, 6, true},
        {"weapon at 10", 10.0f, ClassWeapon, zero, 10, 3, 17, 7, 13, false},
        {"weapon at 48", 48.0f, ClassWeapon, none, 48, 41, 50, 45, 46, false},
        {"weapon at 49", 49.0f, ClassWeapon, none, 49, 42, 50, 45, 50, false},
        {"weapon at 57", 57.0f, ClassWeapon, none, 57, 50, 50, 45, 50, false},
        {"food at 60 (swapped)", 60.0f, ClassFood, none, 60, 53, 50, 50, 53, false},
        {"valuable at -10", -10.0f, ClassValuable, none, -10, 0, 5, 0, 5, false},
        {"weapon at -10", -10.0f, ClassWeapon, none, -10, 0, 5, 0, 1, true},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ItemLevelWindow w = itemLevelWindow(c.level, c.itemClass, c.draws);
        EXPECT_EQ(w.level, c.L);
        EXPECT_EQ(w.broadLow, c.broadLow);
        EXPECT_EQ(w.broadHigh, c.broadHigh);
        EXPECT_EQ(w.low, c.low);
        EXPECT_EQ(w.high, c.high);
        EXPECT_EQ(w.lowToZeroDrawn, c.lowToZeroDrawn);
    }
}

// ------------------------------------------------------- the random kind

class RandomKind : public ItemFactory {};

// For 2.5 the answer 51 is the last that raises the level and 52 the first that keeps it. Raised
// to 3, the window 4..6 takes the level 6 sword; kept at 2, the window 4..5 rejects it and a
// second row is drawn.
TEST_F(RandomKind, FractionOfTheLevelRaisesItOneTimeInItsPercent) {
    // At L 3 a weapon comes from levels 4..6, at L 2 from 4..5.
    defineKind(40, "level 5 sword", ClassWeapon, GripOneHanded, 1, 2);
    itemTypes[40].level = 5;
    defineKind(41, "level 6 sword", ClassWeapon, GripOneHanded, 1, 2);
    itemTypes[41].level = 6;
    // Moves the plain sword out of both windows, so that only rows 40 and 41 can answer.
    itemTypes[Sword].level = 30;
    scriptRandomAnswers({51, 1, 1, 1, 1, 1, 1, 41});
    EXPECT_EQ(chooseRandomItemType(0, 2.5f, ClassWeapon), 41);
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{100, 5000, 5000, 40, 20, 7, 3, 250}));
    clearScriptedAnswers();
    scriptRandomAnswers({52, 1, 1, 1, 1, 1, 1, 41, 40});
    EXPECT_EQ(chooseRandomItemType(0, 2.5f, ClassWeapon), 40);

    // Neither level draws from 100: 2.0 has no fraction and -2.57 is below zero. The level 5 sword
    // lies in their broad windows 0..9 and 0..5, which matters even for food, because an empty
    // broad window ends the choice before a row is drawn.
    for (float whole : {2.0f, -2.57f}) {
        clearScriptedAnswers();
        scriptRandomAnswers({1, 1, 1, 1, 1, Bread});
        EXPECT_EQ(chooseRandomItemType(0, whole, ClassFood), Bread) << whole;
        EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{5000, 5000, 40, 20, 7, 250})) << whole;
    }
}

// An answer of 0 to the draws of 40 and 20 brings a further draw of 4 directly after each. Tests
// that answer 1 there skip both, which is why their lists of draws are shorter.
TEST_F(RandomKind, WideningDrawsComeInOrder) {
    scriptRandomAnswers({0, 0, 0, 3, 0, 3, 0, Bread});
    EXPECT_EQ(chooseRandomItemType(0, 10.0f, ClassFood), Bread);
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{5000, 5000, 40, 4, 20, 4, 7, 250}));
}

// The draw of 15 comes after the window draws, and a 4 there ends the choice with no class or row
// drawn.
TEST_F(RandomKind, RandomClassByItsShare) {
    clearScriptedAnswers();
    scriptRandomAnswers({1, 1, 1, 1, 1, 4});
    EXPECT_EQ(chooseRandomItemType(0, 10.0f, -2), -1) << "one call in 15 makes no item";
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{5000, 5000, 40, 20, 7, 15}));

    const struct {
        int r;
        int kind;
    } shares[] = {
        {0, Plate},   {19, Plate},  {20, Shirt},     {37, Shirt},     {38, Sword},   {53, Sword},   {54, Dart},
        {66, Dart},   {67, Bread},  {75, Bread},     {76, Gem},       {84, Gem},     {85, Healing}, {91, Healing},
        {92, Copper}, {95, Copper}, {96, FrostWand}, {98, FrostWand}, {99, SpeedRing}, {100, SpeedRing},
    };
    // Five times 1 leaves the window alone, 0 passes the draw of 15, r picks the class and the
    // last answer is the row. The pairs above hold the first and last r of each class, so armour
    // has 0 to 19 and cloth 20 to 37.
    for (const auto& s : shares) {
        SCOPED_TRACE(s.r);
        clearScriptedAnswers();
        scriptRandomAnswers({1, 1, 1, 1, 1, 0, s.r, s.kind});
        EXPECT_EQ(chooseRandomItemType(0, 10.0f, -2), s.kind);
    }
}

TEST_F(RandomKind, WhichRowsFitTheWindow) {
    itemTypes[Arrow].level = 40;
    // Level 99 lies far outside the window 3..17, so these rows can come back only if their class
    // is not filtered by level.
    for (int row : {Healing, FrostWand, SpeedRing, Bread}) itemTypes[row].level = 99;
    itemTypes[Plate].level = 40;
    const struct {
        const char* what;
        int itemClass;
        std::vector<int> kinds;  // the draws of t
        int result;
    } cases[] = {
        {"the arrow kind fits ammunition at any level", ClassAmmunition, {Arrow}, Arrow},
        {"a potion ignores the level", ClassPotion, {Healing}, Healing},
        {"a wand ignores the level", ClassWand, {FrostWand}, FrostWand},
        {"a ring ignores the level", ClassAccessory, {SpeedRing}, SpeedRing},
        {"food ignores the level", ClassFood, {Bread}, Bread},
        {"armour out of the window, another class, an unused row", ClassArmour, {Plate, Sword, 200, FlimsyCap},
         FlimsyCap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearScriptedAnswers();
        std::vector<int> answers = {1, 1, 1, 1, 1};
        answers.insert(answers.end(), c.kinds.begin(), c.kinds.end());
        scriptRandomAnswers(answers);
        EXPECT_EQ(chooseRandomItemType(0, 10.0f, c.itemClass), c.result);
        // Each rejected row uses up one answer, so none left shows that the armour case went
        // through all four rows in turn.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
    }
}

TEST_F(RandomKind, RareRowDrawsWhetherOrNotItFitsAndSurvivesOnlyOnZero) {
    itemTypes[RareSword].level = 40;  // out of the window
    // The first row is a rare weapon, rejected for its class without a draw of 100. The rare plate
    // then draws 1 and is dropped, is drawn again, and stays on 0.
    scriptRandomAnswers({1, 1, 1, 1, 1, RareSword, RarePlate, 1, RarePlate, 0});
    EXPECT_EQ(chooseRandomItemType(0, 10.0f, ClassArmour), RarePlate);
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{5000, 5000, 40, 20, 7, 250, 250, 100, 250, 100}))
        << "a rare row of another class is not drawn for";
    clearScriptedAnswers();
    // Here the class matches, so the rare sword draws from 100 and gets 0, but level 40 still
    // rules it out and a further row is drawn.
    scriptRandomAnswers({1, 1, 1, 1, 1, RareSword, 0, Sword});
    itemTypes[Sword].level = 10;
    EXPECT_EQ(chooseRandomItemType(0, 10.0f, ClassWeapon), Sword) << "a rare row out of the window is rejected";
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{5000, 5000, 40, 20, 7, 250, 100, 250}));
}

// At level 58 the broad window is 51..50, which holds no level, so the answer is -1 without a row
// being drawn, even though food ignores the level. An answer of 0 to the second draw of 5000
// lowers the low end, kinds are found again and the bread comes through.
TEST_F(RandomKind, DeepLevelsFindNoKindUnlessTheLowEndWidens) {
    for (int row = 1; row <= 17; ++row) itemTypes[row].level = row * 3;  // 3..51
    scriptRandomAnswers({1, 1, 1, 1, 1});
    EXPECT_EQ(chooseRandomItemType(0, 58.0f, ClassFood), -1);
    clearScriptedAnswers();
    scriptRandomAnswers({1, 0, 1, 1, 1, Bread});
    EXPECT_EQ(chooseRandomItemType(0, 58.0f, ClassFood), Bread);
}

// Other kinds at level 10 still fill the broad window, so the choice does go on to look for a
// weapon. No row can match, and the search must give up with -1 instead of looping forever.
TEST_F(RandomKind, SearchWithoutAFittingKindEnds) {
    itemTypes[Sword].level = 40;
    itemTypes[RareSword].inUse = 0;
    EXPECT_EQ(chooseRandomItemType(0, 10.0f, ClassWeapon), -1);
}

// Every window the shipped kinds can meet holds a kind of each class that the
// choice filters by level, so its search ends with a kind.
TEST_F(RandomKind, ShippedKindsFillEveryWindow) {
    loadShippedItemTypes();
    // Class -1 accepts every class. The arrow kind is let through at any level only when
    // ammunition is asked for, so the check of the broad window sees it by its level like other
    // rows.
    auto anyKind = [](int itemClass, int low, int high) {
        for (int t = 0; t < ItemTypeCount; ++t) {
            const ItemType& kind = itemTypes[t];
            if (!kind.inUse) continue;
            if (itemClass >= 0 && kind.itemClass != itemClass) continue;
            if ((kind.level >= low && kind.level <= high) || (itemClass == ClassAmmunition && t == arrowItemType))
                return true;
        }
        return false;
    };
    int holes = 0;
    for (int level = -15; level <= 70; ++level) {
        // The eight bits run through every set of window draws: two flags, two numbers of 0 to 3
        // and two more flags. The raise of the level is left out because the raised level is
        // itself a level of the outer loop.
        for (int combination = 0; combination < 256; ++combination) {
            ItemLevelDraws d;
            d.wideHigh = combination & 1;
            d.wideLow = combination & 2;
            d.highRaise = (combination >> 2) & 3;
            d.lowFall = (combination >> 4) & 3;
            d.highDrop = combination & 64;
            d.lowToZero = combination & 128;
            for (int itemClass :
                 {ClassArmour, ClassWeapon, ClassAmmunition, ClassCloth, ClassValuable, ClassMaterial}) {
                const ItemLevelWindow w = itemLevelWindow(static_cast<float>(level), itemClass, d);
                // With no kind at all in the broad window the choice returns -1 before it
                // searches, so such a window is not a hole.
                if (!anyKind(-1, w.broadLow, w.broadHigh)) continue;
                if (!anyKind(itemClass, w.low, w.high)) {
                    ++holes;
                    ADD_FAILURE() << "class " << itemClass << " level " << level << " window " << w.low << ".."
                                  << w.high;
                }
            }
            // Stops after a few holes, since one missing kind can fail in thousands of
            // combinations.
            if (holes > 5) return;
        }
    }
}

// ---------------------------------------------------------------- prefixes

TEST_F(ItemFactory, PrefixRolls) {
    // The limit for prefix, blank and name together is 34 letters. With 29 letters "heavy" makes
    // 35 and is drawn again, while "slow" makes 34 and fits. After five misfits the item goes
    // without a prefix.
    const std::string fits28(28, 'x');  // "heavy", a blank and 28 letters: 34
    const std::string long29(29, 'x');
    const struct {
        const char* what;
        int itemClass;
        std::string name;
        // Forcing overrides the answer of the chance draw but does not skip the draw, so the
        // random sequence is the same either way. Accessories and cloth draw nothing even when
        // forced.
        bool force;
        std::vector<int> answers;
        std::vector<int> draws;
        int result;
    } cases[] = {
        {"weapon, no chance", ClassWeapon, "sword", false, {3}, {10}, -1},
        {"weapon, forced still draws", ClassWeapon, "sword", true, {3, 24}, {10, 25}, PrefixBloodBane},
        {"weapon, chance", ClassWeapon, "sword", false, {0, 0}, {10, 25}, PrefixHeavy},
        {"armour, no chance", ClassArmour, "plate", false, {29}, {30}, -1},
        {"armour", ClassArmour, "plate", false, {0, 14}, {30, 15}, PrefixVaporizing},
        {"a name of exactly 34", ClassWeapon, fits28, false, {0, 0}, {10, 25}, PrefixHeavy},
        {"too long, then slow fits", ClassWeapon, long29, false, {0, 0, 13}, {10, 25, 25}, PrefixSlow},
        {"five misfits", ClassWeapon, long29, false, {0, 0, 0, 0, 0, 0}, {10, 25, 25, 25, 25, 25}, -1},
        {"accessory", ClassAccessory, "ring", true, {}, {}, -1},
        {"cloth", ClassCloth, "shirt", true, {}, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearScriptedAnswers();
        scriptRandomAnswers(c.answers);
        EXPECT_EQ(rollItemPrefix(c.itemClass, c.name, c.force), c.result);
        EXPECT_EQ(scriptedDrawRequests(), c.draws);
    }
}

TEST_F(ItemFactory, AccessoryBlessStateByEffect) {
    const int cursed[] = {8, 9, 20, 22, 28, 31, 34};
    // Goes past both ends of 1..35 so that effects outside it are seen to give the normal state,
    // 0. Inside it an effect blesses unless it is among the seven listed.
    for (int effect = -3; effect <= 38; ++effect) {
        SCOPED_TRACE(effect);
        itemTypes[SpeedRing].primaryValue = effect;
        int expected = effect >= 1 && effect <= 35 ? 1 : 0;
        for (int c : cursed)
            if (c == effect) expected = -1;
        EXPECT_EQ(accessoryBlessState(SpeedRing), expected);
    }
}

}  // namespace item_factory_tests

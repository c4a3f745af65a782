// The equipment screen: its two layouts, the rows of worn items, and the
// marks that point at better or missing equipment in the pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "items/equipment_screen.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"

namespace equipment_screen_tests {

// These numbers are the item types themselves: they go to defineKind and carry, are stored in
// carriedItems[].type and index identifiedTypes. The digits in the sword and helmet names repeat
// the values given in SetUp, so Sword67 has 6 and 7, and Helmet5 has 5. Change both together, or
// the sums in the test tables stop matching.
enum Kind : int {
    Sword37 = 1,
    Sword67 = 2,
    Sword77 = 3,
    Sword46 = 4,
    Sword33 = 5,
    Axe = 6,
    BigAxe = 7,
    Bow = 8,
    BigBow = 9,
    Shield = 10,
    Helmet5 = 11,
    Helmet6 = 12,
    Shirt = 13,
    Socks = 14,
    Dart = 15,
    Arrow = 16,
    WarmthRing = 17,
    ChillRing = 18,
    Amulet = 19,
};

// Fixture that fills the pack and slots directly, draws the screen into the memory terminal and
// reads back what was printed.
class EquipmentScreen : public ItemKindsTest {
protected:
    // Several tests call this again in mid-test to start from an empty pack, so it has to stay
    // repeatable and must set up everything the tests rely on.
    void SetUp() override {
        ItemKindsTest::SetUp();
        // The last two numbers are what the upgrade table compares. For weapons they are added up,
        // here 3 + 7 = 10; armour and cloth use only the first; for accessories the first names
        // the effect instead of a strength.
        defineKind(Sword37, "short sword", ClassWeapon, GripOneHanded, 3, 7);
        defineKind(Sword67, "long sword", ClassWeapon, GripOneHanded, 6, 7);
        defineKind(Sword77, "broad sword", ClassWeapon, GripOneHanded, 7, 7);
        defineKind(Sword46, "sabre", ClassWeapon, GripOneHanded, 4, 6);
        defineKind(Sword33, "club", ClassWeapon, GripOneHanded, 3, 3);
        defineKind(Axe, "axe", ClassWeapon, GripTwoHanded, 4, 9);
        defineKind(BigAxe, "great axe", ClassWeapon, GripTwoHanded, 6, 9);
        defineKind(Bow, "short bow", ClassWeapon, GripBow, 2, 5);
        defineKind(BigBow, "long bow", ClassWeapon, GripBow, 5, 9);
        defineKind(Shield, "round shield", ClassArmour, WearShield, 4, 0);
        defineKind(Helmet5, "iron helmet", ClassArmour, WearHead, 5, 0);
        defineKind(Helmet6, "steel helmet", ClassArmour, WearHead, 6, 0);
        defineKind(Shirt, "linen shirt", ClassCloth, WearChest, 3, 0);
        defineKind(Socks, "linen socks", ClassCloth, WearFeet, 1, 0);
        defineKind(Dart, "dart", ClassAmmunition, 0, 1, 3);
        defineKind(Arrow, "arrow", ClassAmmunition, 0, 5, 9);
        defineKind(WarmthRing, "ring of warmth", ClassAccessory, WearRing, AccessoryWarmth, 0);
        defineKind(ChillRing, "ring of chill", ClassAccessory, WearRing, AccessoryChill, 0);
        defineKind(Amulet, "amulet of stealth", ClassAccessory, WearAmulet, AccessoryStealth, 0);
        // Dart and Arrow share ClassAmmunition, so the class alone cannot tell them apart. The
        // thrown row treats arrows differently, and this global says which kind they are.
        arrowItemType = Arrow;
        // The warmth ring's look, for a ring whose kind is unknown.
        accessoryAppearances[0].itemType = WarmthRing;
        // An item can be identified while its kind is still unknown. The row then shows this name,
        // and "ring of warmth" appears only once identifiedTypes is set for the kind.
        accessoryAppearances[0].name = "slimy ring";
    }

    // Puts a new pack item straight into a slot, past the equipping rules, so a test can build
    // states that toggleEquipItem would refuse. The slot holds the pack index, which is also
    // returned for later changes to the item. Durability 20 is the number that the filled rows
    // print after the name.
    static int wear(int slot, int kind, int blessState = 0, int identified = 1, int durability = 20) {
        const int index = carry(kind, blessState, -1, identified);
        player.carriedItems[index].durability = durability;
        player.equipment[slot] = index;
        return index;
    }
    // The screen does not clear the terminal itself, so the reset comes first. Without it a '*'
    // from an earlier draw could survive at column 35, because "None" covers only columns 30 to
    // 33.
    static void draw(bool shortLayout = false) {
        memterm::reset();
        player.drawEquipmentScreen(shortLayout);
    }
    // The row text printed at the column of the row, whatever its colour.
    static std::string printedAt(int x, int y) {
        // Stays empty when nothing was printed at that position. If several prints start there,
        // the last one wins, as it would on the screen. Reading the log rather than the screen
        // keeps trailing blanks exact, and the mark tests depend on those.
        std::string text;
        for (const memterm::Print& print : memterm::printLog())
            if (print.x == x && print.y == y) text = print.text;
        return text;
    }
    // Looks through the whole screen, so it is useful only while no label or item name contains a
    // star.
    static bool starAnywhere() { return memterm::screenText().find('*') != std::string::npos; }
};

TEST_F(EquipmentScreen, BothLayoutsFrameAndLabelTheirSlots) {
    // The second number is the screen row. Gaps in the rows separate the groups: weapons, armour,
    // jewellery, cloth and swap slots.
    const std::vector<std::pair<const char*, int>> full = {
        {"[a] Main weapon:", 1},      {"[b] Second weapon:", 2},  {"[c] Thrown Weapon:", 3},
        {"[d] Shield:", 5},           {"[e] Chest:", 6},          {"[f] Leggings:", 7},
        {"[g] Gauntlets:", 8},        {"[h] Boots:", 9},          {"[i] Helmet:", 10},
        {"[j] Amulet:", 12},          {"[k] Right Ring:", 13},    {"[l] Left Ring:", 14},
        {"[m] Cloth shirt:", 16},     {"[n] Cloth trousers:", 17}, {"[o] Cloth gloves:", 18},
        {"[p] Cloth socks:", 19},     {"[q] Cloth cap:", 20},     {"[r] Main hand swap:", 22},
        {"[s] Second hand swap:", 23},
    };
    // The short layout has no thrown weapon and no swap rows, so the letters shift: the shield is
    // d in the full layout and c here. Sixteen rows remain of nineteen, each placed one row lower
    // than in the full layout.
    const std::vector<std::pair<const char*, int>> shortOne = {
        {"[a] Main weapon:", 2},  {"[b] Second weapon:", 3}, {"[c] Shield:", 6},         {"[d] Chest:", 7},
        {"[e] Leggings:", 8},     {"[f] Gauntlets:", 9},     {"[g] Boots:", 10},         {"[h] Helmet:", 11},
        {"[i] Amulet:", 13},      {"[j] Right Ring:", 14},   {"[k] Left Ring:", 15},     {"[l] Cloth shirt:", 17},
        {"[m] Cloth trousers:", 18}, {"[n] Cloth gloves:", 19}, {"[o] Cloth socks:", 20}, {"[p] Cloth cap:", 21},
    };
    for (bool shortLayout : {false, true}) {
        SCOPED_TRACE(shortLayout ? "short" : "full");
        draw(shortLayout);
        EXPECT_TRUE(memterm::printed("Equipment", 35, 0, Cyan));
        EXPECT_TRUE(memterm::printed("z = Close equipment", 31, 24, Cyan));
        const auto& labels = shortLayout ? shortOne : full;
        for (const auto& [label, row] : labels) {
            EXPECT_TRUE(memterm::printed(label, 6, row, Cyan)) << label;
            // Cloth rows are recognised by their label. Their empty text has three blanks before
            // "(rags)", and the middle one, at column 35, is where a fill mark goes.
            const bool cloth = std::string(label).find("Cloth") != std::string::npos;
            EXPECT_TRUE(memterm::printed(cloth ? "None   (rags)" : "None", 30, row, LightCyan)) << label;
        }
        // Together with the label rows, the title on row 0 and the closing line on row 24, these
        // account for all 25 rows, so a line printed in the wrong place shows up here.
        const std::vector<int> untouched =
            shortLayout ? std::vector<int>{1, 4, 5, 12, 16, 22, 23} : std::vector<int>{4, 11, 15, 21};
        for (int row : untouched) EXPECT_EQ(memterm::rowText(row), std::string(80, ' ')) << row;
        // The pack is empty in this test, so there is nothing for an empty slot to point at.
        EXPECT_FALSE(starAnywhere());
    }
}

TEST_F(EquipmentScreen, DrawsWithoutClearingOrRefreshing) {
    memterm::reset();
    // Row 4 is blank in both layouts, so no row text can overwrite this word. It disappears only
    // if the screen is cleared.
    printTextAt("kept", 70, 4, White);
    const int refreshes = memterm::refreshCount();
    player.drawEquipmentScreen(false);
    EXPECT_EQ(memterm::textAt(70, 4, 4), "kept");
    EXPECT_EQ(memterm::refreshCount(), refreshes);
}

TEST_F(EquipmentScreen, FilledRowsShowNameNumberAndBlessColour) {
    struct Case {
        const char* what;
        int slot;
        int kind;
        int blessState;
        int identified;
        bool shortLayout;
        int row;
        const char* grip;  // at column 30, or null
        const char* text;  // at column 33 after a grip, else 30
        int colour;
    };
    // In the full layout worn rows end in a blank and then the mark or another blank, hence the
    // two trailing spaces after 20. Rings, swap rows and the short layout have no such tail.
    // Yellow, LightRed and LightBlue stand for blessed, cursed and normal; an unidentified item in
    // a swap slot is DarkGrey, so the blessed bow gives nothing away.
    const std::vector<Case> cases = {
        {"one-handed main weapon", SlotMainWeapon, Sword37, 1, 1, false, 1, "1H", "short sword 20  ", Yellow},
        {"two-handed main weapon", SlotMainWeapon, Axe, -1, 1, false, 1, "2H", "axe 20  ", LightRed},
        {"a bow is two-handed", SlotMainWeapon, Bow, 0, 1, false, 1, "2H", "short bow 20  ", LightBlue},
        {"second weapon", SlotSecondWeapon, Sword37, 0, 0, false, 2, "1H", "short sword 20  ", LightBlue},
        {"helmet", SlotHelmet, Helmet5, 0, 1, false, 10, nullptr, "iron helmet 20  ", LightBlue},
        {"short layout, no mark", SlotHelmet, Helmet5, 1, 1, true, 11, nullptr, "iron helmet 20", Yellow},
        {"short main weapon", SlotMainWeapon, Sword37, 0, 1, true, 2, "1H", "short sword 20", LightBlue},
        {"unknown ring kind", SlotLeftRing, WarmthRing, -1, 1, false, 14, nullptr, "slimy ring", LightRed},
        {"readied bow", SlotMainHandSwap, Bow, 1, 0, false, 22, "2H", "short bow 20", DarkGrey},
        {"readied sword, known", SlotMainHandSwap, Sword37, 1, 1, false, 22, "1H", "short sword 20", Yellow},
        {"readied shield", SlotSecondHandSwap, Shield, 0, 0, false, 23, nullptr, "round shield 20", DarkGrey},
        {"readied second sword", SlotSecondHandSwap, Sword37, 0, 1, false, 23, "1H", "short sword 20", LightBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh pack. The framework has already run SetUp once and will run
        // TearDown once more at the end, so both must tolerate repeated calls.
        SetUp();
        wear(c.slot, c.kind, c.blessState, c.identified);
        draw(c.shortLayout);
        // The grip is a separate print at column 30. It takes two characters and a blank, which
        // moves the name to column 33.
        const int textColumn = c.grip ? 33 : 30;
        if (c.grip) {
            EXPECT_TRUE(memterm::printed(c.grip, 30, c.row, c.colour));
        }
        // This check reports the actual text on failure; the next one adds the colour.
        EXPECT_EQ(printedAt(textColumn, c.row), c.text);
        EXPECT_TRUE(memterm::printed(c.text, textColumn, c.row, c.colour));
        TearDown();
    }
    // A known ring kind shows its name; the thrown stack its quantity.
    SetUp();
    player.identifiedTypes[WarmthRing] = 1;
    wear(SlotRightRing, WarmthRing);
    // Keeps the pack index because a thrown stack shows its quantity, 12, in place of the
    // durability of 20 that wear gave it.
    const int darts = wear(SlotThrownWeapon, Dart);
    player.carriedItems[darts].quantity = 12;
    draw();
    EXPECT_EQ(printedAt(30, 13), "ring of warmth");
    EXPECT_EQ(printedAt(30, 3), "dart 12  ");
}

// One table of the upgrade mark: the worn item, what else the pack holds,
// and whether the row ends in '*'.
TEST_F(EquipmentScreen, UpgradeMarkComparesTheWornItemWithThePack) {
    struct Carried {
        int kind;
        int blessState;
        int identified;
        int slot;  // -1 carried only
        int wetness;
    };
    struct Case {
        const char* what;
        int slot;
        int kind;
        int blessState;
        int wetness;
        std::vector<Carried> pack;
        bool marked;
    };
    // The figures in the names fit the sum of the two damage numbers, times 1.34 if known to be
    // blessed and halved if cursed. Sword37 gives 10, or 13.4 blessed; Sword67 gives 13, or 17.42
    // blessed, written as 17.4. The mark needs a strictly higher value from an item that suits the
    // same grip. An unidentified pack item counts as normal, so a hidden curse or blessing does
    // not change the result.
    const std::vector<Case> cases = {
        {"13.4 against an unknown 13.0", SlotMainWeapon, Sword37, 1, -1, {{Sword67, 0, 0, -1, -1}}, false},
        {"13.4 against an unknown 14.0", SlotMainWeapon, Sword37, 1, -1, {{Sword77, 0, 0, -1, -1}}, true},
        {"an unknown blessed 13.0 counts as normal", SlotMainWeapon, Sword37, 1, -1, {{Sword67, 1, 0, -1, -1}},
         false},
        {"a known blessed 17.4", SlotMainWeapon, Sword37, 1, -1, {{Sword67, 1, 1, -1, -1}}, true},
        {"a known blessed 13.4 against 13.0", SlotMainWeapon, Sword67, 0, -1, {{Sword37, 1, 1, -1, -1}}, true},
        {"cursed 5.0 against 6.0", SlotMainWeapon, Sword46, -1, -1, {{Sword33, 0, 0, -1, -1}}, true},
        {"an equal value never marks", SlotMainWeapon, Sword46, 0, -1, {{Sword46, 0, 1, -1, -1}}, false},
        {"two-handed against a better bow", SlotMainWeapon, Axe, 0, -1, {{BigBow, 0, 1, -1, -1}}, false},
        {"bow against a better axe", SlotMainWeapon, Bow, 0, -1, {{BigAxe, 0, 1, -1, -1}}, false},
        {"two-handed against a better sword", SlotMainWeapon, Sword33, 0, -1, {{BigAxe, 0, 1, -1, -1}}, false},
        {"bow against a better bow", SlotMainWeapon, Bow, 0, -1, {{BigBow, 0, 1, -1, -1}}, true},
        {"better sword readied", SlotMainWeapon, Sword33, 0, -1, {{Sword77, 0, 1, SlotMainHandSwap, -1}}, false},
        {"better sword as second weapon", SlotMainWeapon, Sword33, 0, -1, {{Sword77, 0, 1, SlotSecondWeapon, -1}},
         false},
        {"better axe readied", SlotMainWeapon, Axe, 0, -1, {{BigAxe, 0, 1, SlotMainHandSwap, -1}}, true},
        {"second weapon against the main one", SlotSecondWeapon, Sword33, 0, -1,
         {{Sword77, 0, 1, SlotMainWeapon, -1}}, false},
        {"second weapon against a carried one", SlotSecondWeapon, Sword33, 0, -1, {{Sword77, 0, 1, -1, -1}}, true},
        {"armour 5 against an unknown cursed 6", SlotHelmet, Helmet5, 0, -1, {{Helmet6, -1, 0, -1, -1}}, true},
        {"armour 5 against a known cursed 6", SlotHelmet, Helmet5, 0, -1, {{Helmet6, -1, 1, -1, -1}}, false},
        {"shield against a readied better one", SlotShield, Shield, -1, -1, {{Shield, 0, 1, SlotSecondHandSwap, -1}},
         true},
        {"dry shirt against a wet one", SlotClothShirt, Shirt, 0, -1, {{Shirt, 0, 1, -1, 40}}, false},
        {"wet shirt against a dry one", SlotClothShirt, Shirt, 0, 0, {{Shirt, 0, 1, -1, -1}}, true},
        {"darts against better arrows", SlotThrownWeapon, Dart, 0, -1, {{Arrow, 0, 1, -1, -1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers would spoil later cases: the broad sword of the second case, worth 14.0, would
        // mark the 13.4 sword of the third, which expects no mark.
        SetUp();
        const int worn = wear(c.slot, c.kind, c.blessState);
        // For cloth this field is the wetness. -1 is dry, while 0 already counts as wet, as the
        // wet shirt case shows.
        player.carriedItems[worn].prefixOrWetness = c.wetness;
        for (const Carried& item : c.pack) {
            const int index = carry(item.kind, item.blessState, item.wetness, item.identified);
            // Slots matter because a better one-handed sword that is readied or held in the other
            // hand does not mark the row, while a readied axe or shield does.
            if (item.slot >= 0) player.equipment[item.slot] = index;
        }
        draw();
        // These are rows of the full layout. Any slot not named here falls through to 16, the
        // cloth shirt row, so a case for another slot needs its own branch.
        const int row = c.slot == SlotMainWeapon     ? 1
                        : c.slot == SlotSecondWeapon ? 2
                        : c.slot == SlotThrownWeapon ? 3
                        : c.slot == SlotShield       ? 5
                        : c.slot == SlotHelmet       ? 10
                                                     : 16;
        // Only the two weapon rows start with a grip. The comparison relies on their slots having
        // the lowest numbers.
        const std::string text = printedAt(c.slot <= SlotSecondWeapon ? 33 : 30, row);
        // Must stop the test here, since back() on an empty string is undefined.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), c.marked ? '*' : ' ') << text;
        TearDown();
    }
}

TEST_F(EquipmentScreen, FillMarksPointAtWhatAnEmptySlotCouldTake) {
    // A second warmth ring adds nothing to the left one; a chill ring does.
    wear(SlotLeftRing, WarmthRing);
    // The left ring is worn, so row 13 is the empty right ring. The spare has the same effect as
    // the worn one and is changed in place below, leaving the kind as the only difference between
    // the two draws.
    const int spare = carry(WarmthRing, 0, -1, 1);
    draw();
    EXPECT_EQ(memterm::charAt(35, 13), ' ');
    player.carriedItems[spare].type = ChillRing;
    draw();
    EXPECT_TRUE(memterm::printed("*", 35, 13, LightBlue));
    // A ring that shows its curse marks only the short layout.
    player.carriedItems[spare].blessState = BlessCursed;
    draw();
    EXPECT_EQ(memterm::charAt(35, 13), ' ');
    // The same cursed ring is still in the pack; only the layout differs, and the right ring
    // stands on row 14 there.
    draw(true);
    EXPECT_TRUE(memterm::printed("*", 35, 14, LightBlue));
    // An amulet alike, on row j of the full layout and i of the short one;
    // its curse unknown, it marks both.
    SetUp();
    // Cursed but not identified, so the screen must not reveal the curse by leaving out the mark.
    const int amulet = carry(Amulet, BlessCursed, -1, 0);
    draw();
    EXPECT_TRUE(memterm::printed("*", 35, 12, LightBlue));
    player.carriedItems[amulet].identified = 1;
    draw();
    EXPECT_EQ(memterm::charAt(35, 12), ' ');
    draw(true);
    EXPECT_TRUE(memterm::printed("*", 35, 13, LightBlue));

    // With the main weapon slot empty the mark stands in row a, not b.
    SetUp();
    // Two one-handed swords could fill both hands, yet only the main weapon row may be marked
    // while that slot is empty.
    carry(Sword37);
    carry(Sword33);
    draw();
    EXPECT_TRUE(memterm::printed("*", 35, 1, LightBlue));
    EXPECT_EQ(memterm::charAt(35, 2), ' ');
    // Arrows never mark the thrown row; darts do. Cloth marks its second
    // blank; the swap slots never get one.
    carry(Arrow);
    draw();
    EXPECT_EQ(memterm::charAt(35, 3), ' ');
    // The arrow stays in the pack, so the mark that now appears on row 3 comes from the dart
    // alone.
    carry(Dart);
    carry(Socks);
    draw();
    EXPECT_EQ(memterm::charAt(35, 3), '*');
    EXPECT_EQ(memterm::textAt(30, 19, 13), "None * (rags)");
    EXPECT_EQ(memterm::charAt(35, 22), ' ');
    EXPECT_EQ(memterm::charAt(35, 23), ' ');
    // A shield is no help beside a two-handed weapon, nor beside two weapons.
    carry(Shield);
    // The main hand is still empty here, so the carried shield can be used and row 5 is marked.
    draw();
    EXPECT_EQ(memterm::charAt(35, 5), '*');
    // The shield stays in the pack; only the two-handed grip takes the mark away.
    wear(SlotMainWeapon, Axe);
    draw();
    EXPECT_EQ(memterm::charAt(35, 5), ' ');
}

}  // namespace equipment_screen_tests

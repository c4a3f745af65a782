// The burden percentage and the trend of the body temperature.
#include "character/burden_and_temperature.h"

#include <functional>
#include <vector>

#include "tests/core/upkeep_fixture.h"

namespace burden_and_temperature_tests {

using namespace upkeep;

// Kinds besides the fixture's.
enum : int { Load = 50, Plate = 51, Boulder = 52 };

// Accessory kinds.
enum : int { ChillAmulet = 5, CarryingRing = 11 };

// Adds kinds of known weight to the shared fixture, so that the expected percentages can be worked
// out by hand.
class BurdenTest : public UpkeepTest {
protected:
    void SetUp() override {
        UpkeepTest::SetUp();
        defineKind(Load, "load", ClassMaterial, 0, 0, 0);
        itemTypes[Load].weight = 150;
        defineKind(Plate, "plate", ClassArmour, 8, 5, 0);
        itemTypes[Plate].weight = 5;
        defineKind(Boulder, "boulder", ClassMaterial, 0, 0, 0);
        itemTypes[Boulder].weight = 2000;
        // The sword needs a weight of its own, or the anti-weight cases would show nothing: a
        // carried one must count as 0 despite its 40.
        itemTypes[Sword].weight = 40;
    }
    // Puts the item straight into the pack. Nothing is computed here; the burden is worked out
    // when the test asks for it.
    static void carry(int type, int quantity = 1, int prefix = -1) {
        ItemData item;
        item.type = type;
        item.quantity = quantity;
        item.prefixOrWetness = prefix;
        player.carriedItems.push_back(item);
    }
};

// Percentages are truncated. In fever the 300 capacity becomes 240, and 150 of 240 is 62.5, shown
// as 62; with the ring 37 fits a capacity of 400. The heavy plate case carries three, yet 10
// percent is 30 of 300, six times a single plate's 5, so the quantity does not multiply it.
TEST_F(BurdenTest, CarriedWeightAgainstCapacity) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int percent;
    };
    const std::vector<Case> cases = {
        {"empty pack", [] {}, 0},
        {"150 of 300", [] { carry(Load); }, 50},
        {"in fever the capacity loses a fifth", [] { carry(Load), player.feverTurns = 2; }, 62},
        {"a Carrying ring", [] { carry(Load), wearAccessory(3, CarryingRing); }, 37},
        {"heavy plate counts six times its kind", [] { carry(Plate, 3, PrefixHeavy); }, 10},
        {"anti-weight sword carried weighs nothing", [] { carry(Sword, 1, PrefixAntiWeight), carry(Load); }, 50},
        {"anti-weight sword worn also raises the capacity",
         [] { equip(player.mainWeapon, Sword, PrefixAntiWeight), carry(Load); }, 46},
        {"several worn anti-weight pieces raise it once",
         [] {
             // Three pieces must give the same 46 as the single worn sword, which shows that the
             // capacity bonus does not add up.
             equip(player.mainWeapon, Sword, PrefixAntiWeight);
             equip(player.secondWeapon, Sword, PrefixAntiWeight);
             equip(player.chestArmour, Plate, PrefixAntiWeight);
             carry(Load);
         },
         46},
        // Without strength the capacity counts as 1, never as nothing.
        {"strength 0", [] { player.strength = 0, carry(Load); }, 15000},
        {"strength below 0", [] { player.strength = -5, carry(Load); }, 15000},
        {"a boulder without strength is shown as the most",
         [] { player.strength = 0, carry(Boulder), carry(Boulder); }, 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh player for each row keeps packs, gear and fever from leaking into the next one.
        // The rows count on its default capacity of 300.
        player = Player{};
        c.setUp();
        EXPECT_EQ(player.computeBurdenPercent(), c.percent);
    }
}

class TemperatureTrendTest : public UpkeepTest {};

// Checks two results: the text returned and the number written through the pointer. Clothing
// changes the text alone: on floor 21 the number is -17 with warmth 12 and 13, while the wording
// softens from "Decreasing quickly" to "Decreasing".
TEST_F(TemperatureTrendTest, TrendByDepthFloorGearAndDemon) {
    struct Case {
        const char* what;
        int floor;
        int floorKind;
        bool chillAmulet;
        bool slain;
        int startMode;
        bool burningCamp;
        int clothing;
        const char* text;
        int trend;
    };
    const std::vector<Case> cases = {
        {"top floor", 0, 0, false, false, MainEntrance, false, 0, "@CDecreasing", -1},
        {"top floor, dressed", 0, 0, false, false, MainEntrance, false, 1, "@cDecreasing slowly", -1},
        {"floor 21, warmth 12", 20, 0, false, false, MainEntrance, false, 12, "@BDecreasing quickly", -17},
        {"floor 21, warmth 13", 20, 0, false, false, MainEntrance, false, 13, "@CDecreasing", -17},
        {"tropical", 0, 2, false, false, MainEntrance, false, 0, "@cDecreasing slowly", 0},
        {"burning camp", 0, 0, false, false, MainEntrance, true, 0, "@rIncreasing quickly", 9},
        {"slain, a trend of 0 becomes 1", 0, 0, false, true, MainEntrance, false, 0, "@RIncreasing", 1},
        {"slain, chill amulet, shortcut", 7, 0, true, true, Shortcut, false, 0, "@RIncreasing", 4},
        {"the same, dressed", 7, 0, true, true, Shortcut, false, 1, "@rIncreasing quickly", 4},
        {"slain, cold walls", 10, 3, false, true, MainEntrance, false, 0, "@BDecreasing quickly", -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        player.x = 10;
        player.y = 10;
        player.floorIndex = c.floor;
        // The dungeon is global and outlives a row, so the kinds set by earlier rows are cleared
        // first.
        for (Floor& floor : dungeon) floor.kind = 0;
        dungeon[c.floor].kind = c.floorKind;
        Cell& cell = dungeon[c.floor].at(10, 10);
        cell.glyph = c.burningCamp ? '~' : '.';
        // A '~' cell counts as burning only with a featureState other than 0; the next test covers
        // the spent one.
        cell.featureState = c.burningCamp ? 1 : 0;
        if (c.chillAmulet) wearAccessory(1, ChillAmulet);
        // Index 4 is Uramesiel's row.
        player.demonSlain[4] = c.slain ? 1 : 0;
        player.startMode = c.startMode;
        // The clothing value is written into the shirt's kind, which stays changed between rows.
        // Rows with 0 wear no shirt and so are not touched by it.
        if (c.clothing > 0) {
            itemTypes[Shirt].primaryValue = c.clothing;
            equip(player.clothShirt, Shirt);
        }
        // No row expects 1000, so a trend that was never written makes the test fail.
        int trend = 1000;
        EXPECT_STREQ(player.describeTemperatureTrend(&trend), c.text);
        EXPECT_EQ(trend, c.trend);
    }
    // Leaves the floors plain for the tests that run afterwards.
    for (Floor& floor : dungeon) floor.kind = 0;
}

TEST_F(TemperatureTrendTest, ASpentCampAndAWonGameAddNothing) {
    // The camp has burnt out, so the result must equal the bare top floor's -1.
    dungeon[0].at(10, 10).glyph = '~';
    dungeon[0].at(10, 10).featureState = 0;
    int trend = 0;
    EXPECT_STREQ(player.describeTemperatureTrend(&trend), "@CDecreasing");
    EXPECT_EQ(trend, -1);
    // Out of the dungeon (a won game) there is no floor or cell to read.
    player.floorIndex = -1;
    EXPECT_STREQ(player.describeTemperatureTrend(&trend), "@cDecreasing slowly");
    EXPECT_EQ(trend, 0);
}

}  // namespace burden_and_temperature_tests

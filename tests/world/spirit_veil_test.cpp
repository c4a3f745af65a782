// The spirit veil: its six outcomes, good and bad, and the draws again when
// an outcome finds nothing to act on.
#include "world/spirit_veil.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"
#include "tests/world/feature_fixture.h"

namespace {

// Slot draws of the two orders the item outcomes use.
constexpr int RepairMainWeapon = 0;
constexpr int RepairSecondWeapon = 7;
constexpr int BlessMainWeapon = 0;
constexpr int BlessChest = 3;

// Each test scripts the random answers in the order the veil draws them: first the outcome, 0 to
// 5, then a number from 0 to 10 that decides between good and bad, then whatever the outcome
// itself needs. From 4 upwards the second number is good, as the health and warmth tests show on
// both sides of the limit.
class SpiritVeil : public FeatureTest {
protected:
    void SetUp() override {
        FeatureTest::SetUp();
        openFloor(10, 10, 10);  // four maximum points up, two down
        emptyPack();
        freshVeil();
    }
    // Empties the log, so that said() finds only messages of the coming look, and sets the feature
    // state back to 1, since a look uses the veil up.
    void freshVeil() {
        messageLog = MessageLog{};
        setFeature('-', 1);
    }
    static int wear(int slot, const char* kind, int durability = 10, int blessState = 0) {
        const int index = carry(kindNamed(kind), 1, durability);
        player.carriedItems[index].blessState = blessState;
        // The slot holds the index of the item in the pack, not a copy, so tests read the changed
        // item through carriedItems.
        player.equipment[slot] = index;
        return index;
    }
    // Looks behind a fresh veil with the answers; all must be used.
    void look(const std::vector<int>& answers) {
        freshVeil();
        scriptRandomAnswers(answers);
        EXPECT_EQ(use(), 1);
        // Leftover answers would mean that the veil drew fewer numbers than the test expects, so
        // each script also fixes the number of draws.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_TRUE(said("You take a look behind the spirit veil."));
        EXPECT_EQ(here().featureState, 0);
        clearScriptedAnswers();
    }
};

TEST_F(SpiritVeil, HealthAndEnergy) {
    player.level = 2;
    player.maxHitPoints = 50;
    player.hitPoints = 30;
    // A good draw raises the maximum by 8, from 50 to 58, and then fills the hit points up to the
    // new maximum.
    look({0, 4});
    EXPECT_EQ(player.maxHitPoints, 58);
    EXPECT_EQ(player.hitPoints, 58);
    EXPECT_TRUE(said("Your peak health feels improved."));

    // Only the bad side of this outcome takes a third number, for the wounds. The loss is one more
    // than the number drawn, so 8 costs 9 points, taken from the 58 held before; the maximum falls
    // by 4.
    look({0, 3, 8});
    EXPECT_EQ(player.maxHitPoints, 54);
    EXPECT_EQ(player.hitPoints, 58 - 9);
    EXPECT_TRUE(said("You find new wounds on your body after the blackness is gone. Your peak health feels worse."));

    player.maxSpecialPoints = 10;
    player.specialPoints = 2;
    look({1, 10});
    EXPECT_EQ(player.maxSpecialPoints, 18);
    EXPECT_EQ(player.specialPoints, 18);
    EXPECT_TRUE(said("The spirit's gentleness grants you energy to continue."));

    // Bad energy needs no third draw: the points drop straight to 0 and the maximum falls from 18
    // to 14.
    look({1, 0});
    EXPECT_EQ(player.maxSpecialPoints, 14);
    EXPECT_EQ(player.specialPoints, 0);
    EXPECT_TRUE(said("You feel depressed and powerless. Your peak energy feels worse."));
}

TEST_F(SpiritVeil, TheWoundsDrawGrowsWithTheLevel) {
    player.level = 4;
    freshVeil();
    scriptRandomAnswers({0, 0, 14});
    use();
    // The requests are the sizes of the ranges: 6 outcomes, 11 values for good or bad, and 15 for
    // the wounds at level 4. The highest answer, 14, therefore costs 15 hit points.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{6, 11, 15}));
    EXPECT_EQ(player.hitPoints, 85);
}

// The maximum of hit points stops at 1, that of special points at 0. The wounds are counted apart
// from the maximum: a draw of 0 costs one point, so 3 becomes 2 and is not cut down to the new
// maximum of 1.
TEST_F(SpiritVeil, TheMaximaKeepAFloor) {
    player.maxHitPoints = 3;
    player.hitPoints = 3;
    player.level = 1;
    player.resurrectionInsured = 0;
    look({0, 0, 0});
    EXPECT_EQ(player.maxHitPoints, 1);
    EXPECT_EQ(player.hitPoints, 2);
    player.maxSpecialPoints = 1;
    look({1, 1});
    EXPECT_EQ(player.maxSpecialPoints, 0);
    EXPECT_EQ(player.specialPoints, 0);
}

TEST_F(SpiritVeil, WarmthRisesTo8000OrFallsTo4000) {
    struct Case {
        int sign;
        int before;
        int after;
    };
    // The two limits work in one direction only. Good warmth lifts 3000 to 8000 but leaves 9000
    // alone; bad warmth lowers 9000 to 4000 but leaves 3000 alone. The message appears even when
    // nothing changed.
    const Case cases[] = {{4, 3000, 8000}, {4, 9000, 9000}, {3, 9000, 4000}, {3, 3000, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sign) + " from " + std::to_string(c.before));
        player.warmth = c.before;
        look({2, c.sign});
        EXPECT_EQ(player.warmth, c.after);
        EXPECT_TRUE(said(c.sign >= 4 ? "You feel warmer." : "You feel colder."));
    }
}

// One look changes both wands in the pack, with no draw to pick one. Charging also clears
// knownEmpty, as the wand that held 0 now holds 3.
TEST_F(SpiritVeil, WandsGainOrLoseThreeCharges) {
    const int wand = kindNamed("wand of frost");
    const int empty = carry(wand, 1, 0);
    player.carriedItems[empty].knownEmpty = 1;
    const int full = carry(wand, 1, 5);
    look({3, 6});
    EXPECT_EQ(player.carriedItems[empty].durability, 3);
    EXPECT_EQ(player.carriedItems[empty].knownEmpty, 0);
    EXPECT_EQ(player.carriedItems[full].durability, 8);
    EXPECT_TRUE(said("It has been recharged."));

    // Two charges are fewer than the three to be lost, so this wand must stop at 0, while the
    // other goes from 8 to 5.
    player.carriedItems[empty].durability = 2;
    look({3, 2});
    EXPECT_EQ(player.carriedItems[empty].durability, 0);
    EXPECT_EQ(player.carriedItems[full].durability, 5);
    EXPECT_TRUE(said("It has lost charges."));
}

TEST_F(SpiritVeil, ARepairOrADamageHitsTheFirstDrawnWornItem) {
    const int sword = wear(SlotMainWeapon, "crude copper sword", 9);
    const int second = wear(SlotSecondWeapon, "crude copper sword", 4);
    // Misses on empty slots first, then the second weapon.
    look({4, 9, 1, 2, RepairSecondWeapon});
    EXPECT_EQ(player.carriedItems[second].durability, 30);
    EXPECT_EQ(player.carriedItems[sword].durability, 9);
    EXPECT_TRUE(said("but the item looks brand new."));

    // Damage uses the same slot numbers as repair. It takes the sword from 9 to 5, but a
    // durability of 1 stays at 1, so the veil does not wear an item down to nothing.
    look({4, 0, RepairMainWeapon});
    EXPECT_EQ(player.carriedItems[sword].durability, 5);
    EXPECT_TRUE(said("but the item looks badly damaged."));
    player.carriedItems[sword].durability = 1;
    look({4, 0, RepairMainWeapon});
    EXPECT_EQ(player.carriedItems[sword].durability, 1);
}

TEST_F(SpiritVeil, BlessingAndItsLoss) {
    const int sword = wear(SlotMainWeapon, "crude copper sword", 10, -1);
    const int armour = wear(SlotChest, "leather cuirass", 10, 1);
    // Blessing lifts a cursed item from -1 straight to 1, without a stop at 0, and identifies it.
    look({5, 7, BlessMainWeapon});
    EXPECT_EQ(player.carriedItems[sword].blessState, 1);
    EXPECT_EQ(player.carriedItems[sword].identified, 1);
    EXPECT_TRUE(said("You see a quick golden flash of blessing near your equipment."));

    player.carriedItems[sword].blessState = 0;
    // The normal sword is a miss; the blessed armour loses its blessing.
    look({5, 1, BlessMainWeapon, BlessChest});
    // Despite the message about cursing, the armour only drops from 1 to 0 and does not become
    // cursed. It is identified all the same.
    EXPECT_EQ(player.carriedItems[armour].blessState, 0);
    EXPECT_EQ(player.carriedItems[armour].identified, 1);
    EXPECT_EQ(player.carriedItems[sword].blessState, 0);
    EXPECT_TRUE(said("You see a quick sickly reddish flash of cursing near your equipment."));
}

TEST_F(SpiritVeil, NothingToActOnDrawsBothNumbersAgain) {
    struct Case {
        const char* name;
        std::vector<int> misses;
    };
    // The wand outcomes give up without a slot draw, mending and breaking after 35 and blessing
    // and its loss after 60. These counts are exact: if mending stopped after 34, the last 0 would
    // be read as the outcome and the next 0 as a bad sign, and the maximum would fall instead of
    // rising.
    const Case cases[] = {
        {"no wand to charge", {3, 9}},
        {"no wand to drain", {3, 0}},
        {"nothing worn to mend", concat({4, 8}, std::vector<int>(35, 0))},
        {"nothing worn to break", concat({4, 1}, std::vector<int>(35, 12))},
        {"nothing worn to bless", concat({5, 8}, std::vector<int>(60, 5))},
        {"no blessed item", concat({5, 2}, std::vector<int>(60, BlessMainWeapon))},
    };
    const int sword = kindNamed("crude copper sword");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyPack();
        // A worn sword without a blessing is hit by all 60 draws and refused each time, so a
        // filled slot alone is not enough.
        if (std::string(c.name) == "no blessed item") player.mainWeapon = carry(sword);
        // The case before raised the maximum to 58, so it goes back to 50 to let every case end
        // with the same rise.
        player.maxHitPoints = player.hitPoints = 50;
        look(concat(c.misses, {0, 4}));
        EXPECT_EQ(player.maxHitPoints, 58);
        EXPECT_EQ(messages().find("A "), std::string::npos);
    }
}

TEST_F(SpiritVeil, AUsedVeilShowsOnlyTheWall) {
    setFeature('-', 0);
    messageLog = MessageLog{};
    EXPECT_EQ(use(), 1);
    // The whole log is compared, so a used veil may add no outcome after these two sentences. It
    // still counts as handled and returns 1.
    EXPECT_EQ(messages(), "You take a look behind the spirit veil. You only see the dungeon wall in front of you. ");
}

// Runs in the child process of the death test. With 2 hit points, a wounds draw of 5 costs 6 and
// kills.
void dieBehindTheVeil() {
    player.hitPoints = 2;
    player.level = 1;
    dungeon[player.floorIndex].at(player.x, player.y).glyph = '-';
    dungeon[player.floorIndex].at(player.x, player.y).featureState = 1;
    memterm::pushKeys(" zzzzlzabcabc          ");
    // Registered before the veil is used, because the death ends the process inside that call. The
    // report goes to stderr, where EXPECT_EXIT looks for its pattern.
    std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
    scriptRandomAnswers({0, 0, 5});
    player.useDungeonFeature();
    // Reached only if the player survives; code 0 then fails the test, which expects 1.
    std::exit(0);
}

TEST_F(SpiritVeil, TheWoundsCanKill) {
    ScratchDirectory scratch;
    EXPECT_EXIT(dieBehindTheVeil(), ::testing::ExitedWithCode(1),
                "post-mortem: He was blasted by an angry veil spirit\\.");
}

}  // namespace

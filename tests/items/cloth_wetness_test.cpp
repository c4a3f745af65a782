// Wet and dry clothes: the random order of wetting, bursts of heat and the
// drying of every turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "items/cloth_wetness.h"
#include "monsters/monster.h"
#include "tests/support/item_kinds_fixture.h"
#include "world/environment.h"

namespace cloth_wetness_tests {

// Checks how clothes take up water and lose it again. The tests put pieces into the pack and slots
// through the fixture, script the random answers where a draw matters, call the wetting or the
// drying and read the wetness back from the pack. Answers are used up in call order: first the
// order of the five places, then the extra water of each piece wetted. Tables of cases run set-up
// and tear-down by hand around each row, so that pack indices start from 0 again.
enum Kind : int { Shirt = 1, Trousers = 2, Cap = 3, Gloves = 4, Socks = 5, Amulet = 6, Potion = 7 };

class ClothWetness : public ItemKindsTest {
protected:
    void SetUp() override {
        ItemKindsTest::SetUp();
        dungeon[0] = Floor{};
        player.x = 10;
        player.y = 10;
        dungeon[0].at(10, 10).glyph = '.';
        defineKind(Shirt, "linen shirt", ClassCloth, WearChest, 3, 0);
        defineKind(Trousers, "linen trousers", ClassCloth, WearLegs, 2, 0);
        defineKind(Cap, "wool cap", ClassCloth, WearHead, 2, 0);
        defineKind(Gloves, "silk gloves", ClassCloth, WearHands, 1, 0);
        defineKind(Socks, "linen socks", ClassCloth, WearFeet, 1, 0);
        defineKind(Amulet, "amulet", ClassAccessory, WearAmulet, AccessoryQuickDrying, 0);
        defineKind(Potion, "potion", ClassPotion, 0, PotionHealFull, 0);
    }
    void TearDown() override {
        if (monsterList) freeMonsterList();
        dungeon[0] = Floor{};
        ItemKindsTest::TearDown();
    }
    static int wear(int slot, int kind, int wetness) {
        player.equipment[slot] = carry(kind, 0, wetness, 1);
        return player.equipment[slot];
    }
    // For clothes -1 is dry, 0 is damp but not yet wrung out, and anything above is wet.
    static int wetness(int index) { return player.carriedItems[index].prefixOrWetness; }
};

// The five places of the order, one answer each (shirt 0, trousers 1, cap
// 2, gloves 3, socks 4).
const std::vector<int> InSlotOrder = {0, 1, 2, 3, 4};

TEST_F(ClothWetness, TheOrderIsDrawnInEveryCall) {
    // A number already placed is drawn again.
    const std::vector<int> fiveOfFive(5, 5);
    wear(SlotClothSocks, Socks, -1);
    // Repeats are passed over, so these eight draws give socks, shirt, trousers, cap, gloves. The
    // count of 0 then wets nothing, but the order has been drawn all the same.
    scriptRandomAnswers({4, 4, 4, 0, 1, 1, 2, 3});
    EXPECT_FALSE(player.wetWornClothes(125, 0));
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>(8, 5));
    EXPECT_EQ(wetness(0), -1);

    clearScriptedAnswers();
    // The socks stay in the pack but no longer count as worn, so there is no piece to ask a sixth
    // draw for.
    player.clothSocks = -1;
    scriptRandomAnswers(InSlotOrder);
    EXPECT_FALSE(player.wetWornClothes(125, 4)) << "nothing worn";
    EXPECT_EQ(scriptedDrawRequests(), fiveOfFive);

    // An amount below 1 would ask for below(0): nothing is wetted.
    clearScriptedAnswers();
    player.clothSocks = 0;
    scriptRandomAnswers(InSlotOrder);
    EXPECT_FALSE(player.wetWornClothes(0, 2));
    EXPECT_EQ(scriptedDrawRequests(), fiveOfFive);
    EXPECT_EQ(wetness(0), -1);
}

TEST_F(ClothWetness, ADryPieceEndsBetweenAmountLessOneAndThreeAmountsLessTwo) {
    // The two ends of below(250), twice the amount: -1 + 125 + 0 = 124 and -1 + 125 + 249 = 373.
    for (int extra : {0, 249}) {
        SCOPED_TRACE(extra);
        SetUp();
        const int socks = wear(SlotClothSocks, Socks, -1);
        std::vector<int> answers = InSlotOrder;
        answers.push_back(extra);
        scriptRandomAnswers(answers);
        EXPECT_TRUE(player.wetWornClothes(125, 2));
        EXPECT_EQ(scriptedDrawRequests().back(), 250);
        EXPECT_EQ(wetness(socks), extra == 0 ? 124 : 373);
        TearDown();
    }
    // A wet piece gets wetter.
    const int socks = wear(SlotClothSocks, Socks, 100);
    std::vector<int> answers = InSlotOrder;
    answers.push_back(10);
    scriptRandomAnswers(answers);
    EXPECT_TRUE(player.wetWornClothes(25, 1));
    EXPECT_EQ(wetness(socks), 135);
}

TEST_F(ClothWetness, CountStopsTheWettingInTheDrawnOrder) {
    const int shirt = wear(SlotClothShirt, Shirt, -1);
    const int cap = wear(SlotClothCap, Cap, -1);
    const int socks = wear(SlotClothSocks, Socks, -1);
    // Socks, trousers (empty), shirt, then cap and gloves are never reached.
    scriptRandomAnswers({4, 1, 0, 2, 3, 10, 20});
    // The last two answers are the extra water: socks -1 + 50 + 10 = 59, shirt -1 + 50 + 20 = 69.
    // The empty trousers place does not use up the count of 2, or the shirt would stay dry.
    EXPECT_TRUE(player.wetWornClothes(50, 2));
    EXPECT_EQ(wetness(socks), 59);
    EXPECT_EQ(wetness(shirt), 69);
    EXPECT_EQ(wetness(cap), -1);
}

TEST_F(ClothWetness, ABurstOfHeatDriesAtMostOneWornPiece) {
    struct Case {
        const char* what;
        int first;
        int second;
        int firstAfter;
        int secondAfter;
        const char* message;
    };
    // The socks are handled before the shirt, and the full 1500 goes to each piece until one
    // dries. So 1000 dries and the shirt keeps its 200; 2000 drops to 500 and the shirt is
    // reached, drying from 1000; 2000 and 1600 drop to 500 and 100 without a message.
    const std::vector<Case> cases = {
        {"wetter piece second", 1000, 200, -1, 200, "The wave of warmth dries out your linen socks. "},
        {"first keeps what it lost", 2000, 1000, 500, -1, "The wave of warmth dries out your linen shirt. "},
        {"neither dries", 2000, 1600, 500, 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        carry(Socks, 0, 3000, 1);  // carried, not worn: no heat
        const int first = wear(SlotClothSocks, Socks, c.first);
        const int second = wear(SlotClothShirt, Shirt, c.second);
        player.dryClothes(1500);
        EXPECT_EQ(wetness(0), 3000);
        EXPECT_EQ(wetness(first), c.firstAfter);
        EXPECT_EQ(wetness(second), c.secondAfter);
        EXPECT_EQ(pendingMessage(), c.message);
        TearDown();
    }
}

TEST_F(ClothWetness, EveryTurnDriesEveryWetPiece) {
    struct Case {
        const char* what;
        bool worn;
        int wetness;
        bool burningCamp;
        bool deadCamp;
        bool quickDrying;
        std::vector<int> answers;  // the carried piece's below(100)
        int after;
    };
    // The results fit a loss of 1, then 3 more beside a burning camp and 5 more with the amulet,
    // each skipped if less than that is left. So 4 goes to 3 and 0, 3 stops at 2, 10 goes to 9, 6
    // and 1, and 5 with the amulet stops at 4. A carried piece loses 1 on a draw below 45.
    const std::vector<Case> cases = {
        {"worn, 1", true, 1, false, false, false, {}, 0},
        {"worn, 4, burning camp", true, 4, true, false, false, {}, 0},
        {"worn, 3, burning camp", true, 3, true, false, false, {}, 2},
        {"worn, 4, dead camp", true, 4, false, true, false, {}, 3},
        {"worn, 10, camp and amulet", true, 10, true, false, true, {}, 1},
        {"worn, 5, amulet", true, 5, false, false, true, {}, 4},
        {"carried, lucky", false, 10, false, false, false, {44}, 9},
        {"carried, unlucky", false, 10, false, false, false, {45}, 10},
        {"carried, 1, never below 0", false, 1, false, false, true, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int piece = c.worn ? wear(SlotClothGloves, Gloves, c.wetness) : carry(Gloves, 0, c.wetness, 1);
        if (c.quickDrying) wear(SlotAmulet, Amulet, -1);
        Cell& cell = dungeon[0].at(10, 10);
        if (c.burningCamp || c.deadCamp) cell.glyph = '~';
        // Both camps share the glyph; the feature state set here is what makes one burn.
        if (c.burningCamp) cell.featureState = 20;
        scriptRandomAnswers(c.answers);
        player.dryClothes(0);
        EXPECT_EQ(wetness(piece), c.after);
        EXPECT_EQ(pendingMessage(), "");
        TearDown();
    }
}

TEST_F(ClothWetness, APieceAtNoughtIsWrungDryUnlessAFoeIsInSight) {
    const int socks = wear(SlotClothSocks, Socks, 0);
    const int shirt = wear(SlotClothShirt, Shirt, 12);
    carry(Potion);
    Monster* rat = new Monster;
    rat->x = 12;
    rat->y = 10;
    rat->floor = 0;
    rat->hitPoints = 5;
    appendMonster(rat);
    dungeon[0].at(12, 10).visible = 1;
    // The foe in sight holds up only the wringing: the socks stay at 0 while the shirt goes on
    // drying from 12 to 11.
    player.dryClothes(0);
    EXPECT_EQ(wetness(socks), 0);
    EXPECT_EQ(wetness(shirt), 11);
    EXPECT_EQ(pendingMessage(), "");

    // The rat stays on the list at the same place, so being seen is what counts, not being near.
    dungeon[0].at(12, 10).visible = 0;
    player.dryClothes(0);
    EXPECT_EQ(wetness(socks), -1);
    EXPECT_EQ(wetness(shirt), 10);
    EXPECT_EQ(pendingMessage(), "You manage to wring your linen socks dry. ");

    // Nothing wet: nothing said.
    messageLog = MessageLog{};
    player.carriedItems[shirt].prefixOrWetness = -1;
    player.dryClothes(0);
    EXPECT_EQ(pendingMessage(), "");
}

TEST_F(ClothWetness, TheEndOfEveryTurnDriesTheClothes) {
    const int socks = wear(SlotClothSocks, Socks, 2);
    // A fall of exactly 1 shows that the end of a turn dries the piece once, not twice.
    applyEndOfTurnEnvironment(messageLog);
    EXPECT_EQ(wetness(socks), 1);
}

}  // namespace cloth_wetness_tests

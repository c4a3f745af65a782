// An adventurer's body: the bag's loot, its booby trap and its ambush.
#include "world/adventurer_body.h"

#include <cstdio>
#include <cstdlib>

#include "items/item_names.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"
#include "tests/world/feature_fixture.h"

namespace {

// Puts an unopened bag under a player with no gold and an empty pack, on a cell without coins, so
// whatever turns up afterwards came from the bag. Random draws are scripted: each draw takes the
// next answer, so the order of the answers is the order in which the game draws.
class AdventurerBody : public FeatureTest {
protected:
    void SetUp() override {
        FeatureTest::SetUp();
        emptyPack();
        player.gold = 0;
        setFeature('|', 1);
        here().coins = 0;
    }
    // Expects 1 or 2: the right hand always gets a ring, the left one only for exactly 2.
    void wearGreedRings(int count) {
        const int ring = kindNamed("ring of greed");
        player.rightRing = carry(ring);
        if (count == 2) player.leftRing = carry(ring);
    }
};

// The cases cover all pairs of a first draw 0..2 and a second draw 0..1. A first draw of 1 or a
// second of 0 gives loot; otherwise 0 sets off the trap and 2 the ambush.
TEST_F(AdventurerBody, TheTwoDrawsChooseLootTrapOrAmbush) {
    struct Case {
        int a, b;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "You carefully open the bag and reveal some money."},
        {1, 0, "You carefully open the bag and reveal some money."},
        {1, 1, "You carefully open the bag and reveal some money."},
        {2, 0, "You carefully open the bag and reveal some money."},
        {0, 1, "You try to open the bag but instead of opening, the bag explodes in front of you!"},
        {2, 1, "Before you reach the bag, a vicious monster ambushes you from the shadows!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        openFloor(0, 10, 10);
        messageLog = MessageLog{};
        setFeature('|', 1);
        player.hitPoints = 100;
        std::vector<int> answers = {c.a, c.b};
        // The trap draws twice more: 0 for no confusion, then 0 for the least damage.
        if (c.a == 0 && c.b == 1) answers = concat(answers, {0, 0});
        // Loot goes on to draw an item kind; these answers yield none, so the bag gives money
        // instead.
        if (c.a == 1 || c.b == 0) answers = concat(answers, noKind());
        scriptRandomAnswers(answers);
        EXPECT_EQ(use(), 1);
        EXPECT_TRUE(said(c.text));
        // Whatever the outcome, the bag is spent.
        EXPECT_EQ(here().featureState, 0);
        clearScriptedAnswers();
    }
}

TEST_F(AdventurerBody, GoldGrowsWithTheDepthAndIsPickedUp) {
    struct Case {
        int floorIndex;
        bool fractionalLevel;
        int roll;
        int gold;
    };
    // Down to floor index 3 the find is 6 exactly (no draw); on index 10 it
    // is 36 + below(31).
    const Case cases[] = {{0, false, -1, 6}, {3, true, -1, 6}, {10, true, 0, 36}, {10, true, 30, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floorIndex) + " " + std::to_string(c.roll));
        openFloor(c.floorIndex, 10, 10);
        messageLog = MessageLog{};
        setFeature('|', 1);
        player.gold = 0;
        std::vector<int> answers = concat({1, 0}, noKind(c.fractionalLevel));
        // A roll of -1 means that no draw for the amount is expected, so no answer is queued for
        // it.
        if (c.roll >= 0) answers.push_back(c.roll);
        scriptRandomAnswers(answers);
        EXPECT_EQ(use(), 1);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        // The last draw asks for a number below 31, so 0..30 is added to 36: the find on floor
        // index 10 runs from 36 to 66.
        if (c.roll >= 0) { EXPECT_EQ(scriptedDrawRequests().back(), 31); }
        EXPECT_EQ(player.gold, c.gold);
        // The gold goes to the player in the same action and none stays on the cell.
        EXPECT_EQ(here().coins, 0);
        EXPECT_TRUE(said("You carefully open the bag and reveal some money. You pick up " + std::to_string(c.gold) +
                         " coins."));
        clearScriptedAnswers();
    }
}

TEST_F(AdventurerBody, AGreedRingTurnsOneLootInThreeIntoGold) {
    const int potion = kindNamed("potion of healing");
    // Identified, so that the message uses the real name rather than the potion's looks.
    player.identifiedTypes[potion] = 1;
    struct Case {
        int rings;
        int greedRoll;
        bool gold;
    };
    const Case cases[] = {{1, 0, true}, {1, 1, false}, {1, 2, false}, {2, 0, true}, {2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rings) + " rings, roll " + std::to_string(c.greedRoll));
        emptyPack();
        wearGreedRings(c.rings);
        messageLog = MessageLog{};
        setFeature('|', 1);
        here().items.clear();
        player.gold = 0;
        // The draws run in order: 1 and 0 for loot, then the potion, last the ring's draw out of
        // three. Only 0 turns the potion into gold.
        scriptRandomAnswers(concat(concat({1, 0}, potionKind(potion)), {c.greedRoll}));
        EXPECT_EQ(use(), 1);
        // One draw of the ring, however many are worn.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(scriptedDrawRequests().back(), 3);
        EXPECT_EQ(player.gold, c.gold ? 6 : 0);
        EXPECT_EQ(here().items.size(), c.gold ? 0u : 1u);
        EXPECT_TRUE(said(c.gold ? "reveal some money." : "reveal a potion of healing."));
        clearScriptedAnswers();
    }
}

TEST_F(AdventurerBody, TheLootIsNamedByTheStackThatTookIt) {
    const int potion = kindNamed("potion of healing");
    const int sword = kindNamed("crude copper sword");
    player.identifiedTypes[potion] = 1;
    struct Case {
        const char* name;
        std::function<void()> lay;
        std::size_t stacks;
        const char* text;
    };
    const Case cases[] = {
        {"a new stack", [] {}, 1, "reveal a potion of healing."},
        // Joined to an earlier stack, the unit is named, not the sword.
        {"one more to a stack",
         [&] {
             here().items.push_back(ItemData{potion, 0, 0, 3, 1, 0, -1});
             here().items.push_back(ItemData{sword, 10, 0, 1, 0, 0, -1});
         },
         2, "reveal a potion of healing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messageLog = MessageLog{};
        setFeature('|', 1);
        // Loot from the case before would still lie here, so the cell is cleared before the case
        // lays its own items.
        here().items.clear();
        c.lay();
        scriptRandomAnswers(concat({1, 0}, potionKind(potion)));
        EXPECT_EQ(use(), 1);
        // In the second case the found potion joins the potion stack, so there are still two
        // stacks and the last one is the sword. Naming the last stack would give the wrong item.
        EXPECT_EQ(here().items.size(), c.stacks);
        EXPECT_TRUE(said(c.text));
        EXPECT_FALSE(said("sword."));
        clearScriptedAnswers();
    }
    // An unknown potion goes by its looks.
    player.identifiedTypes[potion] = 0;
    messageLog = MessageLog{};
    setFeature('|', 1);
    here().items.clear();
    scriptRandomAnswers(concat({1, 0}, potionKind(potion)));
    use();
    // The looks are read from the item on the cell instead of being written out here. The last
    // character of the text is dropped so that the full stop and blank of the message can follow.
    std::string looks = addIndefiniteArticle(shownItemName(here().items[0]));
    looks.pop_back();
    EXPECT_TRUE(said("reveal " + looks + ". "));
}

TEST_F(AdventurerBody, AFullCellGivesGold) {
    // The cell is filled with another kind of potion, so the found one can neither join a stack
    // nor start a new one, and its place is taken by the usual 6 gold.
    fillCell(22, kindNamed("potion of weakness"));
    scriptRandomAnswers(concat({1, 0}, potionKind(kindNamed("potion of healing"))));
    EXPECT_EQ(use(), 1);
    EXPECT_EQ(here().items.size(), 22u);
    EXPECT_EQ(player.gold, 6);
    EXPECT_TRUE(said("reveal some money."));
}

TEST_F(AdventurerBody, ArrowsAreTakenWhenTheAutomaticPickUpIsOn) {
    for (int automatic : {1, 0}) {
        SCOPED_TRACE(automatic);
        // Arrows taken in the first round would spoil the count of 0 expected in the second.
        emptyPack();
        messageLog = MessageLog{};
        setFeature('|', 1);
        here().items.clear();
        player.autoPickUpAmmo = static_cast<std::uint8_t>(automatic);
        // Arrows: ammunition at level 0, the first kind of the items file.
        scriptRandomAnswers({1, 0, 1, 1, 1, 1, 1, 0, 60, 1, arrowItemType, 7});
        EXPECT_EQ(use(), 1);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_TRUE(said("reveal arrows."));
        // The final draw of 7 makes 12 arrows. With the setting off, they stay on the cell as one
        // stack.
        EXPECT_EQ(player.countArrows(), automatic ? 12 : 0);
        EXPECT_EQ(here().items.size(), automatic ? 0u : 1u);
        clearScriptedAnswers();
    }
}

TEST_F(AdventurerBody, TheBoobyTrapBurnsConfusesAndHurts) {
    struct Case {
        int confuseRoll;
        int turnsRoll;
        int damageRoll;
        int confusion;
        int hitPoints;
    };
    // A first roll other than 0 confuses for 10 turns plus the second roll, so 14 gives 24. A roll
    // of 0 skips the draw for turns, marked by -1. Damage is the last roll plus 1: 5 takes 6
    // points and leaves 94.
    const Case cases[] = {{1, 14, 5, 24, 94}, {2, 0, 0, 10, 99}, {0, -1, 3, 0, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confuseRoll);
        messageLog = MessageLog{};
        setFeature('|', 1);
        player.level = 1;
        player.hitPoints = 100;
        // Confusion and warmth would carry over from the case before, so both are reset.
        player.confusionTurns = 0;
        player.warmth = 5000;
        std::vector<int> answers = {0, 1, c.confuseRoll};
        if (c.turnsRoll >= 0) answers.push_back(c.turnsRoll);
        answers.push_back(c.damageRoll);
        scriptRandomAnswers(answers);
        EXPECT_EQ(use(), 1);
        EXPECT_EQ(scriptedDrawRequests().back(), 6);  // 1..6 at level 1
        EXPECT_EQ(player.warmth, 5025);
        EXPECT_EQ(player.confusionTurns, c.confusion);
        EXPECT_EQ(player.hitPoints, c.hitPoints);
        EXPECT_TRUE(said("You try to open the bag but instead of opening, the bag explodes in front of you! Now the "
                         "bag is gone and your hands are ashen gray."));
        // The message must appear exactly when the player was confused.
        EXPECT_EQ(said("You feel a little confused."), c.confusion > 0);
        clearScriptedAnswers();
    }
}

// Runs as the body of a death test, in a process of its own that has to end by exiting.
void dieOfBoobyTrap() {
    player.hitPoints = 3;
    player.level = 1;
    dungeon[player.floorIndex].at(player.x, player.y).glyph = '|';
    dungeon[player.floorIndex].at(player.x, player.y).featureState = 1;
    memterm::pushKeys(" zzzzlzabcabc          ");
    // Registered before the bag is opened, because the game exits inside that call. The report
    // goes to stderr, which is where the death test looks for its pattern.
    std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
    // Trap, no confusion, then a roll of 5 for 6 damage, twice the 3 hit points left.
    scriptRandomAnswers({0, 1, 0, 5});
    player.useDungeonFeature();
    // Reached only if the player survives; the exit code 0 then fails the test, which expects 1.
    std::exit(0);
}

TEST_F(AdventurerBody, TheBoobyTrapCanKill) {
    ScratchDirectory scratch;
    EXPECT_EXIT(dieOfBoobyTrap(), ::testing::ExitedWithCode(1),
                "post-mortem: He tried to open a booby trapped bag\\.");
}

TEST_F(AdventurerBody, AnAmbushNeedsAFreeFloorCell) {
    const int x = player.x;
    const int y = player.y;
    // Walls all round but the south-west.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if ((dx != 0 || dy != 0) && (dx != -1 || dy != 1)) wall(x + dx, y + dy);
    scriptRandomAnswers({2, 1});
    EXPECT_EQ(use(), 1);
    EXPECT_TRUE(said("The bag was just an empty bait."));
    // The south-west is x - 1, y + 1, as y grows to the south. It is the only cell left open, so
    // the monster must stand there.
    const Monster* m = findMonsterAt(x - 1, y + 1, player.floorIndex);
    ASSERT_NE(m, nullptr);
    clearScriptedAnswers();

    // With that cell taken too the bag is merely empty.
    messageLog = MessageLog{};
    setFeature('|', 1);
    // The same draws as before; only the occupied cell makes the outcome differ.
    scriptRandomAnswers({2, 1});
    EXPECT_EQ(use(), 1);
    EXPECT_EQ(messages(), "Surprisingly the bag is empty! ");
    // Just the first monster is in the list, so the second try added none.
    EXPECT_EQ(monsterList->next, nullptr);
}

TEST_F(AdventurerBody, PickingUpOnAnEmptyBodyOpensItsBag) {
    const int potion = kindNamed("potion of healing");
    scriptRandomAnswers(concat({1, 0}, potionKind(potion)));
    memterm::reset();
    EXPECT_EQ(press("g          "), 1);
    EXPECT_EQ(here().featureState, 0);
    ASSERT_EQ(here().items.size(), 1u);
    // The first press only opens the bag; the potion is left on the cell.
    EXPECT_TRUE(player.carriedItems.empty());
    // Now the loot lies there and the same key picks it up.
    memterm::reset();
    EXPECT_EQ(press("g          "), 1);
    EXPECT_TRUE(here().items.empty());
    ASSERT_EQ(player.carriedItems.size(), 1u);
    EXPECT_EQ(player.carriedItems[0].type, potion);
    // The log is not cleared between the presses, so this covers both: with loot on the cell, the
    // second press picks it up and does not try the spent bag again.
    EXPECT_FALSE(said("It has already been looted."));
}

}  // namespace

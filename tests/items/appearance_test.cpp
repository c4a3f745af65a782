// The shuffles of unidentified appearances and their queries.
#include "items/appearance.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "tests/support/game_fixture.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

// Checks how potion, wand and accessory kinds are tied to rows of their appearance tables, and
// what the queries answer with and without such a tie. A shuffle draws a row for each kind in turn
// and draws again when the row is taken or, for accessories, has the wrong shape. Some tests
// script the random answers to follow single draws, others load the shipped kinds or start whole
// games. The kinds have to be defined before a shuffle, since it binds those it finds in the
// global item table.
class Appearances : public ItemKindsTest {};

// The row a kind is bound to, -1 for none; fails when two rows are.
template <typename Row, int N>
int boundRow(const Row (&table)[N], int kind) {
    int found = -1;
    for (int row = 0; row < N; ++row) {
        if (table[row].itemType != kind) continue;
        // This does not stop the scan: after a double binding the last matching row is answered.
        EXPECT_EQ(found, -1) << "kind " << kind << " has two rows";
        found = row;
    }
    return found;
}

TEST_F(Appearances, ShippedKindsGetDistinctLooksOfTheirShape) {
    loadShippedItemTypes();
    shufflePotionAppearances();
    shuffleWandAppearances();
    shuffleAccessoryAppearances();
    int potions = 0, wands = 0, rings = 0, amulets = 0;
    // Rows already seen, one set for each table: potions, wands, accessories. An insert that
    // reports false means two kinds share a row.
    std::set<int> rows[3];
    for (int t = 0; t < ItemTypeCount; ++t) {
        SCOPED_TRACE(itemTypes[t].name);
        const ItemType& kind = itemTypes[t];
        if (kind.itemClass == ClassPotion) {
            ++potions;
            const int row = boundRow(potionAppearances, t);
            // Must stop the test here, as -1 would be used as an index below.
            ASSERT_GE(row, 0);
            EXPECT_TRUE(rows[0].insert(row).second);
            EXPECT_EQ(potionAppearanceName(t), potionAppearances[row].name);
            EXPECT_EQ(potionAppearanceColour(t), potionAppearances[row].colour);
        } else if (kind.itemClass == ClassWand) {
            ++wands;
            const int row = boundRow(wandAppearances, t);
            ASSERT_GE(row, 0);
            EXPECT_TRUE(rows[1].insert(row).second);
            EXPECT_EQ(wandAppearanceName(t), wandAppearances[row].name);
        } else if (kind.itemClass == ClassAccessory) {
            const int row = boundRow(accessoryAppearances, t);
            ASSERT_GE(row, 0);
            EXPECT_TRUE(rows[2].insert(row).second);
            // Rows 0 to 18 and from 31 on are rings; 19 to 30 are necklaces and amulets.
            const bool ringRow = row <= 18 || row >= 31;
            if (kind.subKind == WearRing) {
                ++rings;
                EXPECT_TRUE(ringRow) << row;
            } else {
                ++amulets;
                EXPECT_FALSE(ringRow) << row;
            }
            EXPECT_EQ(accessoryAppearanceName(t), accessoryAppearances[row].name);
        }
    }
    // The totals keep the loop from passing on an empty table, and must be changed along with the
    // shipped kinds. The 35 accessories use up all 35 rows that are drawn from, so there is no
    // room for another one.
    EXPECT_EQ(potions, 26);
    EXPECT_EQ(wands, 26);
    EXPECT_EQ(rings + amulets, 35);

    // Samples of the tables' fixed contents, which a shuffle must leave alone; it changes only
    // which kind a row belongs to.
    EXPECT_EQ(potionAppearances[11].name, "shimmering potion");
    EXPECT_EQ(potionAppearances[11].colour, 10);
    EXPECT_EQ(wandAppearances[24].name, "stone wand");
    EXPECT_EQ(wandAppearances[24].colour, 8);
    EXPECT_EQ(accessoryAppearances[24].name, "beautiful necklace");
    EXPECT_EQ(accessoryAppearances[24].colour, 10);
    EXPECT_EQ(accessoryAppearances[24].isRing, 0);
}

TEST_F(Appearances, ShufflesDrawAgainForTakenRowsAndWrongShapes) {
    defineKind(5, "potion of a", ClassPotion, 0, 1, 0);
    defineKind(9, "potion of b", ClassPotion, 0, 2, 0);
    defineKind(7, "wand of c", ClassWand, 0, 1, 0);
    itemTypes[12].itemClass = ClassPotion;  // not in use, still bound
    // Kinds are served in rising order. Kind 5 takes row 3; kind 9 draws 3, which is taken, then
    // gets 7; kind 12 draws 7, also taken, then gets 29.
    scriptRandomAnswers({3, 3, 7, 7, 29});
    shufflePotionAppearances();
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{30, 30, 30, 30, 30}));
    EXPECT_EQ(boundRow(potionAppearances, 5), 3);
    EXPECT_EQ(boundRow(potionAppearances, 9), 7);
    EXPECT_EQ(boundRow(potionAppearances, 12), 29);
    // Also empties the list of draw requests, which the accessory check further down relies on.
    clearScriptedAnswers();
    scriptRandomAnswers({29});
    shuffleWandAppearances();
    // Row 29 is held by a potion too, but each table keeps its own bindings.
    EXPECT_EQ(boundRow(wandAppearances, 7), 29);

    defineKind(20, "ring of d", ClassAccessory, WearRing, 1, 0);
    defineKind(21, "amulet of e", ClassAccessory, WearAmulet, 1, 0);
    clearScriptedAnswers();
    // The ring skips an amulet row; the amulet skips the taken ring row and
    // another ring row.
    scriptRandomAnswers({19, 0, 0, 5, 20});
    shuffleAccessoryAppearances();
    // Two draws for the ring and three for the amulet, each out of the whole table: a row of the
    // wrong shape is rejected after the draw, not left out of the range.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{35, 35, 35, 35, 35}));
    EXPECT_EQ(boundRow(accessoryAppearances, 20), 0);
    EXPECT_EQ(boundRow(accessoryAppearances, 21), 20);
    EXPECT_EQ(accessoryAppearanceName(21), "diamond amulet");
}

TEST_F(Appearances, ASecondShuffleStartsAfresh) {
    loadShippedItemTypes();
    rng.seed(99);
    shufflePotionAppearances();
    std::vector<int> first;
    for (const Appearance& row : potionAppearances) first.push_back(row.itemType);
    // With the same seed, only bindings left from the first shuffle could change the result. If
    // they still counted as taken, 26 potions would have to share the 4 free rows of 30 and the
    // drawing could not end.
    rng.seed(99);
    shufflePotionAppearances();
    std::vector<int> second;
    for (const Appearance& row : potionAppearances) second.push_back(row.itemType);
    EXPECT_EQ(first, second);
}

TEST_F(Appearances, QueriesOfUnboundKinds) {
    defineKind(5, "potion of a", ClassPotion, 0, 1, 0);
    defineKind(7, "wand of c", ClassWand, 0, 1, 0);
    // These colours differ from those of the rows drawn below, so each check can tell the kind's
    // own colour from its appearance's.
    itemTypes[5].colour = 12;
    itemTypes[7].colour = 3;
    EXPECT_EQ(potionAppearanceName(5), "Error potion") << "before any shuffle";
    EXPECT_EQ(potionAppearanceColour(5), 12) << "the kind's own colour, not black";
    // One answer for each shuffle: the potion gets row 4 and the wand row 6.
    scriptRandomAnswers({4, 6});
    shufflePotionAppearances();
    shuffleWandAppearances();
    EXPECT_EQ(potionAppearanceName(5), "green potion");
    EXPECT_EQ(potionAppearanceColour(5), 2);
    // Kind 7 is bound among the wands only, so asking the potion table for it gives the fallback
    // name.
    EXPECT_EQ(potionAppearanceName(7), "Error potion");
    EXPECT_EQ(wandAppearanceName(5), "Error wand");
    EXPECT_EQ(accessoryAppearanceName(5), "Error accessory");
    EXPECT_EQ(wandAppearanceColour(5), 12) << "a potion kind has no wand look";
    EXPECT_EQ(wandAppearanceName(7), "black wand");
    EXPECT_EQ(wandAppearanceColour(7), 8);
}

// Every potion, wand, ring and amulet kind of a new game has its look and is
// drawn on the map in its colour; a second new game in the same run ends too.
using NewGameLooks = GameTest;

TEST_F(NewGameLooks, EveryPotionWandRingAndAmuletIsBound) {
    for (std::uint32_t seed : {5u, 6u}) {
        SCOPED_TRACE(seed);
        // Has to come before each new game, so that the second one starts from fresh state instead
        // of what the first one left behind.
        resetGameState();
        memterm::reset();
        startNewGame(seed);
        for (int t = 0; t < ItemTypeCount; ++t) {
            const ItemType& kind = itemTypes[t];
            ItemData item;
            item.type = t;
            if (kind.itemClass == ClassPotion) {
                const int row = boundRow(potionAppearances, t);
                // A missing look ends the whole test, the second seed included, because the row is
                // used as an index next.
                ASSERT_GE(row, 0) << kind.name;
                EXPECT_EQ(shownItemColour(item), potionAppearances[row].colour);
            } else if (kind.itemClass == ClassWand) {
                const int row = boundRow(wandAppearances, t);
                ASSERT_GE(row, 0) << kind.name;
                EXPECT_EQ(shownItemColour(item), wandAppearances[row].colour);
            } else if (kind.itemClass == ClassAccessory) {
                const int row = boundRow(accessoryAppearances, t);
                ASSERT_GE(row, 0) << kind.name;
                EXPECT_EQ(shownItemColour(item), accessoryAppearances[row].colour);
            }
        }
    }
}

}  // namespace

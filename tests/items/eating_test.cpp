// Eating and the use command.
#include "items/eating.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/items/item_list_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"

namespace eating_tests {

using namespace itemlist;

// Checks what a meal does to the player's warmth, frostbite and hit points, the words it brings
// and what becomes of the item. Each test sets the player's state, fills the pack and calls
// useItem on entry 0, which picks the handling by the item's class. Random answers are scripted
// beforehand, since they are drawn during the call. Death ends the whole process, so the fatal
// meal runs apart.
class Eating : public ItemListTest {
protected:
    void SetUp() override {
        ItemListTest::SetUp();
        player.hitPoints = 20;
        player.maxHitPoints = 30;
    }
};

struct MealCase {
    const char* what;
    int type;
    int value;  // the food's warmth
    int warmth;
    int frostbite;
    int demonSlain;
    std::vector<int> draws;
    // Empty stands for the bread's words, built in the loop. The recovery sentence is left out
    // here, as a cured row adds it.
    const char* words;
    int warmthAfter;
    bool eaten;
    bool cured;
};

TEST_F(Eating, Meals) {
    const char* bread = "You start eating the bread. ";
    const char* finish = "You finish eating it. ";
    const char* discard = "You have to stop and discard the rest of it, because the heat is getting way too high. ";
    const std::string recover = "You recover from the frostbite. ";
    // A seed adds its own 200, then 1500 plus the second draw as heat or cold: 10500 + 200 + 2200
    // = 12900, 6000 + 200 - 2000 = 4200. The first draw picks the side, and a 0 turns from cold to
    // warm once the demon is slain. The seed passes both the refusal and the cap at 10000 that
    // hold for bread. The cold seed's own 200 cures nothing, because the meal as a whole cools.
    const std::vector<MealCase> cases = {
        {"bread", Bread, 500, 6000, 0, 0, {}, "You start eating the bread. You finish eating it. ", 6500, true, false},
        {"cut off at boiling", Bread, 3000, 9000, 0, 0, {}, "", 10000, true, false},
        {"exactly boiling is no refusal", Bread, 500, 10000, 1, 0, {}, "", 10000, true, true},
        {"boiling refuses", Bread, 500, 10500, 1, 0, {}, "But you really don't need it! ", 10500, false, false},
        {"warmth cures frostbite", Bread, 500, 6000, 1, 0, {}, "", 6500, true, true},
        {"no warmth, no cure", Bread, 0, 6000, 1, 0, {}, "You start eating the bread. You finish eating it. ", 6000,
         true, false},
        {"a cold meal, no cure", Bread, -300, 6000, 1, 0, {}, "You start eating the bread. You finish eating it. ",
         5700, true, false},
        {"seed while boiling, warm", SpottedSeed, 200, 10500, 0, 0, {1, 700},
         "You start eating the spotted seed. You finish eating it. This time the seed radiates warmth. ", 12900, true,
         false},
        {"seed, cold while the demon lives", SpottedSeed, 200, 6000, 1, 0, {0, 500},
         "You start eating the spotted seed. You finish eating it. This time the seed radiates cold. ", 4200, true,
         false},
        {"seed, warm once he is slain", SpottedSeed, 200, 6000, 1, 1, {0, 0},
         "You start eating the spotted seed. You finish eating it. This time the seed radiates warmth. ", 7700, true,
         true},
        {"seed, cold once he is slain", SpottedSeed, 200, 6000, 0, 1, {3, 1999},
         "You start eating the spotted seed. You finish eating it. This time the seed radiates cold. ", 2701, true,
         false},
        {"firemead", Firemead, 1500, 6000, 0, 0, {3},
         "You start drinking the firemead. This beverage is strong! You feel dizzy. You finish drinking it. ", 7500,
         true, false},
    };
    for (const MealCase& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        messageLog = MessageLog{};
        memterm::reset();
        itemTypes[c.type].secondaryValue = c.value;
        player.warmth = c.warmth;
        player.hitPoints = 20;
        player.maxHitPoints = 30;
        player.confusionTurns = 0;
        player.frostbite = c.frostbite;
        player.frostbiteMaxHpLoss = 6;
        player.frostbiteHpLoss = 2;
        player.demonSlain[4] = static_cast<std::uint8_t>(c.demonSlain);
        // Two units, so that eating one leaves an entry whose quantity can still be read at index
        // 0.
        carry(c.type, 0, -1, 0, 2);
        scriptRandomAnswers(c.draws);
        player.useItem(0);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);

        std::string words = c.words;
        if (words.empty()) words = std::string(bread) + (c.warmth + c.value > 10000 ? discard : finish);
        if (c.cured) words += recover;
        EXPECT_EQ(pendingMessage(), words);
        EXPECT_EQ(player.warmth, c.warmthAfter);
        EXPECT_EQ(player.carriedItems[0].quantity, c.eaten ? 1 : 2);
        EXPECT_EQ(player.frostbite, c.cured ? 0 : c.frostbite);
        // The cure gives back both losses: 30 + 6 = 36 and 20 + 2 = 22.
        EXPECT_EQ(player.maxHitPoints, c.cured ? 36 : 30);
        EXPECT_EQ(player.hitPoints, c.cured ? 22 : 20);
        EXPECT_EQ(player.frostbiteHpLoss, c.cured ? 0 : 2);
        if (c.type == Firemead) {
            EXPECT_EQ(player.confusionTurns, 7);
            EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{6});
        }
        if (c.type == SpottedSeed) {
            // The extra parentheses keep the macro from splitting the list at its comma.
            EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{4, 2000}));
        }
        EXPECT_EQ(memterm::charAt(PlayerX, PlayerY), '@') << "the map view is back";
        clearScriptedAnswers();
    }
}

TEST_F(Eating, FlamerootBurns) {
    player.hitPoints = 50;
    player.maxHitPoints = 100;
    carry(Flameroot);
    player.useItem(0);
    EXPECT_EQ(pendingMessage(),
              "You start eating the flameroot. Eating this feels as if a baby red dragon was scorching your throat and "
              "stomach! You finish eating it. ");
    // The burn goes by the maximum, not by the hit points left, which would cost only 4 of the 50.
    EXPECT_EQ(player.hitPoints, 42) << "trunc(100 x 0.085)";
    EXPECT_EQ(player.warmth, 6800);
}

TEST_F(Eating, AFlamerootCanKill) {
    ScratchDirectory scratch;  // the scores and the post-mortem go there
    // The block runs in a child process. Its 8 hit points are just what the burn takes, so useItem
    // must not return; if it did, exit(0) would miss the expected code 1. The report is written to
    // stderr at exit because the pattern is matched against that stream.
    EXPECT_EXIT(
        {
            player.hitPoints = 8;
            player.maxHitPoints = 100;
            carry(Flameroot);
            // Space after "You die...", a key for the hall of fame, 'z' leaves
            // the inventory, 'z' the equipment, 'z' the message history, then
            // a key for each of the three character pages.
            memterm::pushKeys(" xzzz   ");
            std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
            player.useItem(0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "post-mortem: A flameroot burned his stomach fatally\\.");
}

TEST_F(Eating, TheLastUnitLeavesThePackAndTheSlotsFollow) {
    carry(Bread);
    carry(Plate, 0, -1, 1);
    carry(Sword, 0, -1, 1);
    player.chestArmour = 1;
    player.mainWeapon = 2;
    player.useItem(0);
    // Losing entry 0 moves the plate from 1 to 0 and the sword from 2 to 1, so both slots must
    // drop by one; left alone, mainWeapon would point past the end.
    ASSERT_EQ(player.carriedItems.size(), 2u);
    EXPECT_EQ(player.carriedItems[player.chestArmour].type, Plate);
    EXPECT_EQ(player.carriedItems[player.mainWeapon].type, Sword);
}

TEST_F(Eating, TheUseCommandHandsOverByClass) {
    // The potion is used up with its single unit, while the sword, gem and ring stay in the pack
    // without a word.
    const struct {
        int type;
        std::size_t left;  // pack entries afterwards
        const char* words;
    } cases[] = {{RedPotion, 0u, "You take the purple potion. "},
                 {Sword, 1u, ""},
                 {Gem, 1u, ""},
                 {Ring, 1u, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        player.carriedItems.clear();
        messageLog = MessageLog{};
        carry(c.type);
        player.useItem(0);
        EXPECT_EQ(player.carriedItems.size(), c.left);
        const std::string words = c.words;
        if (words.empty()) {
            EXPECT_EQ(pendingMessage(), "");
        } else {
            // Only the beginning is compared, which leaves open what the potion's effect says
            // after it.
            EXPECT_EQ(pendingMessage().substr(0, words.size()), words);
        }
    }
}

}  // namespace eating_tests

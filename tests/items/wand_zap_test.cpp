// The zap: confusion, charges, the last charge of an empty wand, and the
// kinds that do nothing.
#include "items/wand_zap.h"

#include <gtest/gtest.h>

#include "tests/items/wand_fixture.h"

namespace {

// Checks the order in which a zap settles things: confusion first, then whether a charge is left,
// then the effect. The tests carry a wand, hand zapAt the random answers they want, and compare
// the messages, the charges and the flags with what that path should leave. The pack, the message
// log and the item table are globals, so a test that zaps more than once resets what the next zap
// reads.
class WandZapping : public WandTest {};

TEST_F(WandZapping, AConfusedPlayerFailsTwoTimesInThree) {
    // The confusion check draws out of 3: 1 and 2 both fail, and only 0 lets the zap through.
    for (int draw : {1, 2}) {
        SCOPED_TRACE(draw);
        messageLog = MessageLog{};
        player.carriedItems.clear();
        player.confusionTurns = 4;
        const int index = carryWand(WandSummon);
        zapAt(index, "", {draw});
        // A single request shows that the failed aim ends the zap before anything else draws.
        EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{3});
        EXPECT_EQ(said(), "You try to aim, but you are too confused to do it. ");
        EXPECT_EQ(player.carriedItems[index].durability, 5) << "no charge spent";
        EXPECT_FALSE(known(WandSummon));
        clearScriptedAnswers();
    }
    // The third time the zap goes through.
    messageLog = MessageLog{};
    player.carriedItems.clear();
    const int index = carryWand(WandSummon);
    zapAt(index, "", {0});
    EXPECT_EQ(player.carriedItems[index].durability, 4);
    EXPECT_NE(said().find("You zap the purple wand. The wand summons a monster! "), std::string::npos) << said();
}

TEST_F(WandZapping, ConfusionComesBeforeTheEmptyWand) {
    player.confusionTurns = 2;
    const int index = carryWand(WandSummon, 0);
    // With no charges left, an empty check made first would draw out of 30. The 2 fails the
    // confusion check instead, so the player does not learn that the wand is empty.
    zapAt(index, "", {2});
    EXPECT_EQ(said(), "You try to aim, but you are too confused to do it. ");
    EXPECT_EQ(player.carriedItems[index].knownEmpty, 0);
}

TEST_F(WandZapping, AChargeIsSpentAndTheWandNamed) {
    const int index = carryWand(WandSummon, 1);
    // Walls on all eight cells around (10, 10) leave the summoned monster no room, so the spell
    // fizzles.
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y)
            if (x != 10 || y != 10) wall(x, y);
    zapAt(index);
    EXPECT_EQ(said(), "You zap the purple wand. The spell fizzles. ");
    EXPECT_EQ(player.carriedItems[index].durability, 0) << "the last charge zaps as usual";
    // Spending the last charge does not mark the wand; a failed zap at 0 charges does.
    EXPECT_EQ(player.carriedItems[index].knownEmpty, 0);

    messageLog = MessageLog{};
    player.identifiedTypes[wandRow(WandSummon)] = 1;
    // Charges are put back so that this zap takes the ordinary path and only the name in the
    // message differs.
    player.carriedItems[index].durability = 3;
    zapAt(index);
    EXPECT_EQ(said(), "You zap the wand of summoning. The spell fizzles. ");
}

TEST_F(WandZapping, AnEmptyWandMostlyDoesNothing) {
    const int index = carryWand(WandSummon, 0);
    // An empty wand draws once out of 30; 0 would wrench out a last charge, and 1 does nothing.
    zapAt(index, "", {1});
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{30});
    EXPECT_EQ(said(), "Nothing happens. ");
    EXPECT_EQ(player.carriedItems[index].knownEmpty, 1);
    EXPECT_EQ(player.carriedItems[index].durability, 0);
    EXPECT_FALSE(known(WandSummon));
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@') << "the map is back";
}

TEST_F(WandZapping, TheWrenchedLastChargeTurnsTheWandToDustBeforeItsEffect) {
    // A Random wand between two other items: it goes, the pack closes up
    // and stays in order, and its own kind becomes known.
    const int bread = kindNamed("firemead");
    ASSERT_GE(bread, 0);
    ItemData food;
    food.type = bread;
    food.quantity = 2;
    player.carriedItems.push_back(food);
    const int index = carryWand(WandRandom, 0);
    // The index was taken before this wand joined and the pack was sorted again, so the zap relies
    // on Frost sorting behind Random.
    carryWand(WandFrost, 3);
    ASSERT_EQ(player.carriedItems.size(), 3u);
    // The last charge, then the borrowed kind: 5 is Random again, redrawn;
    // 8 is Summon.
    zapAt(index, "", {0, 5, 8});
    EXPECT_EQ(player.carriedItems.size(), 2u);
    for (const ItemData& item : player.carriedItems) EXPECT_NE(item.type, wandRow(WandRandom));
    EXPECT_NE(said().find("You manage to wrench one last charge before the wand turns into dust. This wand starts "
                          "casting an unknown spell that isn't its own. The wand summons a monster! "),
              std::string::npos)
        << said();
    EXPECT_EQ(said().find("You zap"), std::string::npos);
    EXPECT_TRUE(known(WandRandom));
    EXPECT_FALSE(known(WandSummon)) << "only the zapped wand's own kind is learnt";
    EXPECT_TRUE(isMonsterAt(11, 11, 0));
}

TEST_F(WandZapping, KindNoneAndUnknownKindsEndAfterTheMessage) {
    for (int kind : {0, 27, -3}) {
        SCOPED_TRACE(kind);
        messageLog = MessageLog{};
        player.carriedItems.clear();
        const int row = wandRow(WandSummon);
        const int saved = itemTypes[row].primaryValue;
        // The shared item table is changed here, so the shipped value is put back before the
        // checks.
        itemTypes[row].primaryValue = kind;
        const int index = carryWand(kind);  // found by its new value
        zapAt(index);
        itemTypes[row].primaryValue = saved;
        EXPECT_EQ(said(), "You zap the purple wand. ");
        EXPECT_FALSE(player.identifiedTypes[row]);
        EXPECT_EQ(monsterList, nullptr);
    }
}

}  // namespace

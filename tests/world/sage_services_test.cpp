// The sage's menu and services, and the chat command that finds him.
#include "world/sage_services.h"

#include <gtest/gtest.h>

#include "tests/items/item_list_fixture.h"
#include "world/sage.h"

namespace sage_services_tests {

using namespace itemlist;

// Runs the sage's services against a scripted keyboard and checks gold, items, ailments, log and
// screen afterwards. One sage with a base price of 100 stands next to a rich, healthy player, and
// the services are called with his index 0. Charges are fractions of that base price, and apart
// from the resurrection insurance a sale raises it by a third of the gold paid, rounded down, so
// the order of purchases within a test matters. Keys must be pushed before the call that reads
// them.
class SageServices : public ItemListTest {
protected:
    void SetUp() override {
        ItemListTest::SetUp();
        // The list of sages is global, so it is emptied here and again in TearDown. Exactly one
        // sage must be left, because the services and price() use index 0.
        sages.clear();
        sages.push_back(cSage{PlayerX + 1, PlayerY, 0, 100, 0});
        player.gold = 10000;
        player.deepestFloorIndex = 0;
        // Full hit points and no ailment give the sage nothing to heal, so a test that wants a
        // sale must first create the need.
        player.hitPoints = player.maxHitPoints = 20;
        player.specialPoints = player.maxSpecialPoints = 10;
    }
    void TearDown() override {
        sages.clear();
        ItemListTest::TearDown();
    }
    static int price() { return sages[0].price; }
};

TEST_F(SageServices, TheMenuShowsThePricesAndLeavingTakesATurn) {
    // The menu passes over the unknown x and keeps waiting; z then leaves it. The return value 1
    // is the turn that the visit takes.
    memterm::pushKeys("xz");
    EXPECT_EQ(player.openSageMenu(), 1);
    EXPECT_TRUE(memterm::printed(
        "                \"How may I help you today, traveller?\"               (z = Exit)", 0, 19, LightCyan));
    EXPECT_TRUE(memterm::printed("H(e)aling[50] | (U)ncursing[90] | (I)dentifying[Potions 33/Others 75]", 5, 20,
                                 LightCyan));
    EXPECT_TRUE(memterm::printed(
        "(H)eating/Food[50] | (A)rrows[5=4$] | (S)ell | Prepaid (R)esurrection[500]", 2, 21, LightCyan));
    EXPECT_TRUE(logged("\"Good luck on your quest.\""));
    // With the last demon slain the same menu offers cooling in place of heating and food, at the
    // same 50 gold. The backquote is a second way out and also takes a turn.
    player.demonSlain[4] = 1;
    memterm::pushKeys("`");
    EXPECT_EQ(player.openSageMenu(), 1);
    EXPECT_TRUE(memterm::findText("(H)Cooling[50] | (A)rrows[5=4$]"));
}

TEST_F(SageServices, ResurrectionTakesNoTurnAndItsPriceGrowsWithDepth) {
    player.gold = 0;
    memterm::pushKeys("R");
    EXPECT_EQ(player.openSageMenu(), 0);
    EXPECT_TRUE(memterm::printed(
        "if you die in the depths. Unfortunately you don't have the money to pay that.\"", 0, 20, LightCyan));
    // Pairs of deepest floor index and price. The price is 500 plus 250 for each full seven
    // floors: index 5 gives 6 / 7 = 0 steps and 500, index 34 gives 35 / 7 = 5 steps and 1750.
    const std::pair<int, int> cases[] = {{0, 500},  {5, 500},   {6, 750},   {12, 750},  {13, 1000},
                                         {19, 1000}, {20, 1250}, {27, 1500}, {34, 1750}};
    for (const auto& [deepest, cost] : cases) {
        player.deepestFloorIndex = deepest;
        EXPECT_EQ(resurrectionPrice(player), cost) << deepest;
    }
    player.demonSlain[4] = 1;
    EXPECT_EQ(resurrectionPrice(player), 2000);
}

TEST_F(SageServices, BuyingTheInsurance) {
    player.gold = 600;
    memterm::pushKeys("xy");
    player.buyResurrectionInsurance();
    EXPECT_EQ(player.gold, 100);
    EXPECT_EQ(player.goldPaidToSages, 500);
    EXPECT_EQ(player.resurrectionInsured, 1);
    // Unlike the other services, the insurance leaves the sage's base price as it was.
    EXPECT_EQ(price(), 100);
    // No key is pushed for this second call: an insured player is turned away before any question
    // is asked, and pays nothing.
    player.buyResurrectionInsurance();
    EXPECT_TRUE(logged("\"You have already insured yourself.\""));
    EXPECT_EQ(player.gold, 100);
}

TEST_F(SageServices, PricesAndRaises) {
    struct Case {
        const char* keys;
        int base;
        int gold;
        int raised;
    };
    // Arrows, a potion identified, a ring identified.
    const Case cases[] = {{"A", 100, 4, 101}, {"B", 100, 20, 106}, {"C", 100, 40, 113},
                          {"A", 255, 10, 258}, {"B", 255, 51, 272}, {"C", 255, 102, 289}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Base price, gold and the running total are set back for each row, as the purchase before
        // has changed all three.
        sages[0].price = c.base;
        player.gold = 1000;
        player.goldPaidToSages = 0;
        // The lower case a and b are passed over; the upper case letter chooses the bundle. With a
        // base of 255 the bundles cost 255 / 25 = 10, 255 / 5 = 51 and 255 * 2 / 5 = 102, and the
        // last one raises the base by 102 / 3 = 34 to 289.
        memterm::pushKeys(std::string("ab") + c.keys);
        player.buyArrows(0);
        EXPECT_EQ(1000 - player.gold, c.gold);
        EXPECT_EQ(player.goldPaidToSages, c.gold);
        EXPECT_EQ(price(), c.raised);
    }
    // The arrows of the six purchases share one stack: twice 5 + 25 + 50 makes 160.
    EXPECT_EQ(player.carriedItems[0].quantity, 160);
    EXPECT_TRUE(memterm::findText("(A) Five [10 gold]  |  (B) Twenty five [51 gold]  |  (C) Fifty [102 gold]"));

    player.carriedItems.clear();
    const int potion = carry(RedPotion);
    sages[0].price = 100;
    memterm::pushKeys("y");
    player.buyIdentification(potion, 0);
    // A potion costs a third of the base, 33, and so raises it by 11. What becomes known is the
    // kind, held in identifiedTypes.
    EXPECT_EQ(price(), 111);
    EXPECT_EQ(player.identifiedTypes[RedPotion], 1);
    EXPECT_TRUE(logged("The sage tells you the true identity of purple potion: potion of healing."));

    const int ring = carry(Ring);
    sages[0].price = 100;
    player.gold = 1000;
    memterm::pushKeys("y");
    player.buyIdentification(ring, 0);
    // Other items cost three quarters of the base, 75, which raises it by 25. Here the flag on the
    // carried item itself is checked, not the kind.
    EXPECT_EQ(player.gold, 925);
    EXPECT_EQ(price(), 125);
    EXPECT_EQ(player.carriedItems[ring].identified, 1);
}

TEST_F(SageServices, UncursingKeepsTheItemWorn) {
    const int plate = carry(Plate, BlessCursed, -1, 1);
    player.chestArmour = plate;
    memterm::pushKeys("n");
    // The refusal must charge nothing. The totals at the end show it: 90 gold paid and a base
    // raised once, by 90 / 3 = 30.
    player.buyUncursing(plate, 0);
    EXPECT_TRUE(logged("\"Oh..\""));
    EXPECT_TRUE(memterm::printed("\"Shall I uncurse your plate mail ?\" (y/n)", 0, 19, LightCyan));
    memterm::pushKeys("y");
    player.buyUncursing(plate, 0);
    EXPECT_EQ(player.carriedItems[plate].blessState, BlessNormal);
    EXPECT_EQ(player.chestArmour, plate);
    EXPECT_EQ(price(), 130);
    EXPECT_EQ(player.goldPaidToSages, 90);
}

TEST_F(SageServices, HealingCuresTheAilmentsButNotTheStupor) {
    // Missing special points alone are no reason to heal, so the sage declines and takes no gold.
    // The paid healing below does refill them.
    player.specialPoints = 1;
    player.buyHealing(0);
    EXPECT_TRUE(logged("\"You are already healthy enough.\""));
    EXPECT_EQ(player.gold, 10000);

    player.poisonTurns = 5;
    player.confusionTurns = 4;
    player.frostbite = 3;
    player.frostbiteMaxHpLoss = 4;
    player.frostbiteHpLoss = 2;
    player.hitPoints = 3;
    player.buyHealing(0);
    EXPECT_EQ(player.poisonTurns, 0);
    EXPECT_EQ(player.confusionTurns, 4);
    EXPECT_EQ(player.frostbite, 0);
    // Curing the frostbite gives back the 4 maximum hit points it had taken, so 20 becomes 24, and
    // the hit points are filled up to the new maximum.
    EXPECT_EQ(player.maxHitPoints, 24);
    EXPECT_EQ(player.hitPoints, 24);
    EXPECT_EQ(player.specialPoints, 10);
    EXPECT_EQ(player.gold, 9950);
    EXPECT_EQ(price(), 116);

    // The base is 116 by now, so healing costs 58. With 10 gold it is refused and the poison
    // stays.
    player.gold = 10;
    player.poisonTurns = 5;
    player.buyHealing(0);
    EXPECT_TRUE(logged("You don't have enough gold."));
    EXPECT_EQ(player.poisonTurns, 5);
}

// One ailment at a time on a player at full hit points: the ones the sage's
// potion mends are a need, paid for and taken away; confusion and an
// immobilisation are none, and stay.
TEST_F(SageServices, EachAilmentAloneIsANeedOrNotByWhatThePotionMends) {
    struct Case {
        const char* ailment;
        // A pointer to the player's counter lets one loop body set, read and clear a different
        // ailment for each row.
        std::int32_t Player::*turns;
        bool mended;
    };
    const Case cases[] = {
        {"poison", &Player::poisonTurns, true},         {"bleeding", &Player::bleedingTurns, true},
        {"sickness", &Player::sicknessTurns, true},     {"fever", &Player::feverTurns, true},
        {"clumsiness", &Player::clumsinessTurns, true}, {"horror", &Player::horrorTurns, true},
        {"slowness", &Player::slownessTurns, true},     {"frostbite", &Player::frostbite, true},
        {"confusion", &Player::confusionTurns, false},  {"immobilisation", &Player::immobilisedTurns, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ailment);
        // An emptied log keeps a refusal from an earlier row from being taken for one of this row.
        messageLog = MessageLog{};
        player.gold = 10000;
        player.*c.turns = 6;
        // The cost must be read before the purchase, because each cure raises the base: 100 costs
        // 50, then 116 costs 58, then 135 costs 67.
        const int cost = price() / 2;
        player.buyHealing(0);
        EXPECT_EQ(logged("\"You are already healthy enough.\""), !c.mended);
        EXPECT_EQ(player.*c.turns, c.mended ? 0 : 6);
        EXPECT_EQ(player.gold, c.mended ? 10000 - cost : 10000);
        // The ailments that are not mended still stand at 6 here and would go with the player into
        // the next row.
        player.*c.turns = 0;
        EXPECT_EQ(player.hitPoints, player.maxHitPoints);
    }
}

TEST_F(SageServices, HeatingAndFiremead) {
    // One above the limit: at 9001 heating is refused, at 9000 it is sold. The lower case h and f
    // are passed over until the upper case H.
    player.warmth = 9001;
    memterm::pushKeys("hfH");
    player.buyHeatingOrFood(0);
    messageLog.flush(true);
    EXPECT_TRUE(logged("\"You are already warm enough.\"."));
    EXPECT_EQ(player.gold, 10000);
    EXPECT_TRUE(memterm::printed("\"The cost of either (H)eating or (F)ood is 50 gold. How about it?\"", 0, 19,
                                 LightCyan));
    player.warmth = 9000;
    memterm::pushKeys("H");
    player.buyHeatingOrFood(0);
    messageLog.flush(true);
    EXPECT_EQ(player.gold, 9950);
    EXPECT_EQ(price(), 116);

    memterm::pushKeys("F");
    player.buyHeatingOrFood(0);
    messageLog.flush(true);
    ASSERT_EQ(player.carriedItems.size(), 1u);
    EXPECT_EQ(player.carriedItems[0].type, Firemead);
    memterm::pushKeys("F");
    player.buyHeatingOrFood(0);
    messageLog.flush(true);
    // The second firemead joins the first one's stack instead of taking a new place in the pack.
    EXPECT_EQ(player.carriedItems[0].quantity, 2);

    // Without a firemead kind nothing is sold and nothing charged.
    itemTypes[Firemead].name[0] = 'x';
    // Gold and base price have moved with the earlier purchases, so the values just before the
    // failed sale are the ones to compare with.
    const int gold = player.gold;
    const int base = price();
    memterm::pushKeys("F");
    player.buyHeatingOrFood(0);
    messageLog.flush(true);
    EXPECT_TRUE(logged("\"I have no firemead left.\""));
    EXPECT_EQ(player.gold, gold);
    EXPECT_EQ(price(), base);
}

TEST_F(SageServices, CoolingAfterTheLastDemon) {
    player.demonSlain[4] = 1;
    // The limit for cooling is 1000: at 999 the player counts as cold enough, at 1000 he is
    // served. No key is pushed, since there is no choice between heating and food left to make.
    player.warmth = 999;
    player.buyHeatingOrFood(0);
    messageLog.flush(true);
    EXPECT_TRUE(logged("\"You are already cold enough.\"."));
    player.warmth = 1000;
    player.buyHeatingOrFood(0);
    messageLog.flush(true);
    EXPECT_EQ(player.gold, 9950);
}

TEST_F(SageServices, ChatFindsTheSmithBeforeTheSage) {
    // The sage stands above the player and the smith's '@' below left. Read row by row, the sage's
    // cell would come first, yet the smith has to answer.
    sages[0] = cSage{PlayerX, PlayerY - 1, 0, 100, 0};
    dungeon[0].at(PlayerX - 1, PlayerY + 1).glyph = '@';
    memterm::pushKeys("z");
    EXPECT_EQ(player.chatWithAdjacentNpc(), 1);
    EXPECT_TRUE(logged("\"Come back soon!\""));
    dungeon[0].at(PlayerX - 1, PlayerY + 1).glyph = '.';
    memterm::pushKeys("rn");
    EXPECT_EQ(player.chatWithAdjacentNpc(), 0);  // the insurance keeps the turn
    sages.clear();
    // With nobody near, the chat must not draw anything. An unchanged number of prints shows that
    // no menu was opened.
    const std::size_t prints = memterm::printLog().size();
    EXPECT_EQ(player.chatWithAdjacentNpc(), 0);
    EXPECT_EQ(memterm::printLog().size(), prints);
}

}  // namespace sage_services_tests

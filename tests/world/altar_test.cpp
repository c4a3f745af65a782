// The Goddess: praying, and sacrificing gold and items at her altars.
#include "world/altar.h"

#include <gtest/gtest.h>

#include "core/screen_copy.h"
#include "dungeon/floor_kinds.h"
#include "monsters/named_demons.h"
#include "tests/items/item_list_fixture.h"
#include "tests/world/feature_fixture.h"

namespace altar_tests {

// ---- praying ----

class Prayer : public FeatureTest {
protected:
    // A piety of 220 is exactly one prayer's worth on this floor: 219 is refused and 220 is spent
    // down to 0. The tests that check for 0 afterwards depend on this starting value.
    void SetUp() override {
        FeatureTest::SetUp();
        emptyPack();
        player.piety = 220;
        player.prayersMade = 0;
    }
    // A cursed sword in the main hand.
    static int wearCursedSword() {
        // The index that carry returns serves both as the position in carriedItems and as the
        // value of mainWeapon, so the sword counts as worn without going through an equip command.
        const int index = carry(kindNamed("crude copper sword"));
        player.carriedItems[index].blessState = -1;
        player.mainWeapon = index;
        return index;
    }
    // The terminal is reset first so that keys and text from an earlier prayer can't satisfy the
    // checks on this one. The 'p' then goes through the command dispatcher with the answers queued
    // behind it. The result is the time taken: 0 for a refused or declined prayer, 1 for a
    // completed one.
    int pray(const std::string& answers) {
        memterm::reset();
        return press("p" + answers);
    }
};

TEST_F(Prayer, TooLittlePietyIsRefusedWithoutTime) {
    for (bool onAltar : {false, true}) {
        SCOPED_TRACE(onAltar ? "on an altar" : "elsewhere");
        // The same refusal is expected in both rounds, so the log must be emptied or the second
        // round could pass on the first one's text.
        messageLog = MessageLog{};
        setFeature(onAltar ? '_' : '.', 0);
        player.piety = 219;
        EXPECT_EQ(pray(""), 0);
        EXPECT_TRUE(said("You can't sense the Goddess' presence. You need to sacrifice more to reach Her."));
        // The hint about 'u' has to appear on an altar and be absent elsewhere, hence the
        // comparison with the loop flag instead of a plain true.
        EXPECT_EQ(said("(To sacrifice at this altar, press 'u'.)"), onAltar);
        // Flushed to the screen at once.
        EXPECT_EQ(messages(), "");
        EXPECT_EQ(player.piety, 219);
    }
}

TEST_F(Prayer, OnlyAnUpperCaseYPrays) {
    for (bool onAltar : {false, true}) {
        SCOPED_TRACE(onAltar ? "on an altar" : "elsewhere");
        messageLog = MessageLog{};
        setFeature(onAltar ? '_' : '.', 0);
        // Neither the lower-case 'y' nor the 'x' answers the question; 'n' does. If 'y' had been
        // taken as an answer, the keys after it would still be waiting and the pending count on
        // the next line would not be 0.
        EXPECT_EQ(pray("yxn"), 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(memterm::printed("You sense the Goddess' presence. Do you really want to pray? (Y/n)", 0, 19,
                                     LightCyan));
        EXPECT_EQ(said("(To sacrifice at this altar, press 'u'.)"), onAltar);
        EXPECT_EQ(player.piety, 220);
        EXPECT_EQ(player.prayersMade, 0);
    }
    // Piety is still 220 because both rounds above were declined. Nothing worn is cursed, so 'Y'
    // leads straight to the heal and the heal-or-uncursing question must not show up.
    player.hitPoints = 10;
    EXPECT_EQ(pray("yY"), 1);
    EXPECT_EQ(player.piety, 0);
    EXPECT_EQ(player.prayersMade, 1);
    EXPECT_EQ(player.hitPoints, player.maxHitPoints);
    EXPECT_FALSE(memterm::findText("(H)eal"));
}

TEST_F(Prayer, ACursedWearerChoosesHealOrUncursing) {
    const int sword = wearCursedSword();
    player.hitPoints = 10;
    // 'Y' accepts the prayer, 'h', 'u' and '?' are passed over at the second question, and only
    // the capital 'U' picks the uncursing.
    EXPECT_EQ(pray("Yhu?U"), 1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_TRUE(memterm::printed("You can focus your mind on your physical well-being or your equipment.", 0, 19,
                                 LightCyan));
    EXPECT_TRUE(memterm::printed("Do you want a full (H)eal or full (U)ncursing of what you're wearing?", 0, 20,
                                 LightCyan));
    // The two blessings exclude each other: the curse goes from -1 to 0 while the hit points stay
    // at the 10 set above.
    EXPECT_EQ(player.carriedItems[sword].blessState, 0);
    EXPECT_EQ(player.hitPoints, 10);
    EXPECT_EQ(player.prayersMade, 1);
    EXPECT_TRUE(said("A warm and thin ice layer covers you. After a second of immobilized standing the layer is "
                     "shattered. Your equipment feels lighter."));

    // The first prayer used up both the curse and the piety. Without a fresh curse the second
    // question would not be asked, and without 220 piety the prayer would be refused.
    player.carriedItems[sword].blessState = -1;
    player.piety = 220;
    EXPECT_EQ(pray("YH"), 1);
    EXPECT_EQ(player.carriedItems[sword].blessState, -1);
    EXPECT_EQ(player.hitPoints, player.maxHitPoints);
    EXPECT_EQ(player.prayersMade, 2);
}

// A leave key (Escape, 'z' and the others every menu and prompt takes) at
// the heal-or-uncursing question walks away from the prayer as a no to it
// does: no time, no piety, no prayer counted, nothing healed or uncursed,
// the same words and the same screen.
TEST_F(Prayer, ALeaveKeyAtTheHealOrUncursingWalksAwayAsANoDoes) {
    const int sword = wearCursedSword();
    // What a walk-away leaves behind for the player to notice. Two of these are compared field by
    // field, so a difference in wording or in leftover screen text fails the test.
    struct Outcome {
        int result;
        std::string said;
        std::string screen;
    };
    // Runs one prayer from the same starting log and hit points each time, so that two outcomes
    // differ only through the answers given. It also checks that the last key was really consumed.
    const auto walkAway = [&](const std::string& answers) {
        messageLog = MessageLog{};
        player.hitPoints = 10;
        const int result = pray(answers);
        EXPECT_EQ(memterm::pendingKeys(), 0u) << answers;
        return Outcome{result, transcript(), memterm::screenText()};
    };
    for (const char leave : LeaveKeys) {
        for (bool onAltar : {false, true}) {
            // Escape has no printable form, so the trace spells it out.
            SCOPED_TRACE(std::string("leave key ") + (leave == '\033' ? "Escape" : std::string(1, leave)) +
                         (onAltar ? " on an altar" : " elsewhere"));
            setFeature(onAltar ? '_' : '.', 0);
            // Declining at the first question is the yardstick; it is taken again for each key and
            // place because the altar hint changes the text.
            const Outcome declined = walkAway("n");
            // Lower-case answers and other keys leave the question waiting.
            const Outcome left = walkAway(std::string("Yhux") + leave);
            // This looks for text that was printed at some point, while findText below looks at
            // what is still on the screen. Together they show that the question was asked and then
            // wiped.
            EXPECT_TRUE(memterm::printed("Do you want a full (H)eal or full (U)ncursing of what you're wearing?", 0,
                                         20, LightCyan));
            EXPECT_EQ(left.result, 0);
            EXPECT_EQ(left.said, declined.said);
            EXPECT_EQ(said("(To sacrifice at this altar, press 'u'.)"), onAltar);
            EXPECT_EQ(left.screen, declined.screen);
            EXPECT_FALSE(memterm::findText("focus your mind"));
            EXPECT_FALSE(memterm::findText("(H)eal"));
            // Piety must be untouched not only as a result but also for the loop itself: the next
            // round prays again without refilling it.
            EXPECT_EQ(player.piety, 220);
            EXPECT_EQ(player.prayersMade, 0);
            EXPECT_EQ(player.hitPoints, 10);
            EXPECT_EQ(player.carriedItems[sword].blessState, -1);
        }
    }
}

TEST_F(Prayer, TheHealMendsPointsAndAilments) {
    player.hitPoints = 5;
    player.specialPoints = 0;
    // The ailments are reached through member pointers so that one loop can start them all at 7
    // turns. An ailment added to the heal belongs both here and in the list of values checked
    // below.
    for (std::int32_t Player::*ailment :
         {&Player::poisonTurns, &Player::bleedingTurns, &Player::confusionTurns, &Player::sicknessTurns,
          &Player::feverTurns, &Player::clumsinessTurns, &Player::horrorTurns, &Player::slownessTurns,
          &Player::immobilisedTurns})
        player.*ailment = 7;
    EXPECT_EQ(pray("Y"), 1);
    EXPECT_TRUE(said("A breeze carries snow-flakes which melt on you. You feel better."));
    EXPECT_EQ(player.hitPoints, player.maxHitPoints);
    EXPECT_EQ(player.specialPoints, player.maxSpecialPoints);
    for (int turns : {player.poisonTurns, player.bleedingTurns, player.confusionTurns, player.sicknessTurns,
                      player.feverTurns, player.clumsinessTurns, player.horrorTurns, player.slownessTurns,
                      player.immobilisedTurns})
        EXPECT_EQ(turns, 0);
}

// The heal fills the hit points to the old maximum of 80, and the 9 points lost to frostbite come
// on top, giving 89. The maximum regains its 20 and becomes 100. Giving back the maximum before
// healing would end at 100 of 100 instead.
TEST_F(Prayer, AFrostbittenPlayerEndsBelowHisNewMaximum) {
    player.maxHitPoints = 80;
    player.hitPoints = 50;
    player.frostbite = 300;
    player.frostbiteMaxHpLoss = 20;
    player.frostbiteHpLoss = 9;
    EXPECT_EQ(pray("Y"), 1);
    EXPECT_EQ(player.frostbite, 0);
    EXPECT_EQ(player.maxHitPoints, 100);
    EXPECT_EQ(player.hitPoints, 89);
    EXPECT_EQ(player.frostbiteMaxHpLoss, 0);
    EXPECT_EQ(player.frostbiteHpLoss, 0);
}

TEST_F(Prayer, TheHealSetsTheWarmthByFloorKindAndTheLastDemon) {
    // One starting warmth and the warmth expected after the heal. On an ordinary floor 5000 is
    // raised to 9000, 9500 is left alone and 11000 is lowered to 8000. Once the last demon is
    // slain, 500 stays as it is on an ordinary floor but becomes 8000 between cold walls.
    struct Case {
        const char* name;
        bool lastDemonSlain;
        int kind;
        int before;
        int after;
    };
    const Case cases[] = {
        {"cold", false, KindOrdinary, 5000, 9000},
        {"warm enough", false, KindOrdinary, 9500, 9500},
        {"too hot", false, KindOrdinary, 11000, 8000},
        {"tropical", false, KindTropical, 5000, 2001},
        {"afterwards, warm", true, KindOrdinary, 5000, 1000},
        {"afterwards, freezing", true, KindOrdinary, -100, 1000},
        {"afterwards, cool", true, KindOrdinary, 500, 500},
        {"afterwards, cold walls", true, KindColdWalls, 500, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messageLog = MessageLog{};
        player.demonSlain[Uramesiel] = c.lastDemonSlain;
        // 1320 tells the two costs apart: an ordinary prayer takes 220 and leaves 1100, while a
        // prayer after the last demon leaves nothing.
        player.piety = 1320;
        dungeon[player.floorIndex].kind = c.kind;
        player.warmth = c.before;
        EXPECT_EQ(pray("Y"), 1);
        EXPECT_EQ(player.warmth, c.after);
        EXPECT_EQ(player.piety, c.lastDemonSlain ? 0 : 1100);
    }
}

// ---- sacrificing ----

using namespace itemlist;

class Sacrifice : public ItemListTest {
protected:
    // Piety and gold start at 0 so that the piety after an offering equals what was given. The
    // fixed prices make the sums easy to follow: a gem adds 100 and a sword 30.
    void SetUp() override {
        ItemListTest::SetUp();
        here().glyph = '_';
        player.piety = 0;
        player.gold = 0;
        itemTypes[Gem].price = 100;
        itemTypes[Sword].price = 30;
    }
    // Everything the log said, across the wrapping of its lines.
    static std::string transcript() {
        // The history holds its newest line at index 0, so the loop runs from the far end to read
        // in order, and the pending text comes last. Trailing blanks are cut and one is put back,
        // which lets a sentence wrapped over two lines be found as a whole.
        std::string all;
        for (int i = MessageHistorySize - 1; i >= 0; --i) {
            std::string line = stripColourCodes(messageLog.history[i]);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (!line.empty()) all += line + " ";
        }
        return all + pendingMessage();
    }
};

TEST_F(Sacrifice, GoldBringsPietyAndTheGoddessAnswersByBand) {
    // The percentage is piety times 100 over the cost, rounded down: 500 of 440 is 113, and 439 of
    // 220 is 199. The feeling doesn't follow the percentage alone, since 159% at index 6 brings
    // the light touch while 199% at index 0 brings only the weaker "almost". Twice the cost brings
    // the firm touch on both floors, and 68% brings no feeling at all.
    struct Case {
        int floorIndex;  // the cost is 220 on the first floors, 440 from index 6
        int gold;
        const char* feeling;
        int percent;
    };
    const Case cases[] = {
        {6, 500, "You can almost feel Her touching your shoulder.", 113},
        {6, 700, "You feel a light divine touch on your shoulder.", 159},
        {6, 880, "You feel a firm godly touch on your shoulder.", 200},
        {6, 300, nullptr, 68},
        {0, 439, "You can almost feel Her touching your shoulder.", 199},
        {0, 440, "You feel a firm godly touch on your shoulder.", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floorIndex) + ": " + std::to_string(c.gold));
        messageLog = MessageLog{};
        // The deepest floor is moved along with the current one, so the player is never on a floor
        // deeper than the deepest he has reached.
        player.floorIndex = c.floorIndex;
        player.deepestFloorIndex = c.floorIndex;
        player.piety = 0;
        player.gold = c.gold;
        // 'x' is no choice in the gold menu and is skipped; 'j' is the tenth and last fraction.
        memterm::pushKeys("xj");  // all of it
        // -2 stands for money where an item index would otherwise go; chooseSacrifice returns the
        // same value when gold is offered.
        EXPECT_EQ(player.sacrificeAtAltar(-2), 0);
        EXPECT_TRUE(memterm::printed("How much would you like to sacrifice? (z = exit)", 0, 19, LightCyan));
        EXPECT_EQ(player.piety, c.gold);
        EXPECT_EQ(player.gold, 0);
        const std::string text = transcript();
        EXPECT_NE(text.find("You place the money at the altar and pray. The money freezes completely and shatters "
                            "into pieces! You feel that the Goddess accepts your gift. " +
                            std::string(c.feeling ? c.feeling + std::string(" ") : "") + "(Piety " +
                            std::to_string(c.percent) + "%)"),
                  std::string::npos)
            << text;
    }
    player.floorIndex = player.deepestFloorIndex = 0;
}

TEST_F(Sacrifice, ZeroGoldOrLeavingGivesNothing) {
    player.gold = 5;
    // A tenth of 5 rounds down to 0, which is refused with a message instead of being taken as an
    // empty gift.
    memterm::pushKeys("a");  // a tenth of 5
    EXPECT_EQ(player.sacrificeAtAltar(-2), 0);
    EXPECT_TRUE(logged("Zero gold isn't enough."));
    for (int key : {int{'z'}, int{'Z'}, 27, int{'`'}}) {
        memterm::pushKey(key);
        EXPECT_EQ(player.sacrificeAtAltar(-2), 0);
    }
    EXPECT_EQ(player.gold, 5);
    EXPECT_EQ(player.piety, 0);
}

TEST_F(Sacrifice, AStackIsOfferedOneAllOrNone) {
    carry(Gem, 0, -1, 1, 3);
    // 'x' is ignored and 'n' keeps the whole stack.
    memterm::pushKeys("xn");
    EXPECT_EQ(player.sacrificeAtAltar(0), 0);
    EXPECT_TRUE(memterm::printed("Sacrifice (O)ne, (A)ll or (N)one of your items?", 0, 19, LightCyan));
    EXPECT_EQ(player.carriedItems[0].quantity, 3);
    EXPECT_EQ(player.piety, 0);

    messageLog = MessageLog{};
    memterm::pushKeys("o");
    player.sacrificeAtAltar(0);
    // One gem of the three is given for its price of 100.
    EXPECT_EQ(player.carriedItems[0].quantity, 2);
    EXPECT_EQ(player.piety, 100);
    EXPECT_TRUE(logged("You place the item at the altar and pray."));

    messageLog = MessageLog{};
    // The remaining two gems add 200 to the 100 already there, making 300, and the message
    // switches to the plural.
    memterm::pushKeys("A");
    player.sacrificeAtAltar(0);
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_EQ(player.piety, 300);
    EXPECT_TRUE(logged("You place the items at the altar and pray."));

    // One item goes without a question.
    messageLog = MessageLog{};
    // No key is queued here, so this call relies on a single item being taken without asking. Its
    // price of 30 brings the piety to 330.
    carry(Sword, 0, -1, 1);
    player.sacrificeAtAltar(0);
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_EQ(player.piety, 330);
}

TEST_F(Sacrifice, ThePickerRefusesWornItemsAndAmmunition) {
    const int sword = carry(Sword, 0, -1, 1);
    player.mainWeapon = sword;
    carry(Arrow, 0, -1, 1, 10);
    carry(Gem, 0, -1, 1);
    // 's' on the worn sword and 'S' on the arrows are both refused, and each refusal waits for the
    // space that follows it. The two '2' keys move down until the last 's' reaches the gem at
    // index 2.
    memterm::pushKeys("s 2S 2s");
    EXPECT_EQ(player.chooseSacrifice(), 2);
    EXPECT_TRUE(memterm::printed("   8 = up     page down = next page     s = sacrifice     S = quick sacrifice", 0,
                                 0, Cyan));
    EXPECT_TRUE(memterm::printed("   2 = down   page up = previous page   m = offer money   z = exit", 0, 1, Cyan));
    EXPECT_TRUE(memterm::printed("You can't sacrifice equipped items! (Press space)", 15, 24, LightCyan));
    EXPECT_TRUE(memterm::printed("The Goddess doesn't accept such worthless items! (Press space)", 8, 24, LightCyan));
    // Choosing with 's' only returns the index. The offering itself is made by sacrificeAtAltar,
    // so piety and pack are still unchanged here.
    EXPECT_EQ(player.piety, 0);
    EXPECT_EQ(player.carriedItems.size(), 3u);
}

TEST_F(Sacrifice, ThePickerOffersMoneyWhenThereIsAny) {
    // Nothing at all.
    EXPECT_EQ(player.chooseSacrifice(), -1);
    EXPECT_TRUE(logged("Your inventory is empty!"));
    // Only gold: no list.
    player.gold = 10;
    // No key is queued: with gold and an empty pack the answer comes back without a list to steer.
    EXPECT_EQ(player.chooseSacrifice(), -2);
    // With a pack, 'm' needs gold.
    carry(Gem, 0, -1, 1);
    player.gold = 0;
    // Without gold 'm' is ignored and the list stays open, so 'z' is what ends it. The pending
    // count shows that both keys were read.
    memterm::pushKeys("mz");
    EXPECT_EQ(player.chooseSacrifice(), -1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    player.gold = 10;
    memterm::pushKeys("m");
    EXPECT_EQ(player.chooseSacrifice(), -2);
}

TEST_F(Sacrifice, AQuickSacrificeKeepsTheListOpen) {
    carry(Gem, 0, -1, 1, 2);
    carry(Sword, 0, -1, 1);
    // 'S' sacrifices one gem of the two on the spot and returns to the list, which is why a 'z' is
    // still needed to get out.
    memterm::pushKeys("S");
    memterm::pushKeys("z");
    EXPECT_EQ(player.chooseSacrifice(), -1);
    EXPECT_EQ(player.piety, 100);
    EXPECT_EQ(player.carriedItems[0].quantity, 1);
    // 100 piety against a cost of 220 is 45% after rounding down. The text is centred on the 80
    // columns of the bottom row.
    const std::string text = "You sacrifice it. Your piety is at 45%.";
    EXPECT_TRUE(memterm::printed(text, (80 - static_cast<int>(text.size())) / 2, 24, LightCyan));

    // Up to the firm touch, with Enter.
    memterm::pushKeys("\nz");
    // The second gem raises 400 to 500, which is 227% of 220 and past twice the cost, so the firm
    // touch replaces the plain percentage.
    player.piety = 400;
    player.chooseSacrifice();
    const std::string firm = "You sacrifice it. You feel a firm godly touch on your shoulder. (Piety 227%)";
    EXPECT_TRUE(memterm::printed(firm, (80 - static_cast<int>(firm.size())) / 2, 24, LightCyan));

    // The last item closes the list and leaves the text in the log.
    memterm::pushKeys("S");
    EXPECT_EQ(player.chooseSacrifice(), -1);
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_NE(transcript().find("You sacrifice it. You feel a firm godly touch on your shoulder. (Piety 240%)"),
              std::string::npos);
}

TEST_F(Sacrifice, AQuickSacrificeTextWiderThanTheScreenStartsAtItsEdge) {
    carry(Gem, 0, -1, 1, 2);
    // The gem brings the piety to 1999999100. Multiplied by 100 that no longer fits in 32 bits, so
    // the expected 909090500% also demands a wider calculation.
    player.piety = 1999999000;
    memterm::pushKeys("Sz");
    player.chooseSacrifice();
    const std::string text = "You sacrifice it. You feel a firm godly touch on your shoulder. (Piety 909090500%)";
    // The text has 82 characters, so plain centring would start it at column -1. It must start at
    // column 0 and lose its last two characters.
    ASSERT_GT(text.size(), 80u);
    EXPECT_TRUE(memterm::printed(text.substr(0, 80), 0, 24, LightCyan));
}

TEST_F(Sacrifice, UsingTheAltarAlwaysTakesATurn) {
    carry(Gem, 0, -1, 1);
    memterm::pushKeys("z");
    // Leaving the list still costs a turn here, although sacrificeAtAltar itself returns 0. The
    // turn belongs to using the altar, not to giving something.
    EXPECT_EQ(player.useDungeonFeature(), 1);
    // With a single gem, choosing it and offering it take just this one key.
    memterm::pushKeys("s");
    EXPECT_EQ(player.useDungeonFeature(), 1);
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_EQ(player.piety, 100);
}

}  // namespace altar_tests

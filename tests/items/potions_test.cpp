// Drinking potions: the report, the pack, every effect with its closing
// screen step, and the random potion.
#include "items/potions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/items/potion_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"

namespace {

class Drinking : public PotionTest {};

TEST_F(Drinking, TheFirstDrinkShowsTheLookTheNextTheName) {
    const int type = potionKind(PotionStrength);
    carry(type, 2);
    player.drinkPotion(0);
    EXPECT_EQ(messages().find("You take the " + potionAppearanceName(type) + ". "), 0u);
    EXPECT_EQ(player.identifiedTypes[type], 1);
    ASSERT_EQ(player.carriedItems.size(), 1u);
    EXPECT_EQ(player.carriedItems[0].quantity, 1);

    messageLog = MessageLog{};
    player.drinkPotion(0);
    EXPECT_EQ(messages().find(taken(PotionStrength)), 0u);
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_EQ(player.strengthBoost, 40);
}

TEST_F(Drinking, TheLastPotionLeavesThePackAndTheSlotsFollow) {
    const int sword = kindNamed("crude copper sword");
    const int ring = kindNamed("ring of confusion");
    const int potion = potionKind(PotionMud);
    for (int quantity : {1, 3}) {
        SCOPED_TRACE(quantity);
        player.carriedItems.clear();
        messageLog = MessageLog{};
        carry(sword, 1, 30);
        carry(ring);
        const int index = carry(potion, quantity);
        player.mainWeapon = indexOf(sword);
        player.rightRing = indexOf(ring);
        const std::vector<int> before = {player.carriedItems[0].type, player.carriedItems[1].type,
                                         player.carriedItems[2].type};
        player.drinkPotion(index);
        if (quantity == 1) {
            ASSERT_EQ(player.carriedItems.size(), 2u);
        } else {
            ASSERT_EQ(player.carriedItems.size(), 3u);
            EXPECT_EQ(player.carriedItems[index].quantity, 2);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(player.carriedItems[i].type, before[i]) << "the order stays";
        }
        EXPECT_EQ(player.carriedItems[player.mainWeapon].type, sword);
        EXPECT_EQ(player.carriedItems[player.rightRing].type, ring);
    }
}

TEST_F(Drinking, AKindOutsideTheSetIsUsedUpSilently) {
    const int type = potionKind(PotionMud);
    for (int effect : {static_cast<int>(PotionNone), 27, -4}) {
        SCOPED_TRACE(effect);
        messageLog = MessageLog{};
        memterm::reset();
        itemTypes[type].primaryValue = effect;
        player.identifiedTypes[type] = 1;
        player.drinkPotion(carry(type));
        EXPECT_EQ(messages(), std::string("You take the ") + itemTypes[type].name + ". ");
        EXPECT_TRUE(player.carriedItems.empty());
        EXPECT_EQ(mapDrawings(), 0) << "no redraw";
    }
    itemTypes[type].primaryValue = PotionMud;
}

// One row per effect that ends in the redraw: the texts after the report,
// the draws it asks for, and what it changed.
struct EffectCase {
    const char* what;
    int effect;
    std::function<void()> setUp;
    std::vector<int> draws;
    std::vector<int> requests;
    const char* words;
    std::function<void()> check;
};

TEST_F(Drinking, EveryEffectThatEndsInTheRedraw) {
    Player& p = player;
    auto proficiencies = [&p](std::vector<int> v) {
        p.oneHandedProficiency = v[0];
        p.twoHandedProficiency = v[1];
        p.shieldProficiency = v[2];
        p.throwingProficiency = v[3];
        p.twoWeaponProficiency = v[4];
        p.rangedProficiency = v[5];
    };
    auto proficienciesAre = [&p](std::vector<int> v) {
        EXPECT_EQ((std::vector<int>{p.oneHandedProficiency, p.twoHandedProficiency, p.shieldProficiency,
                                    p.throwingProficiency, p.twoWeaponProficiency, p.rangedProficiency}),
                  v);
    };
    auto nothing = [] {};
    const std::vector<EffectCase> cases = {
        {"weakness", PotionWeakness, nothing, {}, {},
         "At first nothing happens. Then you start feeling terrible and extremely weak. You fall onto your knees. Even "
         "an ant could kill you now! ",
         [&p] {
             EXPECT_EQ(p.hitPoints, 1);
             EXPECT_EQ(p.specialPoints, 0);
         }},
        {"heal half from 10", PotionHealHalf, [&p] { p.hitPoints = 10; }, {}, {},
         "The liquid tastes like strawberries and menthol. You feel better already. ",
         [&p] { EXPECT_EQ(p.hitPoints, 25); }},
        {"heal half from 20 stops at the maximum", PotionHealHalf, nothing, {}, {},
         "The liquid tastes like strawberries and menthol. You feel better already. ",
         [&p] { EXPECT_EQ(p.hitPoints, 30); }},
        {"heal full", PotionHealFull, nothing, {}, {},
         "Oh my! This tastes awesome! You can't define the ingredients though. You feel better than ever. ",
         [&p] { EXPECT_EQ(p.hitPoints, 30); }},
        {"energy half", PotionEnergyHalf, [&p] { p.specialPoints = 2; }, {}, {},
         "The potion restores your vigour. You could run for miles before becoming breathless! ",
         [&p] { EXPECT_EQ(p.specialPoints, 7); }},
        {"energy half stops at the maximum", PotionEnergyHalf, [&p] { p.specialPoints = 9; }, {}, {},
         "The potion restores your vigour. You could run for miles before becoming breathless! ",
         [&p] { EXPECT_EQ(p.specialPoints, 10); }},
        {"energy full", PotionEnergyFull, nothing, {}, {},
         "This one is lumpy. You chew and swallow it. You feel full of energy! ",
         [&p] { EXPECT_EQ(p.specialPoints, 10); }},
        {"restoration caps both", PotionRestoration, [&p] { p.specialPoints = 2; }, {}, {},
         "You taste a multitude of delicious flavours. The potion heals you all over. ",
         [&p] {
             EXPECT_EQ(p.specialPoints, 7);
             EXPECT_EQ(p.hitPoints, 30);
         }},
        {"attribute 0", PotionAttribute, [&p] { p.strength = 12; }, {0}, {5}, "Tastes sweet. Your strength increases! ",
         [&p] { EXPECT_EQ(p.strength, 13); }},
        {"attribute 1", PotionAttribute, [&p] { p.vitality = 11; }, {1}, {5}, "Tastes sweet. Your vitality increases! ",
         [&p] { EXPECT_EQ(p.vitality, 12); }},
        {"attribute 2", PotionAttribute, [&p] { p.dexterity = 9; }, {2}, {5}, "Tastes sweet. Your dexterity increases! ",
         [&p] { EXPECT_EQ(p.dexterity, 10); }},
        {"attribute 3", PotionAttribute, [&p] { p.agility = 9; }, {3}, {5}, "Tastes sweet. Your agility increases! ",
         [&p] { EXPECT_EQ(p.agility, 10); }},
        {"attribute 4", PotionAttribute, [&p] { p.stamina = 9; }, {4}, {5}, "Tastes sweet. Your stamina increases! ",
         [&p] { EXPECT_EQ(p.stamina, 10); }},
        {"cure ailments gives the frostbite back", PotionCureAilments,
         [&p] {
             p.poisonTurns = p.bleedingTurns = p.feverTurns = p.sicknessTurns = p.confusionTurns = 5;
             p.clumsinessTurns = p.horrorTurns = p.slownessTurns = p.immobilisedTurns = 5;
             p.sleepTurns = p.berserkTurns = 4;
             p.frostbite = 3;
             p.frostbiteMaxHpLoss = 6;
             p.frostbiteHpLoss = 2;
         },
         {}, {},
         "The white liquid tastes like milk. You feel rather perfect! The potion removes even the smallest ailments "
         "from your body. ",
         [&p] {
             for (int counter : {p.poisonTurns, p.bleedingTurns, p.feverTurns, p.sicknessTurns, p.confusionTurns,
                                 p.clumsinessTurns, p.horrorTurns, p.slownessTurns, p.immobilisedTurns, p.frostbite})
                 EXPECT_EQ(counter, 0);
             EXPECT_EQ(p.sleepTurns, 4) << "sleep is not an ailment here";
             EXPECT_EQ(p.berserkTurns, 4);
             EXPECT_EQ(p.maxHitPoints, 36);
             EXPECT_EQ(p.hitPoints, 22);
             EXPECT_EQ(p.frostbiteMaxHpLoss, 0);
             EXPECT_EQ(p.frostbiteHpLoss, 0);
         }},
        {"cure ailments without frostbite keeps the penalties", PotionCureAilments,
         [&p] {
             p.frostbiteMaxHpLoss = 6;
             p.frostbiteHpLoss = 2;
         },
         {}, {},
         "The white liquid tastes like milk. You feel rather perfect! The potion removes even the smallest ailments "
         "from your body. ",
         [&p] {
             EXPECT_EQ(p.maxHitPoints, 30);
             EXPECT_EQ(p.frostbiteMaxHpLoss, 6);
         }},
        {"speed while slowed", PotionSpeed, [&p] { p.slownessTurns = 9; }, {}, {},
         "The fluid ominously looks like quick silver, though doesn't taste metallic. You feel much more lively. The "
         "potion has boosted your speed for a moment. You aren't slow anymore. ",
         [&p] {
             EXPECT_EQ(p.slownessTurns, 0);
             EXPECT_EQ(p.speedBoost, 20);
         }},
        {"speed", PotionSpeed, [&p] { p.speedBoost = 5; }, {}, {},
         "The fluid ominously looks like quick silver, though doesn't taste metallic. You feel much more lively. The "
         "potion has boosted your speed for a moment. ",
         [&p] { EXPECT_EQ(p.speedBoost, 25); }},
        {"sickness", PotionSickness, [&p] { p.poisonTurns = 1; }, {10, 20, 5}, {200, 35, 15},
         "This tastes awful! You can imagine someone's pulverized left arm floating in the liquid. You feel sick, "
         "feverous and poisoned. ",
         [&p] {
             EXPECT_EQ(p.feverTurns, 210);
             EXPECT_EQ(p.sicknessTurns, 55);
             EXPECT_EQ(p.poisonTurns, 21);
         }},
        {"antidote", PotionAntidote,
         [&p] {
             p.poisonTurns = p.feverTurns = p.sicknessTurns = 5;
             p.bleedingTurns = 5;
         },
         {}, {},
         "The potion bottle doesn't feel warm, but you feel warm inside after drinking this. It purifies you of "
         "diseases and poisons. ",
         [&p] {
             EXPECT_EQ(p.poisonTurns + p.feverTurns + p.sicknessTurns, 0);
             EXPECT_EQ(p.bleedingTurns, 5);
         }},
        {"hot", PotionHot, nothing, {}, {},
         "Yummy warm potion. No, not warm. It's hot. Very very hot. In fact the liquid must be on fire inside your "
         "stomach! Your stomach aches. ",
         [&p] {
             EXPECT_EQ(p.hitPoints, 13);
             EXPECT_EQ(p.warmth, 6500);
         }},
        {"cold", PotionCold, nothing, {}, {},
         "The potion doesn't taste weird at all. But... what's that cold feeling inside you? As if your guts were "
         "freezing! ",
         [&p] {
             EXPECT_EQ(p.hitPoints, 13);
             EXPECT_EQ(p.warmth, 5500);
         }},
        {"time stop sets the energy", PotionTimeStop, [&p] { p.energy = 5000; }, {}, {},
         "Everything starts to slow down quickly around you and then even the falling snow-flakes simply stop. "
         "Temporarily only you can move. ",
         [&p] { EXPECT_EQ(p.energy, 70001); }},
        {"weapon skill: the single highest wins", PotionWeaponSkill, [&] { proficiencies({3, 2, 2, 1, 1, 1}); }, {4},
         {6}, "Tastes juicy. Your onehanded weapon skill increases! ",
         [&] { proficienciesAre({4, 2, 2, 1, 1, 1}); }},
        {"weapon skill: a shared highest leaves the draw", PotionWeaponSkill,
         [&] { proficiencies({3, 3, 1, 1, 1, 1}); }, {4}, {6},
         "Tastes juicy. Your two-weapon combat skill increases! ", [&] { proficienciesAre({3, 3, 1, 1, 2, 1}); }},
        {"bitter with nothing to lose", PotionBitter, [&] { proficiencies({1, 1, 1, 1, 1, 1}); }, {}, {},
         "Tastes bitter. You feel stupid! ", [&] { proficienciesAre({1, 1, 1, 1, 1, 1}); }},
        {"bitter draws until a skill above 1", PotionBitter, [&] { proficiencies({7, 1, 1, 1, 1, 1}); }, {3, 5, 0},
         {6, 6, 6}, "Tastes bitter. Your onehanded weapon skill decreases! ",
         [&] { proficienciesAre({6, 1, 1, 1, 1, 1}); }},
        {"bitter: the ranged skill", PotionBitter, [&] { proficiencies({1, 1, 1, 1, 1, 2}); }, {5}, {6},
         "Tastes bitter. Your ranged weapon skill decreases! ", [&] { proficienciesAre({1, 1, 1, 1, 1, 1}); }},
        {"strength", PotionStrength, nothing, {}, {},
         "This strong coffee-like liquid stimulates your muscles. You feel temporarily powerful! ",
         [&p] { EXPECT_EQ(p.strengthBoost, 20); }},
        {"dexterity", PotionDexterity, nothing, {}, {},
         "What a cunning potion. First it tastes like utter muck, but after a while it tastes very enjoyable. You feel "
         "a temporary sixth sense overwhelm you! ",
         [&p] { EXPECT_EQ(p.dexterityBoost, 20); }},
        {"agility", PotionAgility, nothing, {}, {},
         "Liquorice drink without alcohol. Maybe it's better that way. Your limbs feel much more limber, though it "
         "seems to be only temporary. ",
         [&p] { EXPECT_EQ(p.agilityBoost, 20); }},
        {"mud", PotionMud, nothing, {}, {},
         "There's a lot of mud mixed into this potion, but instead of it ending up in your stomach, the earthly "
         "substances form a temporary protective layer on top of your skin! ",
         [&p] { EXPECT_EQ(p.stoneSkin, 10); }},
    };
    const Player start = player;
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.what);
        player = start;
        messageLog = MessageLog{};
        memterm::reset();
        c.setUp();
        scriptRandomAnswers(c.draws);
        drink(c.effect);
        EXPECT_EQ(scriptedDrawRequests(), c.requests);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        clearScriptedAnswers();
        EXPECT_EQ(messages(), taken(c.effect) + c.words) << "the texts wait for the next refresh";
        EXPECT_EQ(mapDrawings(), 1) << "the redraw";
        EXPECT_TRUE(player.carriedItems.empty());
        c.check();
    }
}

TEST_F(Drinking, ParalysisShowsItsTextAndWaitsForSpace) {
    scriptRandomAnswers({7});
    memterm::pushKeys("x ");
    drink(PotionParalysis);
    EXPECT_EQ(player.paralysisTurns, 37);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_TRUE(flushed("Soon you're totally paralyzed! Press space."));
    EXPECT_EQ(messages(), "") << "the refresh showed the text";
    EXPECT_EQ(mapDrawings(), 1);
}

TEST_F(Drinking, VisionRevealsTheFloorAroundAndTheWallsBesideIt) {
    // The player near the top left corner, with a dark room beyond his sight
    // and a body to the right.
    player.sightRadius = 1;
    Floor& floor = dungeon[0];
    for (Cell& cell : floor.cells) cell.seen = cell.remembered = 0;
    for (int x = 1; x < MapWidth - 1; ++x)
        for (int y = 1; y < MapHeight - 1; ++y) floor.at(x, y).glyph = '#';
    floor.at(player.x, player.y).occupied = 0;
    player.x = 3;
    player.y = 2;
    floor.at(3, 2).glyph = '.';
    floor.at(3, 2).occupied = 1;
    for (int x = 10; x <= 12; ++x) floor.at(x, 9).glyph = '.';
    floor.at(21, 3).glyph = '|';
    floor.at(22, 3).glyph = '.';  // x + 19: out of range
    floor.at(3, 11).glyph = '.';  // y + 9: out of range
    scriptRandomAnswers({50});
    memterm::pushKeys(" ");
    drink(PotionVision);

    EXPECT_EQ(player.sleepTurns, 250);
    EXPECT_TRUE(said("You can clearly see the surrounding area. Press space. "));
    EXPECT_EQ(messages(), "");
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 1}, {4, 3}, {11, 9}, {9, 8}, {13, 10}, {21, 3}, {22, 4}})
        EXPECT_TRUE(floor.at(x, y).seen) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {23, 3}, {3, 12}, {14, 9}, {3, 11}})
        EXPECT_FALSE(floor.at(x, y).seen) << x << "," << y;
    EXPECT_EQ(memterm::charAt(11, 9), '.') << "drawn on the map";

    // From further in, the west and north edges.
    for (Cell& cell : floor.cells) cell.seen = cell.remembered = cell.inView = 0;
    for (int x = 1; x < MapWidth - 1; ++x)
        for (int y = 1; y < MapHeight - 1; ++y) floor.at(x, y).glyph = '#';
    floor.at(3, 2).occupied = 0;
    player.x = 50;
    player.y = 12;
    floor.at(50, 12).glyph = '.';
    floor.at(50, 12).occupied = 1;
    floor.at(31, 8).glyph = '.';   // x - 19
    floor.at(30, 14).glyph = '.';  // x - 20: out of range
    floor.at(40, 3).glyph = '.';   // y - 9
    floor.at(45, 2).glyph = '.';   // y - 10: out of range
    messageLog = MessageLog{};
    player.sleepTurns = 0;
    scriptRandomAnswers({50});
    memterm::pushKeys(" ");
    drink(PotionVision);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{30, 7}, {32, 9}, {40, 2}, {39, 4}})
        EXPECT_TRUE(floor.at(x, y).seen) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{29, 14}, {30, 14}, {45, 1}, {45, 2}})
        EXPECT_FALSE(floor.at(x, y).seen) << x << "," << y;
}

TEST_F(Drinking, AHotOrColdPotionThatKillsChangesTheWarmthFirst) {
    const struct {
        int effect;
        int warmth;
        const char* text;
    } cases[] = {{PotionHot, 6500, "Your stomach aches. "}, {PotionCold, 5500, "As if your guts were freezing! "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        messageLog = MessageLog{};
        player.hitPoints = 7;  // a quarter of 30 is 7
        player.warmth = 6000;
        player.resurrectionInsured = 1;
        memterm::pushKeys("  ");
        drink(c.effect);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        // The report shows with the refresh, the text waits for the death
        // screen, which the insurance turns into a second chance.
        const std::string all = allMessages();
        const std::size_t report = all.find(taken(c.effect));
        const std::size_t text = all.find(c.text);
        const std::size_t death = all.find("You die... Press space. ");
        EXPECT_LT(report, text);
        EXPECT_LT(text, death);
        EXPECT_TRUE(flushed(taken(c.effect))) << "the refresh showed the report";
        EXPECT_TRUE(said("the Sage heals and cures you to try again. "));
        EXPECT_EQ(player.warmth, c.warmth) << "the insurance keeps the warmth";
        EXPECT_EQ(player.hitPoints, 15);
    }
}

TEST_F(Drinking, AHotPotionCanKill) {
    ScratchDirectory scratch;  // the scores and the post-mortem go there
    EXPECT_EXIT(
        {
            player.hitPoints = 5;
            // Space after "You die...", then the final screens.
            memterm::pushKeys(" xzzzlzabcdefgh");
            std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
            drink(PotionHot);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "post-mortem: A potion burned him from the inside out\\.");
}

TEST_F(Drinking, OilWithNothingToRepairIsThrownAway) {
    carry(kindNamed("crude copper sword"), 1, 30);
    carry(kindNamed("ring of confusion"));
    memterm::pushKeys("x");  // after a full screen of messages
    drink(PotionOil);
    EXPECT_EQ(allMessages(), taken(PotionOil) +
                              "You open the bottle top and smell. Smells and looks like oil! This might be good for "
                              "the durability of your equipment. Unfortunately you don't need it at the moment. You "
                              "throw it away even though you're tempted to drink it. ");
    EXPECT_EQ(mapDrawings(), 1);
    EXPECT_EQ(player.carriedItems.size(), 2u);
}

TEST_F(Drinking, OilOpensTheRepairPicker) {
    const int sword = carry(kindNamed("crude copper sword"), 1, 5);
    memterm::pushKeys("x \n");
    drink(PotionOil);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_NE(allMessages().find("the durability of your equipment. Press space. "), std::string::npos);
    EXPECT_EQ(player.carriedItems[sword].durability, 30);
}

TEST_F(Drinking, HolyWaterAsTheOnlyItemHasNothingToBless) {
    memterm::pushKeys(" ");
    drink(PotionHolyWater);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_NE(allMessages().find("You should dip an item into it to bless it. Press space. "), std::string::npos);
    EXPECT_EQ(messages(), "Unfortunately you have nothing to bless. ");
}

TEST_F(Drinking, ThroughTheInventoryADrinkIsOneTurn) {
    // Holy water left unused still took the turn.
    carry(kindNamed("crude copper sword"), 1, 30, BlessCursed);
    const int type = potionKind(PotionHolyWater);
    player.identifiedTypes[type] = 1;
    carry(type);
    const int potionRow = player.carriedItems[0].type == type ? 0 : 1;
    memterm::pushKeys(std::string(potionRow == 1 ? "2" : "") + "u  zy");
    EXPECT_EQ(player.showInventory(), 1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.carriedItems.size(), 1u);
    EXPECT_EQ(player.carriedItems[0].blessState, BlessCursed) << "the holy water was wasted";
}

struct RandomCase {
    const char* what;
    std::vector<int> draws;
    std::string keys;
    int drawnEffect;
    int mapDrawings;   // the random potion's redraw, and a refresh after it
    const char* tail;  // the end of the drawn kind's text
    bool textsShown;   // flushed by the drawn effect
};

TEST_F(Drinking, TheRandomPotionTurnsIntoAnotherKind) {
    const std::vector<RandomCase> cases = {
        // An 'x' answers "-More-" after three full lines.
        {"antidote", {13}, "x", PotionAntidote, 1, "poisons.", false},
        {"never itself nor bitter", {14, 20, 2}, "", PotionHealHalf, 1, "You feel better already.", false},
        {"paralysis flushes", {9, 0}, "x ", PotionParalysis, 1, "totally paralyzed! Press space.", true},
        {"holy water flushes", {15}, "x ", PotionHolyWater, 1, "to bless it. Press space.", true},
        {"vision refreshes all the same", {12, 0}, "x ", PotionVision, 2, "surrounding area. Press space.", true},
        {"acid splashes the drinker", {0}, "x", PotionAcid, 1, "The acid burns you.", false},
    };
    const Player start = player;
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.what);
        player = start;
        messageLog = MessageLog{};
        memterm::reset();
        const int drawnType = potionKind(c.drawnEffect);
        player.identifiedTypes[drawnType] = c.drawnEffect == PotionAcid ? 1 : 0;
        scriptRandomAnswers(c.draws);
        memterm::pushKeys(c.keys);
        drink(PotionRandom);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(std::vector<int>(scriptedDrawRequests().begin(), scriptedDrawRequests().begin() + 1),
                  std::vector<int>{26});
        clearScriptedAnswers();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(player.identifiedTypes[potionKind(PotionRandom)], 1);
        EXPECT_EQ(player.identifiedTypes[drawnType], c.drawnEffect == PotionAcid ? 1 : 0);
        EXPECT_EQ(mapDrawings(), c.mapDrawings);
        const std::string change = "The potion seems to change every other second into a completely different one.";
        EXPECT_TRUE(said(change));
        EXPECT_TRUE(said(c.tail));
        EXPECT_EQ(messages().find(c.tail) == std::string::npos, c.textsShown);
    }
    EXPECT_EQ(player.hitPoints, 2) << "the acid took half, then 3 for the splash";
    EXPECT_FALSE(shown("Next time you'll know"));
}

}  // namespace

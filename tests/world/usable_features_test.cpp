// The use-feature command: which glyphs it serves, the ice mirror, the
// snowman and the icy pool.
#include "world/usable_features.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"
#include "tests/world/feature_fixture.h"

namespace usable_features_tests {

using UseFeature = FeatureTest;

// The five draws that order the cloth slots, for a player wearing no cloth.
const std::vector<int> ClothOrder = {0, 1, 2, 3, 4};

// Each row puts one glyph under the player and uses it. A turn of 1 or 0 is the value use() must
// return, and the text is compared with the whole message log, so an empty text means that nothing
// at all was said. The pack is emptied for the '_' row, which expects the word of an empty
// inventory.
TEST_F(UseFeature, FeatureGlyphsTakeATurnAndOthersNothing) {
    emptyPack();
    player.gold = 0;
    struct Case {
        char glyph;
        int colour;
        int state;
        int turn;
        const char* text;
    };
    // The glyph '+' serves several features told apart by colour: with state 0, colour 9 answers
    // as the mirror and colour 4 as a stand. Colour 14 reports a used charge even with state 1.
    // The '?' row takes a turn without a word, while the last six rows cost no turn.
    const Case cases[] = {
        {'0', 7, 0, 1, "The pool is frozen solid. "},
        {'+', 9, 0, 1, "You can't see your reflection. "},
        {'+', 4, 0, 1, "This stand has used up its charge already. "},
        {'+', 14, 1, 1, "This stand has used up its charge already. "},
        {'-', 7, 0, 1, "You take a look behind the spirit veil. You only see the dungeon wall in front of you. "},
        {':', 15, 0, 1, "It is only a heap of snow. "},
        {'?', 7, 1, 1, ""},
        {'_', 7, 0, 1, "Your inventory is empty! "},
        {'|', 7, 0, 1, "It has already been looted. "},
        {'.', 7, 1, 0, ""},
        {'~', 7, 1, 0, ""},
        {';', 7, 1, 0, ""},
        {'`', 7, 1, 0, ""},
        {'<', 7, 1, 0, ""},
        {'^', 7, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.glyph) + " colour " + std::to_string(c.colour));
        messageLog = MessageLog{};
        // The state goes before the colour here, the other way round from the fields of Case.
        setFeature(c.glyph, c.state, c.colour);
        EXPECT_EQ(use(), c.turn);
        EXPECT_EQ(messages(), c.text);
        // No answers are scripted for these rows, so none of them may reach a random draw.
        EXPECT_EQ(scriptedDrawRequests().size(), 0u);
    }
}

// The mirror draws twice: first below 3 for the direction, where 0 lowers and 1 or 2 raises, then
// below 5 for the attribute. All fifteen pairs are played.
TEST_F(UseFeature, TheMirrorChangesOneAttributeByOne) {
    struct Case {
        std::int32_t Player::*attribute;
        const char* raised;
        const char* lowered;
    };
    // The order of the rows is the order of the second draw: answer 0 picks strength and answer 4
    // stamina.
    const Case cases[] = {
        {&Player::strength, "strong!", "weak!"},       {&Player::vitality, "healthy!", "unhealthy!"},
        {&Player::agility, "agile!", "slow!"},         {&Player::dexterity, "dextrous!", "clumsy!"},
        {&Player::stamina, "energetic!", "tired!"},
    };
    for (int draw = 0; draw < 5; ++draw) {
        for (int sign : {0, 1, 2}) {
            SCOPED_TRACE("attribute " + std::to_string(draw) + ", sign " + std::to_string(sign));
            const Case& c = cases[draw];
            messageLog = MessageLog{};
            setFeature('+', 1, 9);
            // Starting at 1, a lowered attribute must reach 0 and a raised one 2.
            player.*c.attribute = 1;  // no bound below or above
            scriptRandomAnswers({sign, draw});
            EXPECT_EQ(use(), 1);
            // The whole record of draws is compared, so it has to start empty on each pass.
            EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{3, 5}));
            EXPECT_EQ(player.*c.attribute, sign != 0 ? 2 : 0);
            EXPECT_EQ(messages(), std::string("You look at your twisted image. You look, and actually feel, ") +
                                      (sign != 0 ? c.raised : c.lowered) +
                                      " You can't see yourself anymore in the mirror. ");
            EXPECT_EQ(here().featureState, 0);
            clearScriptedAnswers();
        }
    }
}

// The first draw tells whether the snowman holds something: 0 means nothing, while 1, 2 and 3 go
// on to the draws for a kind of item. When no kind comes out, or the cell is full, one more draw
// sets the gold. The last answer is for the ambush, and 0 there brings no monster.
TEST_F(UseFeature, TheSnowmanHoldsAnItemOrMoney) {
    const int potion = kindNamed("potion of healing");
    struct Case {
        const char* name;
        int stacks;
        std::vector<int> answers;
        const char* text;
        int coins;
        int stacksAfter;
    };
    // The coins follow from the gold answer: 36 + 30 = 66, 36 + 0 = 36, and 36 + 5 = 41 for the
    // full cell, whose 22 stacks stay as they were.
    const Case cases[] = {
        {"an item", 0, concat(concat({1}, potionKind(potion)), {0}), "There was an item inside the snowman!", 0, 1},
        {"no kind: the most gold", 0, concat(concat({1}, noKind()), {30, 0}), "There was some money inside the snowman!",
         66, 0},
        {"no kind: the least gold", 0, concat(concat({2}, noKind()), {0, 0}), "There was some money inside the snowman!",
         36, 0},
        // A cell of 22 stacks takes no more: the item turns into gold.
        {"a full cell", 22, concat(concat({3}, potionKind(potion)), {5, 0}),
         "There was some money inside the snowman!", 41, 22},
        {"empty inside", 0, {0, 0}, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messageLog = MessageLog{};
        setFeature(':', 1, 15);
        // The rows share one cell, and both the coins and the stacks are checked as totals, so
        // what an earlier row left there must not count.
        here().coins = 0;
        fillCell(c.stacks, kindNamed("potion of weakness"));
        scriptRandomAnswers(c.answers);
        EXPECT_EQ(use(), 1);
        // With no answer left over, the snowman made at least as many draws as the row foresaw; a
        // skipped draw would show here.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        // The ambush is drawn last, whatever came before.
        EXPECT_EQ(scriptedDrawRequests().back(), 3);
        EXPECT_TRUE(said("You kick the snowman and it shatters into a heap of snow."));
        if (*c.text) { EXPECT_TRUE(said(c.text)); }
        EXPECT_EQ(here().coins, c.coins);
        EXPECT_EQ(here().items.size(), static_cast<std::size_t>(c.stacksAfter));
        EXPECT_EQ(here().featureState, 0);
        EXPECT_EQ(monsterList, nullptr);
        clearScriptedAnswers();
    }
    // The gold of the first floor is 36 + below(31).
    scriptRandomAnswers(concat(concat({1}, noKind()), {0, 0}));
    setFeature(':', 1, 15);
    use();
    // Index 7 is the gold draw: the opening draw has index 0, and the answers of noKind() take the
    // six after it.
    EXPECT_EQ(scriptedDrawRequests()[7], 31);
}

// The rows fit a search column by column from west to east, and from north to south within a
// column, skipping the player's own cell. Walls, monsters and sages all make a neighbour unfree.
TEST_F(UseFeature, TheSnowmansMonsterTakesTheFirstFreeNeighbour) {
    const int x = player.x;
    const int y = player.y;
    struct Case {
        const char* name;
        std::function<void()> block;
        int monsterX, monsterY;
    };
    const Case cases[] = {
        {"north-west first", [] {}, x - 1, y - 1},
        {"then west", [&] { wall(x - 1, y - 1); }, x - 1, y},
        {"past walls, a monster and a sage to the north",
         [&] {
             wall(x - 1, y - 1);
             wall(x - 1, y);
             addMonster(x - 1, y + 1);
             sages.push_back(cSage{x, y - 1, player.floorIndex});
         },
         x, y + 1},
        {"the last one, south-east",
         [&] {
             for (int dx = -1; dx <= 1; ++dx)
                 for (int dy = -1; dy <= 1; ++dy)
                     if ((dx != 0 || dy != 0) && (dx != 1 || dy != 1)) wall(x + dx, y + dy);
         },
         x + 1, y + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh floor, since walls or a monster left from the row before would
        // push the new monster to another cell. The blocking therefore comes after this call.
        openFloor(0, x, y);
        sages.clear();
        messageLog = MessageLog{};
        c.block();
        setFeature(':', 1, 15);
        // The 0 leaves the snowman empty and the 1 springs the ambush.
        scriptRandomAnswers({0, 1});
        EXPECT_EQ(use(), 1);
        EXPECT_TRUE(said("An angry monster was hiding inside the snowman!"));
        const Monster* m = findMonsterAt(c.monsterX, c.monsterY, player.floorIndex);
        ASSERT_NE(m, nullptr);
        // The new monster must be the tail of monsterList. This matters in the row with a blocking
        // monster, which is already in the list before the snowman is kicked.
        EXPECT_EQ(m, [] {
            const Monster* last = monsterList;
            while (last && last->next) last = last->next;
            return last;
        }());
        clearScriptedAnswers();
    }
    // Walled in: no monster and no word of one.
    openFloor(0, x, y);
    messageLog = MessageLog{};
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0) wall(x + dx, y + dy);
    setFeature(':', 1, 15);
    scriptRandomAnswers({0, 2});
    EXPECT_EQ(use(), 1);
    EXPECT_FALSE(said("An angry monster"));
    EXPECT_EQ(monsterList, nullptr);
}

// The state of the pool is its depth. A dive costs 1000 warmth per point of state, so state 4
// takes 9000 down to 5000, and it gives 100 frostbite for each point above the first, so state 4
// gives 300.
TEST_F(UseFeature, APoolsDepthSetsItsColdFrostbiteAndGold) {
    struct Case {
        int state;
        int warmthAfter;
        int frostbite;
        int goldRange;
        int goldRoll;
        int coins;
    };
    // On the first floor the gold is 3d + 6 + below(3d + 1).
    const Case cases[] = {
        {4, 5000, 300, 16, 15, 36},
        {6, 3000, 500, 31, 0, 36},
        {8, 1000, 700, 46, 45, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        emptyPack();
        messageLog = MessageLog{};
        setFeature('0', c.state);
        here().coins = 0;
        // Even the deepest row, which costs 8000, leaves warmth above zero, so no row drowns.
        player.warmth = 9000;
        player.frostbite = 0;
        // The answers follow the order of the draws: the cloth slots first, then the kind of
        // treasure, and the gold last because no kind was found.
        scriptRandomAnswers(concat(concat(ClothOrder, noKind()), {c.goldRoll}));
        EXPECT_EQ(use(), 1);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(scriptedDrawRequests().back(), c.goldRange);
        EXPECT_EQ(player.warmth, c.warmthAfter);
        EXPECT_EQ(player.frostbite, c.frostbite);
        EXPECT_EQ(here().coins, c.coins);
        EXPECT_EQ(here().featureState, 0);
        EXPECT_TRUE(said("You jump into the pool of subzero water and head for the item. You manage to haul the item "
                          "to the surface with you. Immediately after getting out of the pool the water freezes all "
                          "over, making it impossible to go back."));
        EXPECT_TRUE(said("You see some money here."));
        EXPECT_FALSE(said("dripping"));
        clearScriptedAnswers();
    }
}

// Only one cloth is worn, so a single wetness answer, 100, follows the cloth order. The shirt
// gains 250 plus that answer on top of its old value: -1 + 350 = 349.
TEST_F(UseFeature, APoolTreasureIsLaidOnTheCellAndWetsTheClothes) {
    emptyPack();
    const int shirt = carry(kindNamed("linen shirt"));
    player.carriedItems[shirt].prefixOrWetness = -1;
    player.clothShirt = shirt;
    const int potion = kindNamed("potion of healing");
    // The type is marked as identified because the message below expects the potion's real name.
    player.identifiedTypes[potion] = 1;
    setFeature('0', 4);
    player.warmth = 9000;
    scriptRandomAnswers(concat(concat(ClothOrder, {100}), potionKind(potion, false)));
    EXPECT_EQ(use(), 1);
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_EQ(player.carriedItems[shirt].prefixOrWetness, -1 + 250 + 100);
    EXPECT_TRUE(said("Your clothes are dripping wet."));
    ASSERT_EQ(here().items.size(), 1u);
    EXPECT_EQ(here().items[0].type, potion);
    EXPECT_TRUE(said("You see a potion of healing here."));
}

// The first dive takes 20 of the 100 maximum hit points and 9 of the 90 current ones, and records
// both losses in the player. Frostbite must be 0 beforehand for the dive to count as the first.
TEST_F(UseFeature, OnlyTheFirstDiveTakesHitPoints) {
    emptyPack();
    player.maxHitPoints = 100;
    player.hitPoints = 90;
    player.warmth = 9000;
    player.frostbite = 0;
    setFeature('0', 4);
    scriptRandomAnswers(concat(concat(ClothOrder, noKind()), {0}));
    use();
    EXPECT_EQ(player.frostbiteMaxHpLoss, 20);
    EXPECT_EQ(player.maxHitPoints, 80);
    EXPECT_EQ(player.frostbiteHpLoss, 9);
    EXPECT_EQ(player.hitPoints, 80);  // 81, cut to the new maximum
    clearScriptedAnswers();

    // A second pool while the frostbite runs only lengthens it.
    player.warmth = 9000;
    setFeature('0', 6);
    scriptRandomAnswers(concat(concat(ClothOrder, noKind()), {0}));
    use();
    // The 500 of state 6 is added to the 300 still running.
    EXPECT_EQ(player.frostbite, 800);
    EXPECT_EQ(player.maxHitPoints, 80);
    EXPECT_EQ(player.hitPoints, 80);
    EXPECT_EQ(player.frostbiteMaxHpLoss, 20);
    EXPECT_EQ(player.frostbiteHpLoss, 9);
}

// The dive costs 4000, so warmth ends at -4: falling slightly below zero does not drown the player
// yet.
TEST_F(UseFeature, ADiveJustWarmEnoughSurvives) {
    emptyPack();
    player.warmth = 3996;
    setFeature('0', 4);
    scriptRandomAnswers(concat(concat(ClothOrder, noKind()), {0}));
    use();
    EXPECT_EQ(player.warmth, -4);
    EXPECT_FALSE(said("The pool is too deep"));
    EXPECT_GT(player.hitPoints, 0);
}

// Warmth falls to 3000 - 4000 = -1000, which drowns the player. The insurance brings him back
// inside the same call, and the dive goes on to its usual frostbite and treasure: 15 + 6 + 0 = 21
// coins.
TEST_F(UseFeature, ADrownedButInsuredPlayerDivesOn) {
    emptyPack();
    player.warmth = 3000;
    player.resurrectionInsured = 1;
    setFeature('0', 4);
    scriptRandomAnswers(concat(concat(ClothOrder, noKind()), {0}));
    use();
    EXPECT_TRUE(said("The pool is too deep for you and your body temperature drops too quickly for you to get back "
                      "to the surface. You sink into the icy water."));
    EXPECT_EQ(player.resurrections, 1);
    EXPECT_TRUE(said("You manage to haul the item to the surface with you."));
    EXPECT_EQ(here().featureState, 0);
    EXPECT_EQ(player.frostbite, 300);
    EXPECT_EQ(here().coins, 21);
}

// Runs in the child process of the death test below, where the game is expected to end the process
// itself from within useDungeonFeature.
void drownInPool() {
    player.carriedItems.clear();
    // Equipment slots hold indices into carriedItems, so they are reset along with the cleared
    // pack.
    for (std::int32_t& slot : player.equipment) slot = -1;
    player.warmth = 3000;
    Cell& cell = dungeon[player.floorIndex].at(player.x, player.y);
    cell.glyph = '0';
    cell.featureState = 4;
    memterm::pushKeys(" zzzzlzabcabc          ");
    // The death test can match only what reaches stderr, so the report is printed there by an exit
    // handler, which still runs when the game calls exit.
    std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
    scriptRandomAnswers(ClothOrder);
    player.useDungeonFeature();
    // Reached only if the player survives: the exit code 0 then differs from the expected 1 and
    // the test fails.
    std::exit(0);
}

TEST_F(UseFeature, TooColdADiveDrowns) {
    ScratchDirectory scratch;
    EXPECT_EXIT(drownInPool(), ::testing::ExitedWithCode(1),
                "post-mortem: An attempt to ice swim led him to a wet grave\\.");
}

}  // namespace usable_features_tests

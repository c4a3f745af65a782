// The chance happenings of a step, each forced by scripted draws.
#include "world/step_events.h"

#include <functional>

#include "core/random.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/floor_layout.h"
#include "items/item_factory.h"
#include "tests/support/memory_terminal.h"
#include "tests/world/feature_fixture.h"
#include "world/weather.h"

namespace {

// The feature fixture brings the answers that steer a random find.
class StepEventsTest : public FeatureTest {
protected:
    // The walls are recoloured after the base fixture has run, because the loop changes cells that
    // are already walls. Hit points start at a full 200, so a later check for 199 means a loss of
    // exactly one.
    void SetUp() override {
        FeatureTest::SetUp();
        setWalls(7);
        player.hitPoints = player.maxHitPoints = 200;
    }
    // Works on the player's current floor alone. A test that changes floorIndex afterwards leaves
    // the new floor's walls as they were.
    static void setWalls(int colour) {
        for (Cell& cell : dungeon[player.floorIndex].cells)
            if (cell.glyph == '#') cell.colour = static_cast<std::uint16_t>(colour);
    }
    // A carried item in the slot, with the prefix kind given (the first row
    // of the prefix table with that kind).
    void wield(int slot, int prefixKind) {
        ItemData item;
        item.type = kindNamed("crude copper sword");
        item.quantity = 1;
        item.durability = 10;
        for (int row = 0; row < ItemPrefixCount; ++row)
            if (itemPrefixes[row].id == prefixKind) item.prefixOrWetness = row;
        // A slot holds an index into the pack, not an item. The item therefore goes in first and
        // the slot then gets size - 1; sorting the pack later would make that index stale unless
        // it is adjusted.
        player.carriedItems.push_back(item);
        player.equipment[slot] = static_cast<int>(player.carriedItems.size()) - 1;
    }
    // Runs the event with the answers and spare spaces; answers whether it
    // waited for the space bar (a full log's "-More-" does not count).
    bool run(void (*event)(MessageLog&), const std::vector<int>& answers) {
        // The log is replaced before the event runs, so a "Press space." found afterwards cannot
        // come from an earlier run or from a row's set-up.
        messageLog = MessageLog{};
        // The spaces are queued before the call because the event reads its keys while it runs.
        // Keys that a row's set-up pushed stand in front of these five.
        memterm::pushKeys("     ");
        scriptRandomAnswers(answers);
        event(messageLog);
        return shown("Press space.");
    }
};

TEST_F(StepEventsTest, EachEventSaysWhatItDoesAndWaitsOrNot) {
    // A row is played in the order setUp, event with its answers, then the comparison of text and
    // waits, then check. A null text does not skip the comparison: it demands an empty log.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        void (*event)(MessageLog&);
        std::vector<int> answers;
        const char* text;
        bool waits;
        std::function<void()> check;
    };
    const int f = player.floorIndex;
    const Case cases[] = {
        {"cold wind", [] {}, rollColdWindEvent, {0}, "A cold wind makes you shiver.", true,
         [] { EXPECT_EQ(player.warmth, 6000); }},  // depth step 0 on the first floor
        {"cold catches both ailments", [] { player.warmth = 3000; }, rollCatchColdEvent, {0, 0, 0, 0},
         "You sneeze. You've become ill.", true,
         [] {
             // The four zeros bring on both ailments in one event, with these lengths. The next
             // row starts with a fever of 3 turns and must end without a word and without
             // sickness.
             EXPECT_EQ(player.feverTurns, 125);
             EXPECT_EQ(player.sicknessTurns, 50);
         }},
        {"a second cold passes while ill", [] { player.feverTurns = 3; }, rollCatchColdEvent, {0}, nullptr, false,
         [] { EXPECT_EQ(player.sicknessTurns, 0); }},
        {"slip on ice", [] { here().colour = 11; }, rollSlipOnIce, {0, 0}, "You slip and fall over!", true,
         [] { EXPECT_EQ(player.hitPoints, 199); }},
        {"no slip on snow", [] {}, rollSlipOnIce, {0}, nullptr, false, [] {}},
        {"snow hole",
         [] {
             // Colour 15 is snow. Both the walls and the player's cell get it here, since SetUp
             // has left the walls grey.
             setWalls(15);
             here().colour = 15;
         }, rollSnowHoleEvent, {0, 0},
         "Your foot sinks deep into a snowy hole! You're immobilized.", true,
         [] { EXPECT_EQ(player.immobilisedTurns, 5); }},
        {"stalactite", [] {}, rollFallingStalactite, {0, 0, 0}, "*Crash* and you faint.", true,
         [] {
             EXPECT_EQ(player.sleepTurns, 150);
             EXPECT_EQ(player.hitPoints, 199);
         }},
        {"the mask melds", [] { here().glyph = ';'; }, meetRotatingMask, {}, "Nothing seems to happen", false,
         [] {
             // The mask passes from the cell to the player: his state changes, and the cell falls
             // back to a plain floor glyph in the snow colour. For a bearer, in the next row, the
             // glyph has to stay.
             EXPECT_EQ(player.berserkState, MaskAbsorbed);
             EXPECT_EQ(here().glyph, '.');
             EXPECT_EQ(here().colour, 15);
         }},
        {"the mask ignores a bearer",
         [] {
             here().glyph = ';';
             player.berserkState = MaskAbsorbed;
         },
         meetRotatingMask, {}, "The mask ignores you.", false, [] { EXPECT_EQ(here().glyph, ';'); }},
        {"the ball of light",
         [] {
             // These four keys are pushed before run() adds its five spaces, so they are read
             // first. The check below finds exactly five keys pending, which shows that the event
             // used up these four and no more.
             here().glyph = '`';
             memterm::pushKeys("  c ");  // the full log, the text, a trait, the close
         },
         // It waits for space before the training room; the closing
         // sentence waits for nothing.
         enterLightBall, {}, "The light disappears behind you", true,
         [] {
             EXPECT_EQ(memterm::pendingKeys(), 5u);  // the training room took its keys
             EXPECT_EQ(here().glyph, ',');
             EXPECT_EQ(here().colour, 5);
         }},
        {"warm breeze on a hot body",
         [] {
             // On floor index 1 the depth step is trunc((1 x 1.43 + 1) / 2) = 1, so the breeze
             // adds 15: 9990 becomes 10005. The sum is not cut off at 10000.
             player.floorIndex = 1;
             player.warmth = 9990;
         },
         rollWarmBreezeEvent, {0}, "A warm breeze blows your already sweaty body", true,
         [] { EXPECT_EQ(player.warmth, 10005); }},
        {"earthquake", [] {}, rollEarthquakeEvent, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5},
         "Something shakes the whole dungeon level.", true,
         [f] {
             // After two zeros the script holds the pairs (1, 1) to (5, 5). The quake must have
             // put an iceblock on each of these five cells.
             for (int i = 1; i <= 5; ++i) EXPECT_EQ(dungeon[f].at(i, i).glyph, '\'') << i;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once and will call TearDown at the end. Tearing
        // down first and setting up again gives the row a fresh world and keeps the two calls
        // paired.
        TearDown();
        SetUp();
        // Must come after the reset, which would undo it, and before run(), so that keys pushed
        // here are read first.
        c.setUp();
        const bool waited = run(c.event, c.answers);
        if (c.text) {
            EXPECT_TRUE(shown(c.text)) << messages();
        } else {
            EXPECT_EQ(messages(), "");
        }
        EXPECT_EQ(waited, c.waits);
        c.check();
    }
}

TEST_F(StepEventsTest, TeleportNeedsAnUnstableItemAndAFreeCell) {
    // A 0 would let the event happen if it were drawn. The empty request list proves that the
    // search for an unstable item comes before the chance roll.
    scriptRandomAnswers({0});
    rollRandomTeleport(messageLog);
    EXPECT_TRUE(scriptedDrawRequests().empty());  // no unstable item, no draw
    // The 0 was left unread; without this call it could mix with the next script.
    clearScriptedAnswers();
    wield(SlotSecondWeapon, PrefixUnstable);
    // A wall, then a free cell.
    scriptRandomAnswers({0, 0, 0, 3, 4});
    // Five draws are answered: 0 for the chance, (0, 0) for the corner wall, which is refused, and
    // (3, 4), which is taken.
    rollRandomTeleport(messageLog);
    EXPECT_EQ(messages(), "*Flop*. ");
    EXPECT_EQ(player.x, 3);
    EXPECT_EQ(player.y, 4);
    // The occupied marks have to move with the player. A mark left on (10, 10) would keep the cell
    // he came from blocked.
    EXPECT_EQ(dungeon[0].at(3, 4).occupied, 1);
    EXPECT_EQ(dungeon[0].at(10, 10).occupied, 0);
}

TEST_F(StepEventsTest, AmbushFillsAHiddenBlockOutOfSight) {
    // Everything in sight: no block, no text, no monster.
    for (Cell& cell : dungeon[0].cells) cell.visible = 1;
    // The 0 lets the chance succeed, so the silence that follows comes from the lack of a hidden
    // place and not from the roll.
    scriptRandomAnswers({0});
    rollMonsterAmbushEvent(messageLog);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(monsterList, nullptr);
    clearScriptedAnswers();
    for (Cell& cell : dungeon[0].cells) cell.visible = 0;
    dungeon[0].at(10, 10).visible = 1;
    memterm::pushKeys(" ");
    scriptRandomAnswers({0, 10, 10, 30, 5});  // the first centre is in sight
    // The chance succeeds, the centre (10, 10) is turned down because that cell was made visible,
    // and the second pair (30, 5) becomes the centre.
    rollMonsterAmbushEvent(messageLog);
    EXPECT_TRUE(shown("You hear many monstrous, loud and angry sounds nearby!"));
    int count = 0;
    // Each monster may stand at most one cell away from (30, 5) in both directions. Together with
    // the count of nine, that is as many monsters as a 3 x 3 block has cells.
    for (const Monster* m = monsterList; m; m = m->next) {
        ++count;
        EXPECT_LE(std::abs(m->x - 30), 1);
        EXPECT_LE(std::abs(m->y - 5), 1);
    }
    EXPECT_EQ(count, 9);
    // Never on premade or grown floors, nor on a demon's floor.
    clearScriptedAnswers();
    // On these two layouts the event gives up before its chance roll, which is why the scripted 0
    // must not be asked for at all.
    for (int layout : {LayoutPremade, LayoutGrownRooms}) {
        dungeon[0].layout = layout;
        scriptRandomAnswers({0});
        rollMonsterAmbushEvent(messageLog);
        EXPECT_TRUE(scriptedDrawRequests().empty());
        clearScriptedAnswers();
    }
}

TEST_F(StepEventsTest, BuriedFindGivesGoldByDepth) {
    const int potion = kindNamed("potion of healing");
    const int sword = kindNamed("crude copper sword");
    player.identifiedTypes[potion] = 1;
    // The kind answers are the draws that pick a find. Rolls of -1 are left out of the script, so
    // the same rows also state which draws must not take place.
    struct Case {
        const char* what;
        int floorIndex;
        bool greedRing;
        bool fullCell;
        std::vector<int> kindAnswers;
        int greedRoll;  // -1: no draw expected
        int goldRoll;   // -1: no draw expected (below(1) on shallow floors)
        int coins;
        bool potionFound;
    };
    // The gold is 6 + g + below(g + 1), g = trunc(floor index x 1.43 x 3):
    // 0 on the first floor, 42 on floor index 10.
    const Case cases[] = {
        {"no kind on the first floor", 0, false, false, noKind(), -1, -1, 6, false},
        {"no kind on floor index 10, lowest", 10, false, false, noKind(true), -1, 0, 48, false},
        {"no kind on floor index 10, highest", 10, false, false, noKind(true), -1, 42, 90, false},
        {"a kind found", 0, false, false, potionKind(potion), -1, -1, 0, true},
        {"a kind found for a full cell", 0, false, true, potionKind(potion), -1, -1, 6, false},
        {"the Greed ring turns a find into gold", 0, true, false, potionKind(potion), 0, -1, 6, false},
        {"the Greed ring lets a find be", 0, true, false, potionKind(potion), 2, -1, 0, true},
        {"the Greed ring draws when no kind came", 0, true, false, noKind(), 1, -1, 6, false},
        {"the Greed ring's gold deep down", 10, true, false, potionKind(potion, true), 0, 5, 53, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        openFloor(c.floorIndex, 10, 10);
        emptyPack();
        if (c.greedRing) player.rightRing = carry(kindNamed("ring of greed"));
        // With every stack place of the cell taken, a found potion has nowhere to go, and the row
        // expects 6 coins in its place.
        if (c.fullCell) fillCell(MaxItemStacks, sword);
        const std::size_t stacksBefore = here().items.size();
        // The state -100 marks snow with something buried in it. The event must set it back to 0,
        // so one mark gives one find.
        here().featureState = -100;
        here().colour = 15;
        here().coins = 0;
        // The script follows the order of the draws: the chance, the kind, the Greed ring and last
        // the gold.
        std::vector<int> answers = concat({0}, c.kindAnswers);
        if (c.greedRoll >= 0) answers.push_back(c.greedRoll);
        if (c.goldRoll >= 0) answers.push_back(c.goldRoll);
        EXPECT_TRUE(run(rollBuriedItemFind, answers));
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        const std::vector<int>& asked = scriptedDrawRequests();
        // The number of draws must match before they are looked up by position below, hence the
        // assertion that stops the test.
        ASSERT_EQ(asked.size(), answers.size());
        if (c.greedRoll >= 0) {
            // The ring's draw comes straight after the chance and the kind draws and has the range
            // 3. The rows show that 0 turns a find into gold and 2 leaves it alone.
            EXPECT_EQ(asked[1 + c.kindAnswers.size()], 3);
        }
        if (c.goldRoll >= 0) {
            // On floor index 10, g is trunc(42.9) = 42, so the gold roll has the range 43. An
            // answer of 5 gives 6 + 42 + 5 = 53 coins.
            EXPECT_EQ(asked.back(), 43);
        }
        EXPECT_EQ(here().featureState, 0);
        EXPECT_TRUE(said("You stumble on something you didn't notice before in the deep snow. You dig it up."));
        EXPECT_EQ(here().coins, c.coins);
        EXPECT_EQ(here().items.size(), stacksBefore + (c.potionFound ? 1 : 0));
        if (c.potionFound) {
            EXPECT_EQ(here().items.back().type, potion);
        }
    }
    // The mark is used up.
    clearScriptedAnswers();
    scriptRandomAnswers({0});
    rollBuriedItemFind(messageLog);
    EXPECT_TRUE(scriptedDrawRequests().empty());
}

TEST_F(StepEventsTest, PrayerNeedsThreeMonstersInSight) {
    see();
    addMonster(11, 10);
    addMonster(12, 10);
    see();
    // Two monsters are not enough: the scripted 0 would grant the prayer, yet nothing may be said.
    scriptRandomAnswers({0});
    rollPriestPrayerEvent(messageLog);
    EXPECT_EQ(messages(), "");
    clearScriptedAnswers();
    Monster* third = addMonster(10, 11);
    // The view is worked out again after the third monster has been added, as the event counts
    // monsters in sight.
    see();
    memterm::pushKeys("     ");
    scriptRandomAnswers({0});
    rollPriestPrayerEvent(messageLog);
    EXPECT_TRUE(shown("Suddenly an extremely bright light nearly blinds you"));
    for (const Monster* m = monsterList; m; m = m->next) EXPECT_EQ(m->stunTurns, 10);
    EXPECT_EQ(third->stunTurns, 10);
    // The list covers both calls, so the refused prayer must not have paused either: one pause in
    // total, of 50000.
    EXPECT_EQ(memterm::sleeps(), std::vector<std::uint32_t>{50000});
}

TEST_F(StepEventsTest, WarmBreezeDriesByTheDepthStep) {
    // The breeze warms and then dries a worn wet piece by 15 x the depth
    // step, trunc((floor index x 1.43 + 1) / 2).
    struct Case {
        int floorIndex;
        int wetness;
        int warmthGained;
        int wetnessAfter;  // -1: dry
    };
    // Floor indexes 1 and 2 give 1.215 and 1.93, both cut to step 1, so 15. Index 3 gives 2.645,
    // step 2, so 30; index 20 gives 14.8, so 14 x 15 = 210; index 34 gives 24.81, so 24 x 15 =
    // 360. In the last row 29 is less than the 30 taken away, and the shirt ends dry.
    const Case cases[] = {
        {1, 1000, 15, 985}, {2, 1000, 15, 985},   {3, 1000, 30, 970},
        {20, 1000, 210, 790}, {34, 1000, 360, 640}, {3, 29, 30, -1},
    };
    const int shirt = kindNamed("linen shirt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floorIndex);
        TearDown();
        SetUp();
        openFloor(c.floorIndex, 10, 10);
        emptyPack();
        player.clothShirt = carry(shirt);
        player.carriedItems[player.clothShirt].prefixOrWetness = c.wetness;
        // A middling warmth brings the "blows your face" text; the hot body in the events table
        // above gets the sweaty one.
        player.warmth = 5000;
        EXPECT_TRUE(run(rollWarmBreezeEvent, {0}));
        EXPECT_TRUE(shown("A warm breeze blows your face."));
        EXPECT_EQ(player.warmth, 5000 + c.warmthGained);
        EXPECT_EQ(player.carriedItems[player.clothShirt].prefixOrWetness, c.wetnessAfter);
        // The drying is announced when the piece becomes fully dry. A shirt that merely loses some
        // wetness gets no word.
        EXPECT_EQ(shown("The wave of warmth dries out your linen shirt."), c.wetnessAfter == -1);
    }
}

}  // namespace

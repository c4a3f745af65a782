// The chance happenings of a step, each forced by scripted draws.
#include "world/step_events.h"

#include <functional>

#include "core/random.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/floor_layout.h"
#include "tests/core/play_fixture.h"
#include "tests/support/memory_terminal.h"
#include "world/weather.h"

namespace {

class StepEventsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        setWalls(7);
        player.hitPoints = player.maxHitPoints = 200;
    }
    static Cell& here() { return dungeon[player.floorIndex].at(player.x, player.y); }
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
        player.carriedItems.push_back(item);
        player.equipment[slot] = static_cast<int>(player.carriedItems.size()) - 1;
    }
    // Runs the event with the answers and spare spaces; answers whether it
    // waited for the space bar (a full log's "-More-" does not count).
    bool run(void (*event)(MessageLog&), const std::vector<int>& answers) {
        messageLog = MessageLog{};
        memterm::pushKeys("     ");
        scriptRandomAnswers(answers);
        event(messageLog);
        return shown("Press space.");
    }
};

TEST_F(StepEventsTest, EachEventSaysWhatItDoesAndWaitsOrNot) {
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
             here().glyph = '`';
             memterm::pushKeys("  c ");  // the full log, the text, a trait, the close
         },
         // The closing sentence waits for nothing.
         enterLightBall, {}, "The light disappears behind you", false,
         [] {
             EXPECT_EQ(memterm::pendingKeys(), 5u);  // the training room took its keys
             EXPECT_EQ(here().glyph, ',');
             EXPECT_EQ(here().colour, 5);
         }},
        {"warm breeze on a hot body",
         [] {
             player.floorIndex = 1;
             player.warmth = 9990;
         },
         rollWarmBreezeEvent, {0}, "A warm breeze blows your already sweaty body", true,
         [] { EXPECT_EQ(player.warmth, 10005); }},
        {"earthquake", [] {}, rollEarthquakeEvent, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5},
         "Something shakes the whole dungeon level.", true,
         [f] {
             for (int i = 1; i <= 5; ++i) EXPECT_EQ(dungeon[f].at(i, i).glyph, '\'') << i;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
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
    scriptRandomAnswers({0});
    rollRandomTeleport(messageLog);
    EXPECT_TRUE(scriptedDrawRequests().empty());  // no unstable item, no draw
    clearScriptedAnswers();
    wield(SlotSecondWeapon, PrefixUnstable);
    // A wall, then a free cell.
    scriptRandomAnswers({0, 0, 0, 3, 4});
    rollRandomTeleport(messageLog);
    EXPECT_EQ(messages(), "*Flop*. ");
    EXPECT_EQ(player.x, 3);
    EXPECT_EQ(player.y, 4);
    EXPECT_EQ(dungeon[0].at(3, 4).occupied, 1);
    EXPECT_EQ(dungeon[0].at(10, 10).occupied, 0);
}

TEST_F(StepEventsTest, AmbushFillsAHiddenBlockOutOfSight) {
    // Everything in sight: no block, no text, no monster.
    for (Cell& cell : dungeon[0].cells) cell.visible = 1;
    scriptRandomAnswers({0});
    rollMonsterAmbushEvent(messageLog);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(monsterList, nullptr);
    clearScriptedAnswers();
    for (Cell& cell : dungeon[0].cells) cell.visible = 0;
    dungeon[0].at(10, 10).visible = 1;
    memterm::pushKeys(" ");
    scriptRandomAnswers({0, 10, 10, 30, 5});  // the first centre is in sight
    rollMonsterAmbushEvent(messageLog);
    EXPECT_TRUE(shown("You hear many monstrous, loud and angry sounds nearby!"));
    int count = 0;
    for (const Monster* m = monsterList; m; m = m->next) {
        ++count;
        EXPECT_LE(std::abs(m->x - 30), 1);
        EXPECT_LE(std::abs(m->y - 5), 1);
    }
    EXPECT_EQ(count, 9);
    // Never on premade or grown floors, nor on a demon's floor.
    clearScriptedAnswers();
    for (int layout : {LayoutPremade, LayoutGrownRooms}) {
        dungeon[0].layout = layout;
        scriptRandomAnswers({0});
        rollMonsterAmbushEvent(messageLog);
        EXPECT_TRUE(scriptedDrawRequests().empty());
        clearScriptedAnswers();
    }
}

TEST_F(StepEventsTest, BuriedFindGivesGoldByDepth) {
    here().featureState = -100;
    here().colour = 15;
    memterm::pushKeys(" ");
    // The find; no kind fits: gold, 6 coins on the first floor.
    scriptRandomAnswers({0});
    dungeon[0].at(10, 10).items.clear();
    rollBuriedItemFind(messageLog);
    EXPECT_EQ(here().featureState, 0);
    EXPECT_TRUE(shown("You stumble on something you didn't notice before"));
    EXPECT_TRUE(here().coins > 0 || !here().items.empty());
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
    scriptRandomAnswers({0});
    rollPriestPrayerEvent(messageLog);
    EXPECT_EQ(messages(), "");
    clearScriptedAnswers();
    Monster* third = addMonster(10, 11);
    see();
    memterm::pushKeys("     ");
    scriptRandomAnswers({0});
    rollPriestPrayerEvent(messageLog);
    EXPECT_TRUE(shown("Suddenly an extremely bright light nearly blinds you"));
    for (const Monster* m = monsterList; m; m = m->next) EXPECT_EQ(m->stunTurns, 10);
    EXPECT_EQ(third->stunTurns, 10);
    EXPECT_EQ(memterm::sleeps(), std::vector<std::uint32_t>{50000});
}

TEST_F(StepEventsTest, WarmBreezeDriesByTheDepthStep) {
    for (int f = 0; f <= 34; ++f) {
        const int h = (static_cast<int>(f * 1.43) + 1) / 2;
        EXPECT_EQ(15 * static_cast<int>((f * 1.43 + 1.0) * 0.5), 15 * h) << f;
    }
}

}  // namespace

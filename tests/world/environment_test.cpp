// The end-of-turn pass: its order, wandering monsters, the vaporizing melt,
// the domination ring and the slush.
#include "world/environment.h"

#include "core/random.h"
#include "dungeon/floor_kinds.h"
#include "dungeon/floor_layout.h"
#include "tests/core/play_fixture.h"
#include "tests/support/memory_terminal.h"
#include "world/weather.h"

namespace {

class EnvironmentTest : public PlayTest {
protected:
    // Looks the cell up afresh on each call, so it follows the player when a test moves him or
    // changes his floor.
    static Cell& here() { return dungeon[player.floorIndex].at(player.x, player.y); }
    // A carried accessory of the kind, worn in the slot field given.
    void wearAccessory(std::int32_t Player::*slot, int accessoryKind) {
        int row = -1;
        for (int i = 0; i < ItemTypeCount && row < 0; ++i)
            if (itemTypes[i].itemClass == ClassAccessory && itemTypes[i].primaryValue == accessoryKind) row = i;
        ASSERT_GE(row, 0);
        ItemData item;
        item.type = row;
        item.quantity = 1;
        player.carriedItems.push_back(item);
        player.*slot = static_cast<int>(player.carriedItems.size()) - 1;
    }
    void wieldWithPrefix(int prefixKind) {
        ItemData item;
        item.type = kindNamed("crude copper sword");
        item.quantity = 1;
        item.durability = 10;
        // The item stores the row of the prefix in the table and not its id, so the id has to be
        // translated first.
        for (int row = 0; row < ItemPrefixCount; ++row)
            if (itemPrefixes[row].id == prefixKind) item.prefixOrWetness = row;
        player.carriedItems.push_back(item);
        player.equipment[SlotMainWeapon] = static_cast<int>(player.carriedItems.size()) - 1;
    }
};

TEST_F(EnvironmentTest, PassRunsItsStepsInOrder) {
    player.activeBuff = 28;  // the wild rage, with no points left
    player.specialPoints = 0;
    Cell& camp = dungeon[0].at(40, 5);  // too far to warm him
    camp.glyph = '~';
    camp.remembered = 1;
    camp.visible = 1;
    // Together with the flags above, this puts the fire at the point where the pass announces that
    // it will die soon.
    camp.featureState = 11;
    // The rage pushes warmth 30 along its trend, to 2001; the drift then
    // turns it cold.
    player.warmth = 2001;
    int trend = 0;
    // The trend is read first because the rage pushes along it. A rising trend needs a start of
    // 1971 to reach 2001, and a falling one needs 2031.
    player.describeTemperatureTrend(&trend);
    player.warmth = trend > 0 ? 1971 : 2031;
    // These three have a single turn left, so this very pass ends them and prints their messages.
    player.poisonTurns = 1;
    player.frostbite = 1;
    player.horrorTurns = 1;
    player.strengthBoost = 11;
    wieldWithPrefix(PrefixVaporizing);
    Cell& block = dungeon[0].at(11, 11);
    block.glyph = '\'';
    block.inView = 1;
    here().glyph = ',';
    dungeon[0].weather = WeatherSnowing;
    // Long output stops for a key several times, and these spaces answer the pauses.
    memterm::pushKeys("     ");
    // No wanderer; the slush stays off the clothes, then 2 turns; the snow
    // stops.
    scriptRandomAnswers({1, 1, 0, 0});
    applyEndOfTurnEnvironment(messageLog);
    // The draw limits in sequence check the order a second time: 350 for the wanderer, 25 and 2
    // for the slush, 600 for the snow.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{350, 25, 2, 600}));
    std::string all;
    for (int i = MessageHistorySize - 1; i >= 0; --i) all += stripColourCodes(messageLog.history[i]) + " ";
    // Part of the text has already moved to the history and the rest is still pending, so both are
    // joined before searching.
    all += messages();
    // One text: no "-More-", single blanks.
    for (std::size_t more; (more = all.find("-More-")) != std::string::npos;) all.erase(more, 6);
    std::string text;
    for (char ch : all)
        if (ch != ' ' || (!text.empty() && text.back() != ' ')) text += ch;
    all = text;
    const char* inOrder[] = {
        "You run out of energy to rage.",
        "The campfire's flame will die soon",
        "You feel cold.",
        "You aren't poisoned anymore.",
        "You recover from the frostbite.",
        "You aren't horrified anymore.",
        "Your temporary strength boost is quickly fading away.",
        "*Slosh*.",
        "You step into the slush",
        "The snowing stops.",
    };
    // Each search starts where the previous text was found, so a message that comes too early is
    // reported as missing.
    std::size_t at = 0;
    for (const char* text : inOrder) {
        const std::size_t found = all.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << " in " << all;
        at = found;
    }
    EXPECT_EQ(player.slownessTurns, 2);
    EXPECT_EQ(block.glyph, '.');
}

TEST_F(EnvironmentTest, WanderingMonsterRanges) {
    // The first limit grows by 6 per floor, from 380 at index 5 to 506 at index 26, and falls to
    // 200 at level 20 or 100 on an exciting floor. The last limit, for the variant, shrinks from
    // 23 to 13 on a slippery floor and to 16 with grown rooms. An empty list means that nothing is
    // drawn and nobody comes.
    struct Case {
        const char* name;
        int floorIndex, level, kind, layout;
        std::vector<int> requests;  // N, the cell, then V when it is drawn
    };
    const Case cases[] = {
        {"ordinary floor", 5, 10, KindOrdinary, LayoutCave, {380, 78, 17, 23}},
        {"a high level", 5, 20, KindOrdinary, LayoutCave, {200, 78, 17, 23}},
        {"an exciting floor", 5, 10, KindExciting, LayoutCave, {100, 78, 17, 20}},
        {"a slippery floor", 5, 10, KindSlippery, LayoutCave, {380, 78, 17, 13}},
        {"grown rooms", 5, 10, KindOrdinary, LayoutGrownRooms, {380, 78, 17, 16}},
        {"no variant range left", 26, 10, KindSlippery, LayoutGrownRooms, {506, 78, 17}},
        {"a premade floor", 5, 10, KindOrdinary, LayoutPremade, {}},
        {"a dull floor", 5, 10, KindDull, LayoutCave, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is restarted by hand so that each case begins without the monster and the
        // draws of the case before.
        TearDown();
        SetUp();
        openFloor(c.floorIndex, 10, 10);
        player.floorIndex = c.floorIndex;
        player.level = c.level;
        dungeon[c.floorIndex].kind = c.kind;
        dungeon[c.floorIndex].layout = c.layout;
        // A variant range below 1 takes no answer.
        scriptRandomAnswers(c.requests.size() == 4 ? std::vector<int>{0, 30, 5, 1} : std::vector<int>{0, 30, 5});
        spawnWanderingMonster(messageLog);
        EXPECT_EQ(scriptedDrawRequests(), c.requests);
        EXPECT_EQ(monsterList != nullptr, !c.requests.empty());
        if (monsterList) {
            // The drawn cell is shifted by one, so the answers 30 and 5 mean column 31 and row 6.
            EXPECT_EQ(monsterList->x, 31);
            EXPECT_EQ(monsterList->y, 6);
        }
        EXPECT_EQ(messages(), "");
    }
}

TEST_F(EnvironmentTest, WanderersStayAwayFromCrowdsAndSight) {
    // The crowd stands far from the player and from the cell where the newcomer is expected.
    for (int i = 0; i < 30; ++i) addMonster(40 + i % 30, 15)->alive = 1;
    see();
    // The first cell drawn is in sight, the second not.
    scriptRandomAnswers({0, 9, 9, 30, 5, 1});
    spawnWanderingMonster(messageLog);
    int count = 0;
    bool outOfSight = false;
    for (const Monster* m = monsterList; m; m = m->next) {
        ++count;
        outOfSight = outOfSight || (m->x == 31 && m->y == 6);
    }
    EXPECT_EQ(count, 31);  // 30 still allow one more
    EXPECT_TRUE(outOfSight);
    clearScriptedAnswers();
    scriptRandomAnswers({0, 30, 6, 1});
    spawnWanderingMonster(messageLog);
    // The first draw is still made with 31 monsters on the floor and its answer of 0 would let one
    // come. The crowd is what stops it, before a cell is drawn.
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{350});  // 31 on the floor
}

TEST_F(EnvironmentTest, AVariantThundersExceptInCaves) {
    dungeon[0].layout = LayoutRegion;
    memterm::pushKeys(" ");
    // The last answer decides about the variant: 0 makes one, while the 1 used in the tests above
    // doesn't.
    scriptRandomAnswers({0, 30, 5, 0});
    spawnWanderingMonster(messageLog);
    EXPECT_TRUE(shown("You hear threatening thundering. Something powerful lurks nearby."));
    clearScriptedAnswers();
    messageLog = MessageLog{};
    dungeon[0].layout = LayoutCave;
    // The row answer is 7 this time, so this monster gets (31, 8) and not the cell the first one
    // already holds.
    scriptRandomAnswers({0, 30, 7, 0});
    spawnWanderingMonster(messageLog);
    EXPECT_EQ(messages(), "");
}

TEST_F(EnvironmentTest, DominationRingCompelsVisibleArchersOnly) {
    // The three monsters each test one condition: the archer is in sight and shoots, the rat is in
    // sight but has no ranged attack, and the far archer shoots but can't be seen.
    wearAccessory(&Player::leftRing, AccessoryMeleeOnly);
    Monster* archer = addMonster(11, 10, "kobold archer");
    archer->hasRangedAttack = 1;
    Monster* brawler = addMonster(9, 10, "rat");
    Monster* far = addMonster(40, 10, "kobold archer");
    far->hasRangedAttack = 1;
    see();
    // A 0 lets the ring send out its wave on this turn.
    scriptRandomAnswers({0});
    pulseDominationRing(messageLog);
    EXPECT_EQ(messages(),
              "Your ring sends out a wave of bloodthirsty domination, compelling all visible monsters into melee "
              "combat with you! ");
    EXPECT_EQ(archer->hasRangedAttack, 0);
    // The archer loses his ranged attack and is taunted for 6 turns. The rat gets no taunt
    // although it is just as close.
    EXPECT_EQ(archer->tauntTurns, 6);
    EXPECT_EQ(brawler->tauntTurns, 0);
    EXPECT_EQ(far->hasRangedAttack, 1);
}

TEST_F(EnvironmentTest, SlushSlowsUnlessQuick) {
    here().glyph = ',';
    // With this much speed the slush is skipped before any draw, so the scripted 0 stays unused
    // and has to be cleared.
    player.speedBoost = 3;
    scriptRandomAnswers({0});
    applySlush(messageLog);
    EXPECT_TRUE(scriptedDrawRequests().empty());
    clearScriptedAnswers();
    player.speedBoost = 0;
    player.slownessTurns = 4;
    // The first answer keeps the slush off the clothes. The second adds 1 to the basic 2 turns,
    // and these 3 go on top of the 4 already there to make 7.
    scriptRandomAnswers({1, 1});
    applySlush(messageLog);
    EXPECT_EQ(messages(), "");  // already slowed: no word
    EXPECT_EQ(player.slownessTurns, 7);
}

}  // namespace

// The scroll pedestal: reading it once, the spell drawn, and what each of the
// 23 spells does to the floor and the reader.
#include "world/piety.h"
#include "world/scroll_pedestal.h"

#include <functional>
#include <string>
#include <vector>

#include "core/output.h"
#include "core/random.h"
#include "dungeon/floor_kinds.h"
#include "items/item_factory.h"
#include "monsters/named_demons.h"
#include "tests/core/play_fixture.h"
#include "world/look.h"
#include "world/piety.h"
#include "world/sage.h"
#include "world/trap_kind.h"

namespace scroll_pedestal_tests {

// Reads a scroll pedestal with scripted dice and checks what the spell leaves in the log, on the
// map, on the screen and in the player. The first answer picks the spell out of 23, and the
// answers after it feed the draws that spell makes, so their order has to match the order of the
// draws. Player, dungeon, monster list, message log and terminal are shared globals. A test that
// tries several spells therefore goes back to freshCase before each one, then changes the state,
// reads the scroll and looks at the result.
constexpr int PlayerX = 10;
constexpr int PlayerY = 10;

// Supplies the starting position, the scripted reading and the helpers that take the spell's own
// text out of the transcript. SetUp stores a prepared player once, and freshCase copies that
// player back as often as a test needs it.
class PedestalTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // '-' stands for no bet. With a letter here the bet spell would be drawn again instead of
        // making its offer.
        player.resurrectionBet = '-';
        // Far out of reach, so that the experience spells show their plain gain; one case lowers
        // it to test the limit.
        player.experienceForNextLevel = 1000000;
        // The copy is taken after the two changes above, so they survive each reset, and before
        // freshCase, which overwrites the player with it.
        startingPlayer = player;
        freshCase();
    }
    // The open floor with an unread pedestal under the player as the game
    // began, nobody else on it and nothing said yet.
    void freshCase() {
        // Answers left over from the case before must not feed a draw made while the floor is set
        // up.
        clearScriptedAnswers();
        player = startingPlayer;
        openFloor(0, PlayerX, PlayerY);
        sages.clear();
        pedestal().glyph = '?';
        pedestal().colour = 15;
        // The unread state is what lets a spell be cast; reading turns it into PedestalBlank,
        // while the glyph remains '?'.
        pedestal().featureState = PedestalUnread;
        see();
        // Log and terminal are cleared last, so that whatever the setup said or drew is not taken
        // for the spell's work.
        messageLog = MessageLog{};
        memterm::reset();
    }
    // A shorthand for floor 0, where freshCase opens its floor. A test that opens another floor
    // has to go through dungeon with that index.
    static Floor& floor() { return dungeon[0]; }
    static Cell& pedestal() { return floor().at(PlayerX, PlayerY); }
    // Reads the scroll with the first answers of the dice given; any draw
    // after them is a real one.
    static void read(const std::vector<int>& answers) {
        // The script must be in place before the scroll is read, as the choice of the spell is
        // already the first draw.
        scriptRandomAnswers(answers);
        player.readPedestalScroll();
    }
    // The same with a key ready for the "-More-" of a log that fills up
    // with the scroll's long sentences; the next reset drops it when unused.
    static void readPastMore(const std::vector<int>& answers) {
        memterm::pushKey(' ');
        read(answers);
    }
    Player startingPlayer;
    bool said(const std::string& text) { return transcript().find(text) != std::string::npos; }
    // The whole transcript after the scroll's own sentence.
    std::string spellText() {
        const std::string all = transcript();
        // The last words before the spell speaks. For a transcript that ends with them and
        // "Nothing happens. ", the result is "Nothing happens. ".
        const std::string burnt = "Now there is only a blank scroll in front of you. ";
        const std::size_t at = all.find(burnt);
        // Without the sentence the whole transcript is returned, so that a failed comparison shows
        // what was really said.
        return at == std::string::npos ? all : all.substr(at + burnt.size());
    }
    // Every cell of the open floor out of the player's sight but the ones
    // listed, which stay hidden floor.
    static void hideOnly(const std::vector<std::pair<int, int>>& hidden) {
        // Everything is made visible first and the listed cells hidden after that; in the other
        // order they would be shown again.
        for (Cell& cell : floor().cells) cell.visible = 1;
        for (auto [x, y] : hidden) floor().at(x, y).visible = 0;
    }
    static int monstersOn(int floorIndex) {
        int count = 0;
        // The list holds the monsters of different floors together, so they have to be told apart
        // by their floor.
        for (const Monster* m = monsterList; m; m = m->next)
            if (m->floor == floorIndex) ++count;
        return count;
    }
    // Looks up a kind by its class, so the tests do not depend on the order of the item table.
    // Returns the first index above after, or -1 when there is none; callers use the result as an
    // index unchecked.
    static int firstKindOfClass(int itemClass, int after = -1) {
        for (int i = after + 1; i < ItemTypeCount; ++i)
            if (itemTypes[i].itemClass == itemClass) return i;
        return -1;
    }
};

TEST_F(PedestalTest, ABlankScrollSaysSoAndCastsNothing) {
    pedestal().featureState = PedestalBlank;
    player.gold = 7;
    // 16 would make the purse heavier. That no draw is requested and the gold stays at 7 shows
    // that a blank scroll stops before a spell is chosen.
    read({16});
    EXPECT_EQ(messages(), "This scroll is blank. ");
    EXPECT_TRUE(scriptedDrawRequests().empty());
    EXPECT_EQ(player.gold, 7);
    EXPECT_EQ(pedestal().glyph, '?');
}

TEST_F(PedestalTest, AFreshScrollBurnsAfterOneSpell) {
    player.gold = 7;
    readPastMore({16});
    EXPECT_EQ(pedestal().featureState, PedestalBlank);
    EXPECT_EQ(pedestal().glyph, '?');
    // A single draw out of 23: the spell is chosen once, and this one needs no dice of its own.
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{23});
    EXPECT_EQ(transcript(),
              "As you read the last magical word, the writing bursts into flames and is consumed by the flames in "
              "seconds. Now there is only a blank scroll in front of you. Your purse feels heavier! ");
    EXPECT_EQ(player.gold, 9);
    // Read again: only the blank scroll.
    messageLog = MessageLog{};
    // The same answer is offered again, so a second casting would show up as more gold than 9.
    readPastMore({16});
    EXPECT_EQ(messages(), "This scroll is blank. ");
    EXPECT_EQ(player.gold, 9);
}

// A standing bet is never offered again: the draw is made again until it is
// another spell, so the other spells keep their equal chances.
TEST_F(PedestalTest, WithABetStandingTheBetIsDrawnAgain) {
    player.resurrectionBet = 'r';
    player.gold = 7;
    // 22 is the bet. With a letter standing it is rejected twice, and the third draw, 16, is cast:
    // three draws out of 23 and 7 gold turned into 9.
    read({22, 22, 16});
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{23, 23, 23}));
    EXPECT_EQ(player.gold, 9);
    EXPECT_EQ(player.resurrectionBet, 'r');
    EXPECT_FALSE(said("mysterious voice"));
}

TEST_F(PedestalTest, TheBetTakesTheNextLowerCaseLetter) {
    // The first key turns the full message page; the others wait for a
    // letter.
    memterm::pushKeys(" 1A@{`");
    // A cursor key is no letter either. Among the keys before it, the backquote and the brace are
    // the neighbours of a and z in ASCII, so both ends of the accepted range are tried.
    memterm::pushKey(keys::Down);
    memterm::pushKey('q');
    read({22});
    // Nothing is left over: the keys that are no lower case letters were read and passed over, and
    // q ended the wait.
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.resurrectionBet, 'q');
    // Keys typed before the offer showed are thrown away before the letter
    // is read: only the key that turned the message page was read by then.
    EXPECT_EQ(memterm::inputFlushes(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(spellText(),
              "You hear a mysterious voice inside your head: \"I shall resurrect you once if you can predict the "
              "shape (letter) of the monster that will kill you!\" Enter a lower case letter. (Affects both "
              "cases) \"So be it.\" ");
}

// The spells that change the player or the floor without a screen of their
// own: one row each, with what it starts from and what it leaves.
TEST_F(PedestalTest, EachSpellDoesWhatItSays) {
    struct Case {
        const char* what;
        // All of these must be used up, which the loop checks; an answer left over means that the
        // spell made fewer draws than the row expects.
        std::vector<int> answers;  // the spell and the draws it makes
        // Runs after freshCase and before the scroll is read, so it changes a clean state that the
        // next row does not inherit.
        std::function<void()> before;
        // Compared as a beginning only, so a row may give just the first words, as the one with 1
        // hit point does.
        const char* text;  // how the log goes on after the scroll's own sentence
        std::function<void()> check;
    };
    const int potion = firstKindOfClass(ClassPotion);
    const int wand = firstKindOfClass(ClassWand);
    const int ring = firstKindOfClass(ClassAccessory);
    const int weapon = firstKindOfClass(ClassWeapon);
    // Puts the sword before the bottle, against the order of the pack. If the potion is in front
    // afterwards, the spell has sorted the pack again.
    const auto carryTwo = [&] {
        player.carriedItems.clear();
        // Equipment slots hold positions in the pack. As the pack is replaced, old positions would
        // point at the wrong items.
        for (std::int32_t& slot : player.equipment) slot = -1;
        ItemData sword;
        sword.type = weapon;
        sword.quantity = 1;
        ItemData bottle;
        bottle.type = potion;
        bottle.quantity = 1;
        player.carriedItems = {sword, bottle};
    };
    const auto forgetAll = [] {
        for (std::uint8_t& known : player.identifiedTypes) known = 0;
    };
    const std::vector<Case> cases = {
        {"reveal", {SpellRevealFloor}, [] {},
         "Suddenly you know unknown parts of the dungeon! ",
         [] {
             // One cell far from the player and one corner of the frame: the spell reaches floor
             // and walls that were not seen from where he stands.
             EXPECT_EQ(floor().at(40, 15).remembered, 1);
             EXPECT_EQ(floor().at(0, 0).remembered, 1);
             EXPECT_EQ(memterm::charAt(40, 15), '.');
             // Remembered floor out of sight is drawn in dark grey, which also shows that the
             // screen was drawn again.
             EXPECT_EQ(memterm::colourAt(40, 15), DarkGrey);
         }},
        {"forget", {SpellForgetFloor},
         [] {
             for (Cell& cell : floor().cells) cell.remembered = 1;
             // A trap already found. Forgetting the floor has to take its mark off the map too, so
             // the glyph goes back to '.'.
             floor().at(20, 5).glyph = '^';
             floor().at(20, 5).trapKind = TrapLavaWave;
         },
         "Suddenly you forget the layout of the floor! ",
         [] {
             EXPECT_EQ(floor().at(40, 15).remembered, 0);
             EXPECT_EQ(floor().at(20, 5).glyph, '.');
             EXPECT_EQ(memterm::charAt(40, 15), ' ');
         }},
        {"identify", {SpellIdentify, weapon, ring},
         [&] {
             forgetAll();
             carryTwo();
         },
         "You receive new knowledge... But you don't know what. Some item has been identified. ",
         [&] {
             // The weapon is drawn first but is not a kind that can be learned, so another draw
             // follows and the ring is learned instead.
             EXPECT_EQ(player.identifiedTypes[weapon], 0);
             EXPECT_EQ(player.identifiedTypes[ring], 1);
             EXPECT_EQ(player.identifiedTypes[potion], 0);
             // The pack is in its order again: the potion first.
             EXPECT_EQ(player.carriedItems.front().type, potion);
         }},
        {"unidentify", {SpellUnidentify, potion, wand},
         [&] {
             forgetAll();
             carryTwo();
             // The potion is drawn first and is not known, so it is passed over; the wand is the
             // next draw and is forgotten. The weapon is known as well but is not drawn, and stays
             // known.
             player.identifiedTypes[wand] = 1;
             player.identifiedTypes[weapon] = 1;
         },
         "You forget something... But you don't remember what. Some item has been unidentified. ",
         [&] {
             EXPECT_EQ(player.identifiedTypes[wand], 0);
             EXPECT_EQ(player.identifiedTypes[weapon], 1);
             EXPECT_EQ(player.carriedItems.front().type, potion);
         }},
        {"unidentify, nothing known", {SpellUnidentify}, forgetAll, "Nothing happens. ", [] {
             // The choice of the spell is the only draw: with nothing known, no search is started.
             EXPECT_EQ(scriptedDrawRequests().size(), 1u);
         }},
        {"toxic gas", {SpellToxicGas},
         [this] {
             player.hitPoints = 7;
             addMonster(20, 5, "rat", 10);
             addMonster(21, 5, "rat", 1);
             // This rat is moved to the floor below and must keep its 9 hit points, as the gas
             // fills one floor.
             addMonster(22, 5, "rat", 9)->floor = 1;
         },
         "The whole level is filled with green, toxic gas. After three seconds of coughing it's gone. Everyone on "
         "the floor has taken damage now. ",
         [] {
             // The gas takes half the hit points, rounded down: 7 loses 3 and keeps 4, 10 loses 5,
             // and 1 loses 1 / 2 = 0. So the gas alone does not kill.
             EXPECT_EQ(player.hitPoints, 4);
             std::vector<int> left;
             for (const Monster* m = monsterList; m; m = m->next) left.push_back(m->hitPoints);
             EXPECT_EQ(left, (std::vector<int>{5, 1, 9}));
         }},
        {"toxic gas at 1 hit point", {SpellToxicGas}, [] { player.hitPoints = 1; }, "The whole level",
         [] { EXPECT_EQ(player.hitPoints, 1); }},
        {"traps destroyed", {SpellDestroyTraps},
         [] {
             // Two traps of one kind, the first hidden and the second already showing. The hidden
             // one goes, while the one in view keeps its kind and its glyph.
             floor().at(20, 5).trapKind = TrapAlarmBell;
             floor().at(21, 5).trapKind = TrapAlarmBell;
             floor().at(21, 5).glyph = '^';
             floor().at(21, 5).colour = trapColour(TrapAlarmBell);
         },
         "The level feels safer now. The spell destroyed all traps on this floor. ",
         [] {
             EXPECT_EQ(floor().at(20, 5).trapKind, NoTrap);
             EXPECT_EQ(floor().at(21, 5).trapKind, TrapAlarmBell);
             EXPECT_EQ(floor().at(21, 5).glyph, '^');
         }},
        {"iceblocks destroyed", {SpellMeltIceblocks},
         [] {
             floor().at(20, 5).glyph = '\'';
             floor().at(20, 5).colour = 11;
         },
         "You smell dirty steam. The spell destroyed all iceblocks on this floor. ",
         [] {
             EXPECT_EQ(floor().at(20, 5).glyph, '.');
             // The block becomes floor but its colour stays, and the walls of the frame are not
             // touched.
             EXPECT_EQ(floor().at(20, 5).colour, 11);
             EXPECT_EQ(floor().at(0, 0).glyph, '#');
         }},
        {"curse knowledge", {SpellCurseKnowledge}, carryTwo,
         "You receive new knowledge concerning your items' curse statuses. ",
         [] {
             for (const ItemData& item : player.carriedItems) EXPECT_EQ(item.identified, 1);
         }},
        {"purse lighter", {SpellPurseLighter}, [] { player.gold = 7; }, "Your purse feels lighter! ",
         [] { EXPECT_EQ(player.gold, 6); }},
        {"purse lighter, empty", {SpellPurseLighter}, [] { player.gold = 0; }, "Nothing happens. ",
         [] { EXPECT_EQ(player.gold, 0); }},
        {"purse heavier", {SpellPurseHeavier}, [] { player.gold = 7; }, "Your purse feels heavier! ",
         [] { EXPECT_EQ(player.gold, 9); }},
        {"purse heavier, empty", {SpellPurseHeavier}, [] { player.gold = 0; }, "Your purse feels heavier! ",
         [] { EXPECT_EQ(player.gold, 0); }},
        {"experience up from 0", {SpellExperienceUp}, [] { player.experience = 0; }, "You feel more experienced. ",
         [] { EXPECT_EQ(player.experience, 1); }},
        {"experience up from 10", {SpellExperienceUp}, [] { player.experience = 10; },
         "You feel more experienced. ", [] { EXPECT_EQ(player.experience, 13); }},
        {"experience up short of the level", {SpellExperienceUp},
         [] {
             // The gain stops one point short of the next level: at 99 of 100 there is no room
             // left, so the message appears but neither experience nor level changes.
             player.experience = 99;
             player.experienceForNextLevel = 100;
         },
         "You feel more experienced. ",
         [] {
             EXPECT_EQ(player.experience, 99);
             EXPECT_EQ(player.level, 1);
         }},
        {"experience down from 1", {SpellExperienceDown}, [] { player.experience = 1; },
         "You feel less experienced. ", [] { EXPECT_EQ(player.experience, 0); }},
        {"experience down from 100", {SpellExperienceDown}, [] { player.experience = 100; },
         "You feel less experienced. ", [] { EXPECT_EQ(player.experience, 85); }},
        {"experience down from 0", {SpellExperienceDown}, [] { player.experience = 0; }, "Nothing happens. ",
         [] { EXPECT_EQ(player.experience, 0); }},
        {"piety up from 1000", {SpellPietyUp}, [] { player.piety = 1000; }, "You feel closer to the Goddess. ",
         [] { EXPECT_EQ(player.piety, 1500); }},
        {"piety up from 100", {SpellPietyUp}, [] { player.piety = 100; }, "You feel closer to the Goddess. ",
         [] { EXPECT_EQ(player.piety, 210); }},
        {"piety up far above the deepest floor", {SpellPietyUp},
         [] {
             // The gain is the larger of half the piety and half a prayer's cost. In the rows
             // above, 1000 gains 500, while 100 gains 220 / 2 = 110 instead of 50. Here 660 / 2 =
             // 330 lifts 100 to 430.
             player.piety = 100;
             player.deepestFloorIndex = 20;  // a prayer costs 660
         },
         "You feel closer to the Goddess. ", [] { EXPECT_EQ(player.piety, 430); }},
        {"piety up after the last demon", {SpellPietyUp},
         [] {
             // Half of 1320 is 660, which beats half the piety, 500, so 1000 becomes 1660.
             player.piety = 1000;
             player.demonSlain[Uramesiel] = 1;  // a prayer costs 1320
         },
         "You feel closer to the Goddess. ", [] { EXPECT_EQ(player.piety, 1660); }},
        // Half of a piety near an int's end would overflow it and leave a
        // save that no load accepts.
        {"piety up near the ceiling", {SpellPietyUp}, [] { player.piety = PietyCeiling - 10; },
         "You feel closer to the Goddess. ", [] { EXPECT_EQ(player.piety, PietyCeiling); }},
        {"piety down from 1000", {SpellPietyDown}, [] { player.piety = 1000; },
         "You feel further away from the Goddess. ", [] { EXPECT_EQ(player.piety, 667); }},
        {"piety down from 100, whatever the deepest floor and the demons", {SpellPietyDown},
         [] {
             // The loss is the larger of a third of the piety and a third of the base cost: 1000
             // loses 333, but 100 loses 220 / 3 = 73 and ends at 27. Depth and demons do not raise
             // it. A negative piety also loses 73, so -50 becomes -123.
             player.piety = 100;
             player.deepestFloorIndex = 20;
             player.demonSlain[Uramesiel] = 1;
         },
         "You feel further away from the Goddess. ", [] { EXPECT_EQ(player.piety, 27); }},
        {"piety down below zero", {SpellPietyDown}, [] { player.piety = -50; },
         "You feel further away from the Goddess. ", [] { EXPECT_EQ(player.piety, -123); }},
        {"shockwave", {SpellShockwave},
         [] {
             // Dizziness adds to what is there: 3 turns and 10 more make 13.
             player.confusionTurns = 3;
             for (int x = 4; x <= 6; ++x) {
                 floor().at(x, 5).glyph = '#';
                 floor().at(x, 5).colour = Cyan;
                 // Marked as drawn, like the corner below, to show that the spell clears the mark
                 // and so has the walls drawn anew.
                 floor().at(x, 5).wallDrawn = 1;
             }
             floor().at(0, 0).wallDrawn = 1;
         },
         "A huge shockwave travels through this floor. You feel dizzy. ",
         [] {
             EXPECT_EQ(player.confusionTurns, 13);
             for (int x = 4; x <= 6; ++x) {
                 // Inner walls turn into the glyph that the iceblock row uses, and keep the colour
                 // they had.
                 EXPECT_EQ(floor().at(x, 5).glyph, '\'');
                 EXPECT_EQ(floor().at(x, 5).colour, Cyan);
             }
             // The frame of the map stays, and every wall is drawn again.
             for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, 9}, {79, 9}, {40, 0}, {40, 18}})
                 EXPECT_EQ(floor().at(x, y).glyph, '#') << x << "," << y;
             EXPECT_EQ(floor().at(0, 0).wallDrawn, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: reset first, then the row's own preparation, then the reading, and
        // the check before the next reset.
        freshCase();
        c.before();
        readPastMore(c.answers);
        // The dice script must be empty, or the spell took a different path from the one the row
        // describes.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(spellText().rfind(c.text, 0), 0u) << spellText();
        c.check();
    }
}

TEST_F(PedestalTest, RevealAndForgetFizzleOnTheFloorWithoutMemory) {
    for (int spell : {SpellRevealFloor, SpellForgetFloor}) {
        SCOPED_TRACE(spell);
        freshCase();
        floor().kind = KindConfusingPassages;
        for (Cell& cell : floor().cells) cell.remembered = 0;
        // One remembered cell among forgotten ones shows both failures: forgetting would clear
        // this cell, revealing would set the one at (40, 15). The '^' below would also be wiped by
        // forgetting.
        floor().at(20, 5).remembered = 1;
        floor().at(21, 5).glyph = '^';
        // Cleared after the changes to the floor, so that the empty print log further down speaks
        // for the spell alone.
        memterm::reset();
        read({spell});
        EXPECT_EQ(spellText(), "The spell fizzles! ");
        EXPECT_EQ(floor().at(20, 5).remembered, 1);
        EXPECT_EQ(floor().at(40, 15).remembered, 0);
        EXPECT_EQ(floor().at(21, 5).glyph, '^');
        // The screen was not redrawn.
        EXPECT_TRUE(memterm::printLog().empty());
    }
}

TEST_F(PedestalTest, SensingTrapsRevealsThemAll) {
    floor().at(20, 5).trapKind = TrapLavaWave;
    floor().at(30, 7).trapKind = TrapPurseTeleportRay;
    floor().at(30, 7).glyph = '^';
    floor().at(30, 7).colour = trapColour(TrapPurseTeleportRay);
    // A hidden trap right beside the player, so that it can be examined with the look command
    // afterwards.
    floor().at(PlayerX + 1, PlayerY).trapKind = TrapBlowpipePowder;
    // Keys other than space wait on both screens.
    memterm::pushKeys("x yz ");
    read({SpellSenseTraps});
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    // The announcement was on the message rows before the first wait.
    bool announced = false;
    // The log's lines carry colour codes, which would break up the sentence, so they are removed
    // before the search.
    for (const std::string& line : messageLog.history)
        announced = announced || stripColourCodes(line).find("You sense the presence of traps! Press space.") !=
                                     std::string::npos;
    EXPECT_TRUE(announced);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{20, 5}, {30, 7}, {PlayerX + 1, PlayerY}})
        EXPECT_TRUE(memterm::printed("^", x, y, LightRed)) << x << "," << y;
    // printed() searches everything that was written since the reset, while findText() and
    // charAt() look at the screen as it is now. That is why the prompt is found here and not after
    // the game screen has come back.
    EXPECT_TRUE(memterm::printed("Press space.", 33, 23, Cyan));
    // Sensing turns hidden traps into found ones: the cell gets the '^' and the colour of its
    // kind, while the sensing screen showed them all in light red.
    EXPECT_EQ(floor().at(20, 5).glyph, '^');
    EXPECT_EQ(floor().at(20, 5).colour, 12);
    EXPECT_EQ(floor().at(30, 7).colour, 6);
    EXPECT_EQ(floor().at(PlayerX + 1, PlayerY).colour, 14);
    // The game screen is back: the map, the player and the panel.
    EXPECT_EQ(memterm::charAt(PlayerX, PlayerY), '@');
    EXPECT_EQ(memterm::charAt(PlayerX + 1, PlayerY), '^');
    EXPECT_FALSE(memterm::findText("Press space."));
    // The look command names a trap it revealed.
    describeMapCell(player, PlayerX + 1, PlayerY);
    // Sixteen characters cover the text and the blank after it, so a longer name in its place
    // would not pass.
    EXPECT_EQ(memterm::textAt(0, 19, 16), "a blinding trap ");
}

TEST_F(PedestalTest, SensingMonstersShowsThoseOfTheFloorAndChangesNothing) {
    // Different glyphs and colours show that a monster appears as itself. The third one, on floor
    // 1, must not appear.
    addMonster(30, 5)->colour = Brown;
    Monster* far = addMonster(31, 5, "goblin");
    far->glyph = 'g';
    far->colour = Green;
    addMonster(32, 5)->floor = 1;
    // A full copy of the floor, taken before the spell. Sensing traps rewrites cells, whereas
    // sensing monsters has to leave them as they were.
    const Floor before = floor();
    // One space for each of the two waits: the announcement and the screen with the monsters.
    memterm::pushKeys("  ");
    read({SpellSenseMonsters});
    EXPECT_TRUE(said("You sense the presence of monsters! Press space."));
    EXPECT_TRUE(memterm::printed("r", 30, 5, Brown));
    EXPECT_TRUE(memterm::printed("g", 31, 5, Green));
    bool otherFloorShown = false;
    // The whole print log is searched, because the final screen could no longer show a monster
    // that had been drawn for a moment.
    for (const memterm::Print& print : memterm::printLog())
        otherFloorShown = otherFloorShown || (print.x == 32 && print.y == 5 && print.text == "r");
    EXPECT_FALSE(otherFloorShown);
    EXPECT_TRUE(memterm::printed("Press space.", 33, 23, Cyan));
    for (int i = 0; i < MapWidth * MapHeight; ++i) {
        EXPECT_EQ(floor().cells[i].glyph, before.cells[i].glyph);
        EXPECT_EQ(floor().cells[i].trapKind, before.cells[i].trapKind);
    }
    EXPECT_EQ(memterm::charAt(PlayerX, PlayerY), '@');
}

TEST_F(PedestalTest, SensingItemsShowsTheTopItemOrTheMoney) {
    const int potion = firstKindOfClass(ClassPotion);
    const int wand = firstKindOfClass(ClassWand);
    addItemToList(floor().at(20, 5).items, potion, -1, 0, 0, 0, -1, 0);
    // Two items on one cell, where the potion's glyph has to stand for both. The next cell has
    // coins alone, and the third has both, where the item is shown before the money.
    addItemToList(floor().at(20, 5).items, wand, -1, 0, 0, 0, -1, 0);
    floor().at(21, 5).coins = 30;
    addItemToList(floor().at(22, 5).items, wand, -1, 0, 0, 0, -1, 0);
    floor().at(22, 5).coins = 30;
    memterm::pushKeys("  ");
    read({SpellSenseItems});
    EXPECT_TRUE(said("You sense the presence of items! Press space."));
    EXPECT_TRUE(memterm::printed(std::string(1, itemTypes[potion].glyph), 20, 5, LightRed));
    EXPECT_TRUE(memterm::printed("$", 21, 5, Yellow));
    EXPECT_TRUE(memterm::printed(std::string(1, itemTypes[wand].glyph), 22, 5, LightRed));
    EXPECT_TRUE(memterm::printed("Press space.", 33, 23, Cyan));
    // Coins and items still lie where they were: sensing neither moves nor takes them.
    EXPECT_EQ(floor().at(21, 5).coins, 30);
    EXPECT_EQ(floor().at(20, 5).items.size(), 2u);
}

TEST_F(PedestalTest, MoreTrapsHideOnPlainFloor) {
    floor().at(22, 5).trapKind = TrapAlarmBell;  // replaced
    floor().at(23, 5).glyph = '^';               // not plain floor
    // After the spell come a column and a row, and a trap kind only if the cell is plain floor.
    // (0, 0) is wall and (23, 5) shows '^', so both cost two answers without a kind. Then (20, 5)
    // takes kind 8, (21, 5) 0, (22, 5) 17, (20, 5) again 3, and (24, 5) 4.
    readPastMore({SpellMoreTraps, 0, 0, 23, 5, 20, 5, 8, 21, 5, 0, 22, 5, 17, 20, 5, 3, 24, 5, 4});
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_EQ(spellText(), "The level feels more dangerous now! The spell added more traps to the floor. ");
    EXPECT_EQ(floor().at(0, 0).trapKind, NoTrap);
    EXPECT_EQ(floor().at(23, 5).trapKind, NoTrap);
    EXPECT_EQ(floor().at(20, 5).trapKind, 4);  // placed twice: the last kind holds
    // The kind is the answer plus one, because 0 out of 18 must not mean a cell without a trap: 0
    // gives 1 here, and 17 gives 18 below.
    EXPECT_EQ(floor().at(21, 5).trapKind, 1);
    EXPECT_EQ(floor().at(22, 5).trapKind, 18);
    EXPECT_EQ(floor().at(24, 5).trapKind, 5);
    // The new traps are hidden: the cells still look like plain floor. That is also why (20, 5)
    // could be chosen twice.
    for (int x : {20, 21, 22, 24}) EXPECT_EQ(floor().at(x, 5).glyph, '.');
    const std::vector<int> firstDraws(scriptedDrawRequests().begin(), scriptedDrawRequests().begin() + 6);
    EXPECT_EQ(firstDraws, (std::vector<int>{23, 80, 19, 80, 19, 80}));
    // The eighth request is the first kind. It follows three pairs of column and row, of which the
    // first two were rejected.
    EXPECT_EQ(scriptedDrawRequests()[7], 18);
}

TEST_F(PedestalTest, MoreMonstersComeOutOfSight) {
    std::vector<std::pair<int, int>> hidden;
    for (int x = 60; x < 70; ++x) hidden.push_back({x, 3});
    hideOnly(hidden);
    // A sage and a monster keep their cells.
    sages.clear();
    sages.push_back(cSage{60, 3, 0, 100, 0});
    addMonster(61, 3);
    readPastMore({SpellMoreMonsters});
    EXPECT_EQ(spellText(),
              "You hear more monstrous sounds now than a moment ago! The spell added more monsters to the floor. ");
    // Ten hidden cells less the sage's and the first monster's leave eight. Eight newcomers and
    // the old monster make 9.
    EXPECT_EQ(monstersOn(0), 9);
    for (const Monster* m = monsterList; m; m = m->next) {
        EXPECT_FALSE(floor().at(m->x, m->y).visible) << m->x << "," << m->y;
        EXPECT_NE(m->x, 60);
        // A placed monster must also be marked on its cell, not just be in the list.
        EXPECT_EQ(floor().at(m->x, m->y).occupied, 1);
    }
}

// A floor with too few fitting cells does not hold the game: each search
// gives up after its draws, and the spell keeps what it placed.
TEST_F(PedestalTest, SearchesOnACrowdedFloorEnd) {
    struct Case {
        const char* what;
        int spell;
        const char* text;
        // Left empty for traps and items, which must then place nothing. Two cells are given to
        // the monsters, which must fill both and then stop searching.
        std::vector<int> fitting;  // the columns of row 3 that fit
    };
    const Case cases[] = {
        {"traps", SpellMoreTraps, "The level feels more dangerous now!", {}},
        {"monsters", SpellMoreMonsters, "You hear more monstrous sounds", {60, 61}},
        {"items", SpellMoreItems, "You sense new treasures nearby!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        // No plain floor in sight, and none out of sight but the fitting.
        for (Cell& cell : floor().cells) {
            cell.visible = 1;
            // Only the plain floor is changed. The ',' is not accepted as floor, so neither a
            // visible nor a hidden cell fits until the listed ones are opened again below.
            if (cell.glyph == '.') cell.glyph = ',';
        }
        for (int x : c.fitting) {
            floor().at(x, 3).glyph = '.';
            floor().at(x, 3).visible = 0;
        }
        // Only the spell is scripted; the searches use real dice and have to end by themselves.
        readPastMore({c.spell});
        EXPECT_EQ(spellText().rfind(c.text, 0), 0u);
        int traps = 0;
        int treasures = 0;
        for (const Cell& cell : floor().cells) {
            traps += cell.trapKind != NoTrap ? 1 : 0;
            treasures += !cell.items.empty() || cell.coins > 0 ? 1 : 0;
        }
        EXPECT_EQ(traps, 0);
        EXPECT_EQ(treasures, 0);
        // The number placed equals the number of fitting cells: two monsters in the second row of
        // the table, none in the others.
        EXPECT_EQ(monstersOn(0), static_cast<int>(c.fitting.size()));
        for (int x : c.fitting) EXPECT_TRUE(isMonsterAt(x, 3, 0));
    }
}

TEST_F(PedestalTest, IdentifyingGivesUpWhenNoKindCanBeLearned) {
    for (ItemType& kind : itemTypes)
        if (kind.itemClass == ClassPotion || kind.itemClass == ClassWand || kind.itemClass == ClassAccessory)
            kind.itemClass = ClassValuable;
    for (std::uint8_t& known : player.identifiedTypes) known = 0;
    // Potions, wands and accessories are gone from the table, so no draw can succeed. The search
    // has to end anyway, and its usual message appears although no kind was learned.
    readPastMore({SpellIdentify});
    EXPECT_TRUE(said("Some item has been identified."));
    for (std::uint8_t known : player.identifiedTypes) EXPECT_EQ(known, 0);
}

TEST_F(PedestalTest, MoreItemsLieOutOfSight) {
    hideOnly({{60, 3}, {61, 3}, {62, 3}});
    readPastMore({SpellMoreItems});
    EXPECT_EQ(spellText(), "You sense new treasures nearby! The spell added more items to the floor. ");
    int filled = 0;
    for (int x = 60; x <= 62; ++x) {
        const Cell& cell = floor().at(x, 3);
        // A cell counts its items and one more for coins, as a treasure may be either.
        filled += cell.items.size() + (cell.coins > 0 ? 1 : 0);
    }
    EXPECT_EQ(filled, 3);
}

// The level shift is drawn before the item: below(20) and, when it is 2, the
// shift; then below(40) and, when it is 2, the shift again. A full cell gets
// gold of the depth instead.
TEST_F(PedestalTest, ATreasureForAFullCellIsGold) {
    openFloor(3, PlayerX, PlayerY);  // the depth factor makes 4
    see();
    // The new floor has no pedestal yet, and pedestal() would give the one on floor 0, so it is
    // set up by hand.
    dungeon[3].at(PlayerX, PlayerY).glyph = '?';
    dungeon[3].at(PlayerX, PlayerY).featureState = PedestalUnread;
    for (Cell& cell : dungeon[3].cells) cell.visible = 1;
    Cell& full = dungeon[3].at(60, 3);
    // With everything else in view, this is the one cell that treasures can go to, and the loop
    // below fills it to its limit.
    full.visible = 0;
    const int potion = firstKindOfClass(ClassPotion);
    for (int i = 0; i < MaxItemStacks; ++i) {
        ItemData item;
        item.type = potion;
        item.quantity = 1;
        full.items.push_back(item);
    }
    // 59 and 2 are the cell (60, 3), as the draws out of 78 and 17 are counted from 1 to keep off
    // the frame. Then 2 out of 20 brings a shift draw, answered by 1, and 2 out of 40 brings
    // another, answered by 2.
    readPastMore({SpellMoreItems, 59, 2, 2, 1, 2, 2});
    const std::vector<int> draws(scriptedDrawRequests().begin(), scriptedDrawRequests().begin() + 7);
    EXPECT_EQ(draws, (std::vector<int>{23, 78, 17, 20, 3, 40, 3}));
    EXPECT_EQ(full.items.size(), static_cast<std::size_t>(MaxItemStacks));
    // Three times below(13) + 18 coins.
    EXPECT_GE(full.coins, 54);
    EXPECT_LE(full.coins, 90);
}

TEST_F(PedestalTest, AMonsterGroupGetsAChanceOnEachCellAround) {
    // The chances in order, and the cell each one stands for; the player's
    // own cell has its chance drawn fifth.
    const std::vector<std::pair<int, int>> order = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0},
                                                    {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    for (std::size_t taken = 0; taken < order.size(); ++taken) {
        SCOPED_TRACE(taken);
        freshCase();
        // Only the cell of the chance taken is free floor, and it cannot
        // take a monster: the chance still counts.
        for (auto [dx, dy] : order)
            if (dx != 0 || dy != 0) floor().at(PlayerX + dx, PlayerY + dy).glyph = '#';
        // The player's own cell has its draw like the others, but taking it counts for nothing.
        const bool centre = order[taken] == std::pair{0, 0};
        if (!centre) {
            Cell& free = floor().at(PlayerX + order[taken].first, PlayerY + order[taken].second);
            free.glyph = '.';
            // Marked as occupied without a monster in the list. The spell counts the chance for
            // its message, but the placing fails, which keeps the list empty.
            free.occupied = 1;
        }
        std::vector<int> answers(order.size() + 1, 0);
        answers[0] = SpellMonsterGroup;
        // The answers start with the spell, so the chance with index taken sits one place further
        // on.
        answers[taken + 1] = 1;
        read(answers);
        // Nine draws out of 3 follow the spell, whatever the cells hold; walls do not shorten the
        // row.
        EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{23, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(spellText(), centre ? "Nothing happens. " : "A monster appears from out of nowhere! ");
        EXPECT_EQ(monsterList, nullptr);
    }
}

TEST_F(PedestalTest, AMonsterGroupCountsItsChances) {
    struct Case {
        const char* what;
        // In the order of the test above, column by column: the last entry is the cell below
        // right, the one before it the cell to the right, and the fifth the player's own.
        std::vector<int> chances;
        std::function<void()> before;
        const char* text;
        bool placedBelowRight;  // a monster came on (x + 1, y + 1)
    };
    const std::vector<Case> cases = {
        {"none taken", {0, 0, 0, 0, 0, 0, 0, 0, 0}, [] {}, "Nothing happens. ", false},
        {"only the player's own cell taken", {0, 0, 0, 0, 2, 0, 0, 0, 0}, [] {}, "Nothing happens. ", false},
        {"taken on a wall, a sage and a monster", {1, 2, 1, 0, 0, 0, 0, 0, 0},
         [this] {
             // A wall, a sage and a listed monster each stand on a cell whose chance is taken.
             // Such cells are not counted at all, unlike the cell with a bare occupied mark in the
             // last row.
             floor().at(PlayerX - 1, PlayerY - 1).glyph = '#';
             sages.push_back(cSage{PlayerX - 1, PlayerY, 0, 100, 1});
             addMonster(PlayerX - 1, PlayerY + 1);
         },
         "Nothing happens. ", false},
        {"one placed", {0, 0, 0, 0, 0, 0, 0, 0, 1}, [] {}, "A monster appears from out of nowhere! ", true},
        {"two counted, one placed", {0, 0, 0, 0, 0, 0, 0, 1, 1},
         [] { floor().at(PlayerX + 1, PlayerY).occupied = 1; },
         "A group of monsters appears from out of nowhere! ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        c.before();
        // Counted after the preparation, since that may have put a monster on the floor itself.
        const int before = monstersOn(0);
        std::vector<int> answers = {SpellMonsterGroup};
        answers.insert(answers.end(), c.chances.begin(), c.chances.end());
        read(answers);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        // One counted chance speaks of a monster and two of a group, even if just one monster was
        // really placed.
        EXPECT_EQ(spellText(), c.text);
        EXPECT_EQ(monstersOn(0), before + (c.placedBelowRight ? 1 : 0));
        EXPECT_EQ(isMonsterAt(PlayerX + 1, PlayerY + 1, 0), c.placedBelowRight);
    }
}

}  // namespace scroll_pedestal_tests

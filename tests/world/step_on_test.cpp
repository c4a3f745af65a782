// The step-on pass: what the player reads and picks up on the cell he enters.
#include "world/step_on.h"

#include <algorithm>

#include "core/random.h"
#include "items/appearance.h"
#include "items/item_names.h"
#include "tests/core/play_fixture.h"
#include "tests/world/quiet_world.h"
#include "world/trap_kind.h"

namespace {

// The tests reach the pass in two ways: pass() calls it directly on the player's cell, and press()
// goes through a real command. The second way also shows which commands lead to the pass at all.
class StepOnTest : public PlayTest {
protected:
    // Floor 0 gets grey walls, so that icy or snowy wording appears just where a test colours the
    // walls itself.
    void SetUp() override {
        PlayTest::SetUp();
        setWalls(0, 7);
    }
    // The cell is looked up anew at each call, so it follows the player when a test changes his
    // position or floor. A reference kept from before such a move would still point to the old
    // cell.
    Cell& here() { return dungeon[player.floorIndex].at(player.x, player.y); }
    // Every wall of the floor, the corner that chooses the palette included.
    static void setWalls(int floorIndex, int colour) {
        for (Cell& cell : dungeon[floorIndex].cells)
            if (cell.glyph == '#') cell.colour = static_cast<std::uint16_t>(colour);
    }
    // Asks the current bindings for the key, so the tests press the right one whatever it is bound
    // to.
    static std::string key(CommandCode command) { return std::string(1, static_cast<char>(keyBindings[command])); }
    // Starts with an empty log, so the text returned belongs to this one pass. Two calls in a row
    // can then show that something is said once and not repeated.
    std::string pass() {
        messageLog = MessageLog{};
        onPlayerEnteredCell(messageLog);
        return messages();
    }
    // The item is marked as identified, which keeps its own state out of the wording. Whether a
    // potion's kind is known is a separate matter, held in the player's identifiedTypes.
    static ItemData item(const char* kind, int quantity = 1) {
        ItemData data;
        data.type = kindNamed(kind);
        data.quantity = quantity;
        data.identified = 1;
        return data;
    }
    // The sage goes into the global list with the player's current floor; the map cell itself is
    // left unchanged.
    static void addSage(int x, int y) {
        cSage sage;
        sage.x = x;
        sage.y = y;
        sage.floor = player.floorIndex;
        sages.push_back(sage);
    }
};

TEST_F(StepOnTest, ReportsInItsOrderOnOneCell) {
    here().items.push_back(item("crude copper sword"));
    here().coins = 12;
    here().trapKind = TrapFallingStone;
    addSage(10, 9);
    player.hitPoints = 100;
    // The chance events keep quiet; the hidden trap catches him; the least
    // damage.
    scriptRandomAnswers(joined(quietStepEvents(player.x, player.y), {1, 0}));
    // The expected text fixes the order of the pass: what lies here, the greeting, the trap, and
    // the coins last. The money is therefore still reported as lying here before it is picked up.
    EXPECT_EQ(pass(),
              "You see a crude copper sword and some money here. The sage nods a greeting to you. (Press 'c' to "
              "chat.) You step on a trap! An icy stone block hits your head! You pick up 12 coins. ");
    // The answer 1 springs the hidden trap and the 0 after it gives the least damage, which is one
    // point and not none.
    EXPECT_EQ(player.hitPoints, 99);
}

TEST_F(StepOnTest, RunsAfterAKickedIceblockButNotAfterARest) {
    here().glyph = '~';
    // A state above 0 means that the campfire still burns, which selects the text about the
    // flames.
    here().featureState = 20;
    here().trapKind = TrapIceDart;
    here().glyph = '~';
    player.cellTrapHandled = 1;  // the trap had its chance on arrival
    // An iceblock directly east of the player, so the move turns into a kick and he stays on his
    // own cell.
    dungeon[0].at(11, 10).glyph = '\'';
    scriptRandomAnswers({15});  // the block holds
    EXPECT_EQ(press(key(MoveEast)), 1);
    // The kick's own line comes first, followed by the description of the cell under the player,
    // although he has not left it.
    EXPECT_EQ(messages(),
              "You kick the iceblock, but it doesn't shatter yet. There is an abandoned camp here. The flames of the "
              "campfire warm you while you stand here. ");
    // The one recorded draw is the kick's, with a range of 20. The ice dart trap under the player
    // asks for nothing because its chance is marked as used.
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{20});
    messageLog = MessageLog{};
    EXPECT_EQ(press(key(Rest)), 1);
    // Resting on the same cell must not describe the camp again; the log was emptied just before
    // to show this.
    EXPECT_EQ(messages(), "");
}

TEST_F(StepOnTest, StairsNameThePaletteOfTheFloorTheyLeadTo) {
    struct Case {
        const char* name;
        char glyph;
        int wallColour;
        const char* text;
    };
    // The colour belongs to the walls of the floor below. Of these four, 3 reads as icy and 15 as
    // snowy, while grey 7 and blood-stained 4 add no word.
    const Case cases[] = {
        {"icy below", '>', 3, "You see icy stairs leading downwards here. "},
        {"snowy below", '>', 15, "You see snowy stairs leading downwards here. "},
        {"grey below", '>', 7, "You see stairs leading downwards here. "},
        {"only blood-stained walls", '>', 4, "You see stairs leading downwards here. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        here().glyph = c.glyph;
        // The player stands on floor 0 and the stairs lead down, so it is floor 1 that has to be
        // recoloured.
        setWalls(1, c.wallColour);
        EXPECT_EQ(pass(), c.text);
    }
    // Blood-stained walls are passed over: the first wall drawn is red, the
    // second snowy.
    setWalls(1, 12);
    // One snowy wall among red ones. The script names (0, 0) first, which is red and passed over,
    // and then (5, 0), which is this cell.
    dungeon[1].at(5, 0).colour = 15;
    scriptRandomAnswers(joined({0, 0, 5, 0}, quietStepEvents(player.x, player.y)));
    EXPECT_EQ(pass(), "You see snowy stairs leading downwards here. ");
    const std::vector<int> requests = scriptedDrawRequests();
    // The next check takes the first four requests by iterator, which would run past the end of a
    // shorter list.
    ASSERT_GE(requests.size(), 4u);
    // Each try draws a column out of 80 and a row out of 19. Two tries make four draws, and they
    // come before the draws of the chance events.
    EXPECT_EQ(std::vector<int>(requests.begin(), requests.begin() + 4), (std::vector<int>{80, 19, 80, 19}));
}

TEST_F(StepOnTest, NoFloorAboveTheTopGivesNoWordAndDrawsNothing) {
    here().glyph = '<';
    const std::vector<int> quiet = quietStepEvents(player.x, player.y);
    scriptRandomAnswers(quiet);
    EXPECT_EQ(pass(), "You see stairs leading upwards here. ");
    // Stairs up from floor 0 have no floor to take a colour from, so the search for a wall must
    // not start. A single try would add two draws to this count.
    EXPECT_EQ(scriptedDrawRequests().size(), quiet.size());  // the events' draws only
}

TEST_F(StepOnTest, GoingDownEndsWithTheStairsUp) {
    here().glyph = '>';
    // After the descent the player stands on stairs that lead back to floor 0, so the icy walls of
    // floor 0 give the word in the text. The corner of floor 1 is set as well, because it chooses
    // that floor's palette.
    setWalls(0, 3);
    dungeon[1].at(0, 0).colour = 3;
    // The spaces after the command are there for texts on the way that wait for a key.
    EXPECT_EQ(press(key(Descend) + "     "), 1);
    EXPECT_EQ(player.floorIndex, 1);
    EXPECT_TRUE(shown("You see icy stairs leading upwards here.")) << messages();
}

TEST_F(StepOnTest, ItemsAndMoneyHere) {
    const int healing = kindNamed("potion of healing");
    // The kind is used as an index into identifiedTypes below, so a failed lookup has to stop the
    // test here.
    ASSERT_GE(healing, 0);
    const std::string appearance = potionAppearanceName(healing);
    struct Case {
        const char* name;
        std::vector<ItemData> items;
        int coins;
        bool known;
        std::string text;
    };
    // A single stack is named, with its number if there is more than one piece; two stacks become
    // "several items", whatever they hold. The result of addIndefiniteArticle already ends in a
    // space, which is why "here. " follows it directly.
    const Case cases[] = {
        {"coins only", {}, 7, false, "You see some money here. "},
        {"nothing", {}, 0, false, ""},
        {"unknown potion", {item("potion of healing")}, 0, false,
         "You see " + addIndefiniteArticle(appearance) + "here. "},
        {"known potion", {item("potion of healing")}, 0, true, "You see a potion of healing here. "},
        {"three potions", {item("potion of healing", 3)}, 0, true, "You see 3 potions of healing here. "},
        {"two stacks", {item("crude copper sword"), item("arrow", 4)}, 0, false, "You see several items here. "},
        {"two stacks and coins", {item("crude copper sword"), item("arrow", 4)}, 3, false,
         "You see several items and some money here. "},
    };
    player.autoPickUpAmmo = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        here().items = c.items;
        here().coins = 0;
        // The row decides whether the player knows the kind. With the same potion on the ground,
        // this alone switches between its look and its true name.
        player.identifiedTypes[healing] = c.known;
        messageLog = MessageLog{};
        here().coins = c.coins;
        // Called directly rather than through the pass, so no greeting, trap or pick-up can add to
        // the text.
        describeItemsHere(messageLog);
        EXPECT_EQ(messages(), c.text);
    }
    // If the look contained the word "healing", the row with the unknown potion could not show
    // that the true name stays hidden.
    EXPECT_EQ(appearance.find("healing"), std::string::npos);
}

TEST_F(StepOnTest, FeaturesDescribeThemselves) {
    struct Case {
        char glyph;
        int colour;
        int state;
        const char* text;
    };
    // The glyph picks the feature and the state its condition. For '+' the colour decides too: 9
    // is the mirror, 12 and 4 are the bloody stands, and 6 gives no text. For the pool the state
    // sets the depth, with 4 read as seven feet, 6 as ten and 8 as thirteen, and 0 means frozen
    // over.
    const Case cases[] = {
        {'~', 7, 5,
         "There is an abandoned camp here. The flames of the campfire warm you while you stand here. "},
        {'~', 7, 0, "There is an abandoned camp here. The campfire is dead. "},
        {'_', 7, 0,
         "There is an ancient altar of the Goddess here. You could sacrifice something on it. (Press 'u' to use.) "},
        {':', 15, 1, "There is a twisted snowman here. You could destroy it. (Press 'u' to use.) "},
        {':', 15, 0, "There is a heap of snow here. "},
        {'+', 9, 1, "There is an ice mirror here. You could check your looks here. (Press 'u' to use.) "},
        {'+', 9, 0, "There is an ice mirror here. You can't see anything in it. "},
        {'0', 1, 4,
         "There is a hole in the ice here, leading into a pool of icy water. You catch a glimpse of an item on the "
         "bottom of the seven foot deep pool. Ice swimming here would be a very chilling experience. (Press 'u' to "
         "use.) "},
        {'0', 1, 6,
         "There is a hole in the ice here, leading into a pool of icy water. You catch a glimpse of an item on the "
         "bottom of the ten foot deep pool. Ice swimming here would be a very chilling experience. (Press 'u' to "
         "use.) "},
        {'0', 1, 8,
         "There is a hole in the ice here, leading into a pool of icy water. You catch a glimpse of an item on the "
         "bottom of the thirteen foot deep pool. Ice swimming here would be a very chilling experience. (Press 'u' "
         "to use.) "},
        {'0', 1, 0, "You notice that the previously liquid water in the pool is now ice. "},
        {'-', 7, 1, "There is a spirit veil made of heavy fabric here. You could peek behind the veil. (Press 'u' to "
                    "use.) "},
        {'-', 7, 0, "There is a spirit veil made of heavy fabric here. "},
        {'?', 7, 1,
         "There is an ancient scroll nailed on a pedestal here. You understand the writing, so you could read it. "
         "(Press 'u' to use.) "},
        {'?', 7, 0, "There is an ancient scroll nailed on a pedestal here. It's blank. "},
        {'|', 7, 3,
         "There is a frozen body of a long dead adventurer here. The body is hugging a bag which you could loot. "
         "(Press 'u' to use.) "},
        {'|', 7, 0, "There is a frozen body of a long dead adventurer here. "},
        {'+', 12, 0,
         "You see a stand covered in fresh blood here. The engravings seem to indicate that a weapon or a piece of "
         "armor could be placed here. (Press 'u' to use.) "},
        {'+', 4, 0, "You see a stand covered in dried blood here. The engravings have disappeared. "},
        {'+', 6, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.glyph) + " colour " + std::to_string(c.colour) + " state " +
                     std::to_string(c.state));
        here().glyph = c.glyph;
        here().colour = static_cast<std::uint16_t>(c.colour);
        here().featureState = c.state;
        const std::vector<int> quiet = quietStepEvents(player.x, player.y);
        scriptRandomAnswers(quiet);
        EXPECT_EQ(pass(), c.text);
        EXPECT_EQ(scriptedDrawRequests().size(), quiet.size());  // the events' draws only
        // Ends the script before the next row builds its own, so leftovers cannot shift the draws.
        clearScriptedAnswers();
    }
}

TEST_F(StepOnTest, TheUseKeyFollowsTheBindings) {
    // The hint has to take its letter from the binding. With a fixed 'u' in the text this row
    // would fail.
    keyBindings[UseFeature] = 'U';
    here().glyph = '-';
    here().featureState = 1;
    EXPECT_EQ(pass(), "There is a spirit veil made of heavy fabric here. You could peek behind the veil. (Press 'U' to "
                      "use.) ");
}

TEST_F(StepOnTest, AdjacentSmithOrSageGreetsOnce) {
    // The smith is a glyph on the map, while a sage is an entry in a list. Both stand next to the
    // player here, and the smith's greeting must be the one given.
    dungeon[0].at(9, 11).glyph = '@';
    addSage(10, 9);
    EXPECT_EQ(pass(), "The smith waves a hello to you. (Press 'c' to chat.) ");
    EXPECT_EQ(player.greetingShown, 1);

    dungeon[0].at(9, 11).glyph = '.';
    sages.clear();
    addSage(11, 9);
    addSage(12, 9);
    // Still greeted: the smith's greeting stands until he is out of reach.
    EXPECT_EQ(pass(), "");
    // With nobody in reach the greeting is forgotten without a word. Back at x = 10, the sage at
    // (11, 9) is one step away and may greet.
    player.x = 5;
    EXPECT_EQ(pass(), "");
    player.x = 10;
    EXPECT_EQ(pass(), "The sage nods a greeting to you. (Press 'c' to chat.) ");
    // At x = 11 and x = 12 at least one of the two sages is still in reach, so walking from one to
    // the other brings no second greeting.
    player.x = 11;
    EXPECT_EQ(pass(), "");
    player.x = 12;
    EXPECT_EQ(pass(), "");
    player.x = 15;
    EXPECT_EQ(pass(), "");
    // At x = 15 the nearer sage is three columns away, which clears the mark. At x = 13 the sage
    // at (12, 9) is adjacent again and greets anew.
    EXPECT_EQ(player.greetingShown, 0);
    player.x = 13;
    EXPECT_EQ(pass(), "The sage nods a greeting to you. (Press 'c' to chat.) ");
}

TEST_F(StepOnTest, CoinsAreAlwaysPickedUp) {
    // Switching off the ammunition pick-up leaves the three arrows on the ground, but the coin is
    // taken all the same.
    player.autoPickUpAmmo = 0;
    player.gold = 4;
    here().coins = 1;
    here().items.push_back(item("arrow", 3));
    EXPECT_EQ(pass(), "You see 3 arrows and some money here. You pick up 1 coin. ");
    EXPECT_EQ(player.gold, 5);
    EXPECT_EQ(here().coins, 0);
    EXPECT_EQ(here().items.size(), 1u);
}

TEST_F(StepOnTest, ArrowStacksJoinTheCarriedOne) {
    const int carriedBefore = player.countArrows();
    // The test is about joining an existing stack, so it makes sense only if the player starts
    // with arrows.
    ASSERT_GT(carriedBefore, 0);
    // Two stacks of different size bring out both wordings, the plural for 5 and the singular for
    // 1. Together they add 6 to the carried arrows.
    here().items = {item("arrow", 5), item("arrow", 1)};
    pass();
    EXPECT_TRUE(shown("You pick up the arrows. You pick up the arrow."));
    EXPECT_TRUE(here().items.empty());
    EXPECT_EQ(player.countArrows(), carriedBefore + 6);
    int arrowStacks = 0;
    // The comparison counts as 0 or 1, so the sum is the number of arrow stacks. It must be one:
    // the new arrows may not open a stack of their own.
    for (const ItemData& carried : player.carriedItems) arrowStacks += carried.type == arrowItemType;
    EXPECT_EQ(arrowStacks, 1);
}

TEST_F(StepOnTest, LastThrownAmmunitionIsReadiedInAnEmptySlot) {
    const int dart = kindNamed("dart");
    ASSERT_GE(dart, 0);
    for (bool slotFilled : {false, true}) {
        SCOPED_TRACE(slotFilled ? "slot filled" : "slot empty");
        // Takes away the darts that the first round left in the pack, so that the second round
        // again starts without any.
        player.carriedItems.erase(
            std::remove_if(player.carriedItems.begin(), player.carriedItems.end(),
                           [dart](const ItemData& carried) { return carried.type == dart; }),
            player.carriedItems.end());
        // Darts count as ammunition to pick up here because they were the last thing thrown.
        player.lastThrownType = dart;
        // The filled case borrows the main weapon's index, as it only has to be something other
        // than the empty -1. The pick-up must then leave the slot alone.
        player.thrownWeapon = slotFilled ? player.mainWeapon : -1;
        const int filledWith = player.thrownWeapon;
        here().items = {item("dart", 4)};
        EXPECT_EQ(pass(), "You see 4 darts here. You pick up the ammunition. ");
        EXPECT_TRUE(here().items.empty());
        if (slotFilled) {
            EXPECT_EQ(player.thrownWeapon, filledWith);
        } else {
            // The slot is used as an index in the next two lines, so it must not be -1 at that
            // point.
            ASSERT_GE(player.thrownWeapon, 0);
            EXPECT_EQ(player.carriedItems[player.thrownWeapon].type, dart);
            EXPECT_EQ(player.carriedItems[player.thrownWeapon].quantity, 4);
        }
    }
}

}  // namespace

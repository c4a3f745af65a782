// The inventory screen: its layout and keys, dropping, using and examining,
// the read-only list of the game's end, and the weight check of a step.
#include "items/inventory_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/key_bindings.h"
#include "tests/items/item_list_fixture.h"

namespace inventory_tests {

using namespace itemlist;

// Queues keys for the inventory screen, runs it, and then looks at the printed screen, the message
// log, the pack and the player's cell. The result of showInventory is the time taken: 0 for a
// visit without an action, 1 after a drop, a use or an examination, however many drops there were.
// A run that wants a key when none is left throws a runtime_error, which some tests expect on
// purpose so that they can inspect the screen while it is still open. Player, log and terminal
// outlive a pass, so tests with case lists reset what they compare.
constexpr int Escape = 27;

// Helpers on top of ItemListTest, which supplies the item kinds and the pack and cell functions.
// They read the terminal and the log, and change nothing except that show queues keys and runs the
// screen.
class Inventory : public ItemListTest {
protected:
    void SetUp() override {
        ItemListTest::SetUp();
        // Hit points must be above 0 here, as the screen only allows looking once the player is
        // dead.
        player.hitPoints = player.maxHitPoints = 30;
    }
    void TearDown() override {
        ItemListTest::TearDown();
    }
    // Runs the screen on the keys; every key must be read.
    static int show(const std::string& keys) {
        memterm::pushKeys(keys);
        const int result = player.showInventory();
        // Not reached when the keys run out, because the exception leaves the function first.
        // Tests that expect the throw therefore check the screen themselves.
        EXPECT_EQ(memterm::pendingKeys(), 0u) << "keys left unread";
        return result;
    }
    // Takes a row of the terminal, not of the list: the first item of a page is on row 4, below
    // the two key lines, the rule and the column heads.
    static bool highlighted(int screenRow) { return memterm::attrAt(0, screenRow) == onHighlight(LightCyan); }
    static bool mapDrawn() { return memterm::charAt(PlayerX, PlayerY) == '@'; }
    // The whole log: the lines shown and those still pending.
    static std::string everything() {
        // Lines already shown carry colour codes, which are stripped so that plain text can be
        // searched for.
        std::string all;
        for (const std::string& line : messageLog.history) all += stripColourCodes(line);
        return all + pendingMessage();
    }
    static bool noticeShown() {
        // Goes through the log of prints instead of the screen, so a notice that was erased again
        // is still found.
        for (const memterm::Print& print : memterm::printLog()) {
            if (print.y == 24 && print.text.find("(Press space)") != std::string::npos) return true;
        }
        return false;
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        // The search resumes one character after each match, so overlapping matches would count
        // too.
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(Inventory, LayoutAndLeaving) {
    carry(Sword, 0, -1, 1);
    carry(RedPotion);
    // Each of the four keys must close the screen by itself, and only one is queued per pass.
    for (int key : {int('z'), int('Z'), Escape, int('`')}) {
        SCOPED_TRACE(key);
        // Without this, the prints of the previous pass would satisfy the layout checks of the
        // next.
        memterm::reset();
        memterm::pushKey(key);
        EXPECT_EQ(player.showInventory(), 0) << "leaving without acting takes no time";
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(memterm::printed(
            "  8 = up     page up = previous page   u = use    d = drop 1   D = drop stack   ", 0, 0, Cyan));
        EXPECT_TRUE(memterm::printed(
            "  2 = down   page down = next page     z = exit   e = examine item properties   ", 0, 1, Cyan));
        for (int row : {0, 1}) {
            EXPECT_TRUE(memterm::printed("|", 0, row, Cyan));
            EXPECT_TRUE(memterm::printed("|", 79, row, Cyan));
        }
        EXPECT_TRUE(memterm::printed(std::string(80, '-'), 0, 2, Cyan));
        EXPECT_TRUE(memterm::printed("Eq.  Qty.  Durab.  Base+  Weight  Name", 0, 3, Cyan));
        EXPECT_TRUE(memterm::printed("Page: 1/1", 69, 3, Cyan));
        EXPECT_TRUE(mapDrawn()) << "the map is back";
    }
}

TEST_F(Inventory, ArrowAndPageKeysMoveTheList) {
    // A page has 20 rows, so 25 swords, which do not stack, fill one page and put five on a
    // second.
    for (int i = 0; i < 25; ++i) carry(Sword, 0, -1, 1);
    memterm::pushKey(keys::Down);
    memterm::pushKey(keys::Down);
    memterm::pushKey(keys::Up);
    memterm::pushKey(keys::NextPage);
    memterm::pushKey(keys::PreviousPage);
    // Changing the page puts the selection on its first row. That is why a single step up from
    // here crosses to the previous page and a step down returns to row 0 of the second.
    memterm::pushKey(keys::NextPage);
    memterm::pushKeys("8");  // back to the last row of page 0
    memterm::pushKey(keys::Down);
    // Stop here: the missing key ends the run with the screen as it stands.
    EXPECT_THROW(player.showInventory(), std::runtime_error);
    EXPECT_EQ(memterm::textAt(69, 3, 9), "Page: 2/2");
    EXPECT_TRUE(highlighted(4));
    EXPECT_FALSE(highlighted(5));
}

TEST_F(Inventory, DropsShowTheirMessageAndTakeOneTurn) {
    // A kind the player knows is named by its effect, while the red potion, still unknown, goes by
    // its colour.
    player.identifiedTypes[BluePotion] = 1;
    const struct {
        const char* what;
        int type;
        int quantity;
        int prefixOrWetness;
        char key;
        const char* message;
        // Where the message starts on row 24: (79 - length) / 2 rounded down, with the trailing
        // space counted. "You drop the sword. " has 20 characters, so 59 / 2 gives 29.
        int column;
    } cases[] = {
        {"one unknown potion", RedPotion, 5, -1, 'd', "You drop the purple potion. ", 25},
        {"a known potion", BluePotion, 1, -1, 'D', "You drop the potion of energy. ", 24},
        {"all the arrows", Arrow, 30, -1, 'D', "You drop all the arrows. ", 27},
        {"all the potions", RedPotion, 2, -1, 'D', "You drop all the purple potions. ", 23},
        {"no wet", Shirt, 1, 300, 'd', "You drop the linen shirt. ", 26},
        {"no prefix", Sword, 1, PrefixHeavy, 'd', "You drop the sword. ", 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        // The floor must be bare, because the check below wants exactly one entry there.
        clearCell();
        memterm::reset();
        // Keeps the pack from running empty, which would close the screen before the "z" is read.
        // It also takes the first row, so the "2" moves to the item under test.
        carry(Gem);
        carryWorn(c.type, 10, 1, 0, c.prefixOrWetness).quantity = c.quantity;
        const std::string keys = std::string("2") + c.key + "z";
        EXPECT_EQ(show(keys), 1);
        EXPECT_TRUE(memterm::printed(c.message, c.column, 24, LightCyan));
        ASSERT_EQ(here().items.size(), 1u);
        EXPECT_EQ(here().items[0].type, c.type);
    }
}

// A drop message wider than the screen (a kind of a long name, dropped as a
// stack) starts at the left edge of its row and is cut at the right one,
// never printed wherever the cursor stood.
TEST_F(Inventory, ADropMessageWiderThanTheScreenStartsAtItsLeftEdge) {
    // Redefines an existing kind in place, so that the plural of its name makes the message too
    // wide.
    defineKind(Dart, "needlessly long-named and very finely balanced bone throwing dart", ClassAmmunition, 0, 2, 4);
    carry(Gem);
    carryWorn(Dart, 10, 1, 0, -1).quantity = 5;
    EXPECT_EQ(show("2Dz"), 1);
    const std::string message = "You drop all the needlessly long-named and very finely balanced bone throwing darts. ";
    // Guards the test's own premise: with a shorter message the cut at 80 would prove nothing.
    ASSERT_GT(message.size(), 80u);
    EXPECT_TRUE(memterm::printed(message.substr(0, 80), 0, 24, LightCyan));
    ASSERT_EQ(here().items.size(), 1u);
    EXPECT_EQ(here().items[0].quantity, 5);
}

TEST_F(Inventory, TheFeatureHintComesWithTheFirstDropOfAVisit) {
    keyBindings[UseFeature] = 'u';
    here().glyph = '_';
    carry(Gem, 0, -1, 0, 3);
    carry(Ore);
    // Two of the three rubies are dropped, then the selection steps down to the ore. Three drops
    // give one hint and one turn, and the rubies share a floor entry.
    EXPECT_EQ(show("dd2dz"), 1);
    EXPECT_EQ(count(everything(), "You do realize"), 1);
    EXPECT_EQ(here().items.size(), 2u);
    // The bindings are global, so the key is taken back before other tests run.
    keyBindings[UseFeature] = 0;
}

TEST_F(Inventory, TheSelectionFollowsADrop) {
    // The only item of the last page: row 0 of the previous page.
    for (int i = 0; i < 21; ++i) carry(Sword, 0, -1, 1);
    EXPECT_THROW(show("+D"), std::runtime_error);
    EXPECT_EQ(memterm::textAt(69, 3, 9), "Page: 1/1");
    EXPECT_TRUE(highlighted(4));
    EXPECT_EQ(player.carriedItems.size(), 20u);

    // The last item from a lower row: one row up.
    player.carriedItems.resize(3);
    clearCell();
    memterm::reset();
    // Two steps down select the third item, on screen row 6. Once it is gone the highlight has to
    // be on row 5 and row 6 blank.
    EXPECT_THROW(show("22D"), std::runtime_error);
    EXPECT_TRUE(highlighted(5));
    EXPECT_FALSE(highlighted(6));
    EXPECT_EQ(rowFrom(6), "");
}

TEST_F(Inventory, ADropThatEmptiesThePackClosesTheScreen) {
    carry(Gem);
    // No leaving key is queued: the screen must close without asking for one, or the run would
    // throw.
    EXPECT_EQ(show("d"), 1);
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_TRUE(logged("You drop the ruby. "));
    EXPECT_TRUE(mapDrawn());
}

TEST_F(Inventory, RefusalsWaitForSpaceOnRow24) {
    const struct {
        const char* what;
        int type;
        bool equip;
        char key;
        const char* notice;
        int column;
    } cases[] = {
        {"drop equipped, one", Sword, true, 'd', "You can't drop equipped items! (Press space)", 17},
        {"drop equipped, stack", Sword, true, 'D', "You can't drop equipped items! (Press space)", 17},
        {"use a weapon", Sword, false, 'u', "Use the equipment screen to equip items! (Press space)", 13},
        {"use armour", Plate, false, 'u', "Use the equipment screen to equip items! (Press space)", 13},
        {"use cloth", Shirt, false, 'u', "Use the equipment screen to equip items! (Press space)", 13},
        {"use darts", Dart, false, '\n', "Use the equipment screen to equip items! (Press space)", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        // Slots hold pack indexes. One left from the previous case would make the new item 0 count
        // as worn, and the wrong refusal would appear.
        for (std::int32_t& slot : player.equipment) slot = -1;
        memterm::reset();
        carry(c.type, 0, -1, 1);
        if (c.equip) player.mainWeapon = 0;
        // Keys other than space do not end the wait.
        EXPECT_THROW(show(std::string(1, c.key) + "zx"), std::runtime_error);
        EXPECT_TRUE(memterm::printed(c.notice, c.column, 24, LightCyan));
        // Reads the row as it stands on the screen, so leftovers to the left or right of the
        // notice would show.
        EXPECT_EQ(rowFrom(24), std::string(c.column, ' ') + c.notice);
        memterm::reset();
        // The space ends the wait and returns to the list, where "z" still leaves. A refusal costs
        // no time.
        EXPECT_EQ(show(std::string(1, c.key) + " z"), 0);
        EXPECT_EQ(player.carriedItems.size(), 1u);
        EXPECT_TRUE(here().items.empty());
    }
}

TEST_F(Inventory, UsingDrinksPotionsAndIgnoresWhatCannotBeUsed) {
    const struct {
        int type;
        bool used;
    } cases[] = {{RedPotion, true}, {Ring, false}, {Gem, false}, {Ore, false}, {Arrow, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        player.carriedItems.clear();
        memterm::reset();
        carry(c.type);
        if (c.used) {
            // Drinking closes the screen without "z", whereas an item that cannot be used leaves
            // it open.
            EXPECT_EQ(show("u"), 1);
            EXPECT_TRUE(mapDrawn());
        } else {
            EXPECT_EQ(show("uz"), 0);
            EXPECT_EQ(player.carriedItems.size(), 1u);
            EXPECT_FALSE(noticeShown()) << "no notice either";
        }
    }
    EXPECT_TRUE(logged("You take the purple potion. "));
}

TEST_F(Inventory, ZappingAnEmptyWandStillTakesATurn) {
    carry(Wand);
    // For a wand, durability is the number of charges.
    player.carriedItems[0].durability = 0;
    scriptRandomAnswers({7});  // no last charge
    EXPECT_EQ(show("u"), 1);
    EXPECT_TRUE(logged("Nothing happens. "));
    EXPECT_EQ(player.carriedItems[0].knownEmpty, 1);
    EXPECT_TRUE(mapDrawn());
}

TEST_F(Inventory, ACellOfTwentyTwoEntriesTakesNoDrop) {
    // One entry short of the limit of 22. The swords lie as separate entries, so each counts.
    for (int i = 0; i < 21; ++i) lay(Sword);
    carry(Gem, 0, -1, 0, 2);
    carry(Ore);
    // The first drop makes the 22nd entry and counts as the visit's turn.
    EXPECT_EQ(show("d2d"), 1);
    EXPECT_TRUE(logged("There are too many items here already! "));
    EXPECT_EQ(here().items.size(), 22u);
    EXPECT_EQ(player.carriedItems.size(), 2u);

    // Makes sure that the refusal found below comes from the second visit.
    messageLog = MessageLog{};
    EXPECT_EQ(show("d"), 0) << "no earlier drop";
    EXPECT_TRUE(logged("There are too many items here already! "));
}

TEST_F(Inventory, ExaminingTellsWhatTheTestsShowAndTakesATurn) {
    // Potions are known by kind, in this list of the player, and not by the item's own flag. The
    // unknown potion below has its flag set and is still not understood.
    player.identifiedTypes[BluePotion] = 1;
    const struct {
        const char* what;
        int type;
        // Matters for equipment: the sword's prefix is told only when this is 1.
        int identified;
        // For cloth, -1 is dry and 0 already counts as wet.
        int prefixOrWetness;
        const char* words;
    } cases[] = {
        {"unused weapon", Sword, 0, PrefixHeavy,
         "You haven't used this piece of equipment yet, so you can't come to a conclusion. "},
        {"ordinary armour", Plate, 1, -1, "It appears to be a perfectly ordinary piece of equipment. "},
        {"prefixed weapon", Sword, 1, PrefixHeavy, "You come to the conclusion: It weighs more than a normal one. "},
        {"known potion", BluePotion, 0, -1, "You come to the conclusion: It restores 50% of your maximum SP. "},
        {"unknown potion", RedPotion, 1, -1,
         "You can't understand the item's functions as you haven't identified it yet. Consulting a sage is a "
         "common way to identify items. "},
        {"food", Bread, 0, -1, "This is a non-magical food item whose exact purpose is to increase your warmth. "},
        {"material", Ore, 0, -1,
         "This is a non-magical material item which can be crafted into a piece of equipment by a smith. "},
        {"valuable", Gem, 0, -1, "This is a non-magical valuable item which can be sold or sacrificed. "},
        {"ammunition", Arrow, 1, -1, "This is non-magical ammunition for ranged combat. "},
        {"dry cloth", Shirt, 0, -1,
         "It appears to be a perfectly ordinary piece of clothing, useful against the cold temperature. "},
        {"wet cloth", Shirt, 0, 0,
         "It appears to be a perfectly ordinary piece of clothing, useful against the cold temperature. It's wet "
         "so it offers less protection against the cold. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        messageLog = MessageLog{};
        memterm::reset();
        carryWorn(c.type, 10, c.identified, 0, c.prefixOrWetness);
        EXPECT_EQ(show("e"), 1);
        const std::string said = pendingMessage();
        // The opening sentence is 67 characters long with its trailing space, and what follows
        // depends on the item.
        EXPECT_EQ(said.substr(0, 67), "You do some basic tests with the item to determine its properties. ");
        EXPECT_EQ(said.substr(67), c.words);
        EXPECT_TRUE(mapDrawn());
    }
}

TEST_F(Inventory, ReadOnlyAtTheEnd) {
    for (int hitPoints : {0, 30}) {
        SCOPED_TRACE(hitPoints);
        player.hitPoints = hitPoints;
        // Either condition alone makes the list read-only: no hit points on floor 0, or a healthy
        // player on floor -1.
        player.floorIndex = hitPoints > 0 ? -1 : 0;  // dead, or out of the dungeon
        player.carriedItems.clear();
        messageLog = MessageLog{};
        memterm::reset();
        carry(Bread);
        carry(Gem);
        // Use, by either key, and both drops are ignored without closing the screen, so "z" is
        // still read.
        EXPECT_EQ(show(std::string("u\ndD") + "z"), 0);
        EXPECT_EQ(player.carriedItems.size(), 2u) << "nothing used or dropped";
        EXPECT_FALSE(mapDrawn());
        EXPECT_FALSE(memterm::findText("Eq.")) << "the screen is cleared";
        memterm::reset();
        // Examining stays allowed and still reports a turn.
        EXPECT_EQ(show("e"), 1);
        EXPECT_FALSE(mapDrawn()) << "examining does not redraw the map either";
        EXPECT_FALSE(memterm::findText("Eq.")) << "the screen is cleared";
        // An index of -1 names no floor, so it must not outlast the pass.
        player.floorIndex = 0;
    }
}

TEST_F(Inventory, AnEmptyPackSaysSoAtOnce) {
    // Nothing is queued, since the notice does not wait for a key.
    EXPECT_EQ(show(""), 0);
    EXPECT_EQ(rowFrom(19), "Your inventory is empty!");
    EXPECT_EQ(memterm::cursorX(), PlayerX);
    EXPECT_EQ(memterm::cursorY(), PlayerY);
}

TEST_F(Inventory, TooMuchWeightRefusesTheStep) {
    player.carryCapacity = 100;
    // A load equal to the capacity is still allowed; 101 is the first to be refused.
    player.carriedWeight = 100;
    EXPECT_EQ(player.checkOverburdened(), 0);
    EXPECT_EQ(rowFrom(19), "");

    player.carriedWeight = 101;
    memterm::pushKeys("x ");
    EXPECT_EQ(player.checkOverburdened(), 1);
    EXPECT_EQ(memterm::pendingKeys(), 0u) << "waits for space";
    // Position 0 means that the notice opens the log. The rows themselves are blank again after
    // the space, as the loop below checks.
    EXPECT_EQ(everything().find("You are overburdened! (Press space)"), 0u) << "shown on the message rows";
    for (int row = 19; row <= 21; ++row) EXPECT_EQ(rowFrom(row), "") << "row " << row;
}

}  // namespace inventory_tests

// The holy-water and repair pickers: their screen, the keys, what each one
// takes, leaving with its question, and the empty pack.
#include "items/item_pickers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/items/potion_fixture.h"

namespace {

// Drives the bless and repair pickers through an in-memory terminal: a test fills the pack, queues
// keys, calls the picker, then checks the result, the item and the screen. Keys go in before the
// call, because the picker reads them until it chooses or leaves, and a script that runs out ends
// in std::runtime_error. Leaving returns -1. A successful blessing, or a repair called with true,
// returns 1, while a repair called with false returns the chosen pack index and leaves the item as
// it was. The player, dungeon and message log are globals, so loops reset what an earlier case
// changed.
class ItemPickers : public PotionTest {
protected:
    // The kinds are looked up again for each test, since gtest builds a new fixture object every
    // time and the indices start at -1.
    void SetUp() override {
        PotionTest::SetUp();
        sword = kindNamed("crude copper sword");
        shorts = kindNamed("leather shorts");
        hat = kindNamed("linen hat");
        ring = kindNamed("ring of confusion");
        food = kindNamed("firemead");
        potion = potionKind(PotionMud);
    }
    // Trailing blanks are cut, so an untouched row compares equal to "" and expected text needs no
    // padding to the screen width.
    static std::string row(int y) {
        std::string text = memterm::rowText(y);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    // Indices into itemTypes. The case tables hold pointers to these members and follow them when
    // the item is carried.
    int sword = -1, shorts = -1, hat = -1, ring = -1, food = -1, potion = -1;
};

TEST_F(ItemPickers, TitleRows) {
    const struct {
        const char* what;
        const char* firstLine;
    } cases[] = {{"bless", "    8 = up     page down = next page     b = bless a piece of equipment"},
                 {"repair", "    8 = up     page down = next page     r = repair a weapon/armor/cloth item"}};
    carry(sword, 1, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memterm::reset();
        // 'z' asks to leave and 'y' confirms. Both calls below ask that question, so one script
        // serves them; without the 'y' the picker would wait for a key that never comes.
        memterm::pushKeys("zy");
        if (std::string(c.what) == "bless") {
            EXPECT_EQ(player.chooseItemToBless(), -1);
        } else {
            EXPECT_EQ(player.chooseItemToRepair(true), -1);
        }
        EXPECT_TRUE(memterm::printed(c.firstLine, 0, 0, Cyan));
        EXPECT_TRUE(memterm::printed("    2 = down   page up = previous page   z = exit", 0, 1, Cyan));
        for (int y : {0, 1})
            for (int x : {0, 79}) EXPECT_TRUE(memterm::printed("|", x, y, Cyan));
        EXPECT_TRUE(memterm::printed(std::string(80, '-'), 0, 2, Cyan));
        EXPECT_TRUE(memterm::printed("Eq.  Qty.  Durab.  Base+  Weight  Name", 0, 3, Cyan));
    }
}

// Equipment is refused just when it is both blessed and identified. A blessed sword that is still
// unknown is taken, and the blessing then marks it identified. Potions and food are refused by
// class.
TEST_F(ItemPickers, BlessingTakesEquipmentNotYetBlessedAndKnown) {
    const struct {
        const char* what;
        int* type;
        int blessState;
        int identified;
        bool taken;
    } cases[] = {
        {"a cursed sword", &sword, BlessCursed, 0, true},
        {"a ring", &ring, BlessNormal, 0, true},
        {"cloth", &hat, BlessNormal, 1, true},
        {"armour", &shorts, BlessNormal, 1, true},
        {"blessed but unknown", &sword, BlessBlessed, 0, true},
        {"blessed and known", &sword, BlessBlessed, 1, false},
        {"a potion", &potion, BlessNormal, 1, false},
        {"food", &food, BlessNormal, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        memterm::reset();
        carry(*c.type, 1, 30, c.blessState, c.identified);
        // Enter chooses; when it cannot, the list stays open until left.
        memterm::pushKeys(c.taken ? "\n" : "\nzy");
        // The item sits at index 0, so the 1 expected here means success and is not a pack index.
        EXPECT_EQ(player.chooseItemToBless(), c.taken ? 1 : -1);
        // An empty queue proves that the refused Enter was read and that the list then needed
        // exactly 'z' and 'y' to close.
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        const ItemData& item = player.carriedItems[0];
        EXPECT_EQ(item.blessState, c.taken ? BlessBlessed : c.blessState);
        EXPECT_EQ(item.identified, c.taken ? 1 : c.identified);
        // The reset blanked the screen, so an '@' at the player's position can come just from the
        // picker redrawing the map. Leaving does not draw it.
        EXPECT_EQ(memterm::charAt(player.x, player.y) == '@', c.taken) << "a choice refreshes the map";
    }
    EXPECT_EQ(messages(), "") << "no text";
}

// The ring and the potion get durability -5, lower than the worn items' 5, which shows that their
// class rules them out and not their wear. The full sword is refused because 30 is its maximum.
TEST_F(ItemPickers, RepairTakesWornOutWeaponsArmourAndCloth) {
    const struct {
        const char* what;
        int* type;
        int durability;
        bool taken;
    } cases[] = {
        {"a worn sword", &sword, 5, true},   {"worn armour", &shorts, 5, true}, {"worn cloth", &hat, 5, true},
        {"a full sword", &sword, 30, false}, {"a ring", &ring, -5, false},      {"a potion", &potion, -5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool apply : {true, false}) {
            SCOPED_TRACE(apply);
            player.carriedItems.clear();
            memterm::reset();
            carry(*c.type, 1, c.durability);
            // With apply false there is no question on leaving, so a lone 'z' closes the list. An
            // extra 'y' would stay in the queue and fail the check below.
            memterm::pushKeys(c.taken ? "\n" : (apply ? "\nzy" : "\nz"));
            const int result = player.chooseItemToRepair(apply);
            EXPECT_EQ(memterm::pendingKeys(), 0u);
            // For the worn sword at 5, apply true gives 1 and durability 30; apply false gives
            // index 0 and the durability stays 5.
            EXPECT_EQ(result, c.taken ? (apply ? 1 : 0) : -1);
            const int full = itemTypes[*c.type].maxDurability;
            EXPECT_EQ(player.carriedItems[0].durability, c.taken && apply ? full : c.durability);
            EXPECT_EQ(memterm::charAt(player.x, player.y) == '@', c.taken) << "a choice refreshes the map";
        }
    }
}

TEST_F(ItemPickers, EachPickerTakesItsOwnLetterOnly) {
    carry(sword, 1, 5);
    // The other picker's letter comes first. Had 'r' chosen the sword here, the 'b' would still be
    // pending.
    memterm::pushKeys("rb");
    EXPECT_EQ(player.chooseItemToBless(), 1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);

    // Blessing left the durability at 5, so the same sword can still be repaired.
    memterm::pushKeys("br");
    EXPECT_EQ(player.chooseItemToRepair(true), 1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.carriedItems[0].durability, 30);
}

TEST_F(ItemPickers, TheCursorKeysMoveTheSelection) {
    // 22 swords fill a page and two rows of the next.
    for (int i = 0; i < 22; ++i) {
        ItemData item;
        item.type = sword;
        item.quantity = 1;
        item.durability = 30;
        player.carriedItems.push_back(item);
    }
    const struct {
        // Keys are ints and are pushed one by one, because the cursor keys are not plain
        // characters and do not fit in a string script.
        std::vector<int> keys;
        int chosen;
    } cases[] = {
        {{'2', '\n'}, 1},          {{keys::Down, '\n'}, 1},         {{'+', '\n'}, 20},
        {{keys::NextPage, '\n'}, 20}, {{'+', '2', '-', '\n'}, 0},      {{'+', '2', keys::PreviousPage, '\n'}, 0},
        {{'8', '\n'}, 21},          {{keys::Up, '\n'}, 21},
    };
    // The index is page times 20 plus row. '+' opens page 1 at row 0, so index 20; '2' then goes
    // to 21, and '-' returns to row 0 of page 0, so index 0. '8' on the first item wraps to the
    // last, 21.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Just the expected sword is worn. Enter on another one would be refused, and the script
        // would then run out of keys.
        for (ItemData& item : player.carriedItems) item.durability = 30;
        player.carriedItems[static_cast<std::size_t>(c.chosen)].durability = 5;
        memterm::reset();
        for (int key : c.keys) memterm::pushKey(key);
        EXPECT_EQ(player.chooseItemToRepair(false), c.chosen);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }
}

TEST_F(ItemPickers, LeavingAsksFirstAndNoKeepsTheSelection) {
    const struct {
        const char* what;
        bool bless;
        const char* question;
    } cases[] = {
        {"bless", true, "Exiting will waste the potion. Do you really want to do this? (y/n)"},
        {"repair", false, "Exiting will waste the charge. Do you really want to do this? (y/n)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The shorts, listed first, can be neither blessed nor repaired; the
        // sword can.
        player.carriedItems.clear();
        carry(shorts, 1, itemTypes[shorts].maxDurability, BlessBlessed, 1);
        carry(sword, 1, 5, BlessCursed, 0);
        const int swordIndex = indexOf(sword);
        // The scripts press '2' once to reach the sword, so they hold only while it is the second
        // item.
        ASSERT_EQ(swordIndex, 1);
        // A remembered cell beside the player gives the map redraw something visible, so the test
        // can tell a redrawn map from a blank screen.
        Cell& remembered = dungeon[0].at(player.x + 1, player.y);
        remembered.remembered = 1;
        remembered.memoryGlyph = ':';
        for (const char* leave : {"z", "Z", "\x1b", "`"}) {
            SCOPED_TRACE(leave);
            memterm::reset();
            // Down to the sword, leave, 'x' is ignored.
            memterm::pushKeys(std::string("2") + leave + "x");
            // The throw shows the picker still waiting: 'x' answers neither yes nor no, and the
            // next read finds no key.
            EXPECT_THROW(c.bless ? player.chooseItemToBless() : player.chooseItemToRepair(true), std::runtime_error);
            EXPECT_TRUE(memterm::printed(c.question, 6, 24, LightCyan));
            EXPECT_EQ(row(24), std::string(6, ' ') + c.question);

            memterm::reset();
            // 'N' stays, and Enter still finds the sword selected.
            memterm::pushKeys(std::string("2") + leave + "N\n");
            // If "no" moved the selection back to the top, Enter would land on the shorts, be
            // refused, and leave the script short of keys.
            EXPECT_EQ(c.bless ? player.chooseItemToBless() : player.chooseItemToRepair(true), 1);
            EXPECT_TRUE(memterm::printed(c.question, 6, 24, LightCyan));
            // Undo the blessing or repair just made, so the checks below and the next leave key
            // start from the same sword.
            player.carriedItems[swordIndex].blessState = BlessCursed;
            player.carriedItems[swordIndex].identified = 0;
            player.carriedItems[swordIndex].durability = 5;

            memterm::reset();
            memterm::pushKeys(std::string(leave) + "y");
            EXPECT_EQ(c.bless ? player.chooseItemToBless() : player.chooseItemToRepair(true), -1);
            EXPECT_EQ(player.carriedItems[swordIndex].blessState, BlessCursed);
            EXPECT_EQ(player.carriedItems[swordIndex].durability, 5);
            EXPECT_EQ(row(0), "") << "the list is gone";
            EXPECT_NE(memterm::charAt(player.x, player.y), '@') << "only the remembered floor is drawn";
            EXPECT_EQ(memterm::charAt(player.x + 1, player.y), ':');
        }
    }
}

// The call with false returns on the first leave key. A question would need an answer that the
// script does not hold, and the sword stays unmended although it could be chosen.
TEST_F(ItemPickers, TheSmithsCallLeavesAtOnce) {
    carry(sword, 1, 5);
    for (const char* leave : {"z", "Z", "\x1b", "`"}) {
        SCOPED_TRACE(leave);
        memterm::reset();
        memterm::pushKeys(leave);
        EXPECT_EQ(player.chooseItemToRepair(false), -1);
        EXPECT_EQ(row(24), "") << "no question";
        EXPECT_EQ(player.carriedItems[0].durability, 5);
    }
}

TEST_F(ItemPickers, AnEmptyPack) {
    const struct {
        const char* what;
        // Lambdas without a capture convert to plain function pointers; they can use player
        // because it is a global.
        int (*pick)();
        const char* words;
    } cases[] = {
        {"bless", [] { return player.chooseItemToBless(); }, "Unfortunately you have nothing to bless. "},
        {"repair", [] { return player.chooseItemToRepair(true); }, "Your inventory is empty! "},
        {"smith", [] { return player.chooseItemToRepair(false); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messageLog = MessageLog{};
        memterm::reset();
        // No key is pushed, so the picker has to return before it reads one.
        EXPECT_EQ(c.pick(), -1);
        EXPECT_EQ(messages(), c.words);
        EXPECT_EQ(row(0), "") << "no screen";
        // The cursor is checked where a message was printed; the smith's call prints none.
        if (*c.words != '\0') {
            EXPECT_EQ(memterm::cursorX(), player.x);
            EXPECT_EQ(memterm::cursorY(), player.y);
        }
    }
}

}  // namespace

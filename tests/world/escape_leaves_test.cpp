// Escape backs out of every question and menu: it answers no where a
// question asks yes or no, and leaves a menu or prompt as 'z' does, with
// nothing given, taken or changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/item_picker.h"
#include "lifecycle/save_image.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/world/feature_fixture.h"
#include "world/piety.h"

namespace escape_leaves_tests {

// A command key followed by what the command reads; "\033" is Escape.
std::string command(int code, const std::string& keys) {
    return std::string(1, static_cast<char>(keyBindings[code])) + keys;
}

class EscapeLeaves : public FeatureTest {
protected:
    void SetUp() override {
        FeatureTest::SetUp();
        emptyPack();
        player.gold = 5000;
    }
    void TearDown() override {
        sages.clear();
        FeatureTest::TearDown();
    }
    // Seen already, as the sage the player talks to is: a screen drawn
    // while he is in view would mark him so.
    static void sageBeside() { sages.push_back(cSage{player.x + 1, player.y, player.floorIndex, 100, 1}); }
    static void smithBeside() { dungeon[player.floorIndex].at(player.x + 1, player.y).glyph = '@'; }
    // A smith beside the player, who carries what the service asks for.
    static void smithAndDamagedSword() {
        smithBeside();
        carry(kindNamed("crude copper sword"), 1, 1);
    }
    static void smithAndRawhide() {
        smithBeside();
        carry(kindNamed("pile of rawhide"));
    }
    static void wearCursedSword() {
        const int index = carry(kindNamed("crude copper sword"));
        player.carriedItems[index].blessState = BlessCursed;
        player.carriedItems[index].identified = 1;
        player.mainWeapon = index;
    }
    // Whether some print since the last reset, or the message log, held the
    // text.
    bool wasShown(const std::string& text) {
        for (const memterm::Print& print : memterm::printLog()) {
            if (print.text.find(text) != std::string::npos) return true;
        }
        return shown(text);
    }
};

// Each row plays one command through the dispatcher up to a question or
// menu and leaves it with its last key. The game must read every key,
// show the question, take the time the command takes when left at once
// (a talk with a sage or a smith and a visit to the altar take a turn
// whatever is bought) and change nothing that a save holds.
TEST_F(EscapeLeaves, EveryQuestionAndMenuIsLeftWithNothingChanged) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string keys;
        const char* shown;  // a text of the question or menu left
        int result;         // the command's result: 1 when it takes a turn
    };
    const std::vector<Case> cases = {
        {"the save question", [] {}, command(Save, "\033"), "Do you want to save (and quit) the game? (y/n)", 0},
        {"the quit question", [] {}, command(Quit, "\033"), "Do you really want to quit without saving? (Y/n)", 0},
        {"the prayer", [] { player.piety = prayerCost(player); }, command(Pray, "\033"),
         "Do you really want to pray? (Y/n)", 0},
        // Walking away from the prayer after its yes, as its no does.
        {"the prayer's heal or uncursing",
         [] {
             player.piety = prayerCost(player);
             player.hitPoints = 10;
             wearCursedSword();
         },
         command(Pray, "Y\033"), "Do you want a full (H)eal or full (U)ncursing of what you're wearing?", 0},
        // Escape takes the question away, and 'z' leaves the screen, which
        // took no time as no list opened.
        {"the equipment screen's weapon or shield",
         [] { player.mainHandSwap = carry(kindNamed("crude copper sword")); },
         command(Equipment, "s\033z"), "one-handed (w)eapon", 0},
        {"the fighting-style prompt", [] {}, command(ChangeStyle, "\033"), "Choose the new style:", 0},

        {"the sage's menu", sageBeside, command(Chat, "\033"), "\"How may I help you today, traveller?\"", 1},
        {"the sage's uncursing",
         [] {
             sageBeside();
             wearCursedSword();
         },
         command(Chat, "ua\033"), "\"Shall I uncurse your", 1},
        {"the sage's identifying",
         [] {
             sageBeside();
             carry(kindNamed("potion of healing"));
         },
         command(Chat, "ii\033"), "\"Shall I identify your", 1},
        {"the sage's heating or food", sageBeside, command(Chat, "h\033"), "(Upper case, z = exit)", 1},
        {"the sage's arrows", sageBeside, command(Chat, "a\033"), "\"How many arrows would you like to buy?\"", 1},
        {"the sage's resurrection", sageBeside, command(Chat, "r\033"),
         "Would you like to take this small.. Insurance?", 0},
        {"a sale of one item",
         [] {
             sageBeside();
             carry(kindNamed("crude copper sword"));
         },
         command(Chat, "ss\033"), "\"Do you want to sell it?\" (y/n)", 1},
        {"a sale of a stack",
         [] {
             sageBeside();
             carry(kindNamed("crude copper sword"), 3);
         },
         command(Chat, "ss\033"), "\"Do you want to sell (O)ne, (A)ll or (N)one of them?\"", 1},

        {"the smith's menu", smithBeside, command(Chat, "\033"), "\"Welcome to my forge adventurer!", 1},
        {"the smith's repair payment", smithAndDamagedSword,
         command(Chat, "rr\033"), "decide the amount of repairing:", 1},
        {"the smith's repair payment left with z", smithAndDamagedSword,
         command(Chat, "rrz"), "decide the amount of repairing:", 1},
        {"the smith's repair payment left with space", smithAndDamagedSword,
         command(Chat, "rr "), "decide the amount of repairing:", 1},
        {"the smith's repair question", smithAndDamagedSword,
         command(Chat, "rrc\033"), "gold for the repairing?\" (y/n)", 1},
        {"the smith's destruction",
         [] {
             smithBeside();
             wearCursedSword();
         },
         command(Chat, "da\033"), "\"Shall I destroy your", 1},
        {"the smith's exchange", smithAndRawhide,
         command(Chat, "e s\033"), "(z = Exit exchange, Select a material to pay and finish the trade)", 1},
        {"the smith's choice of armour piece", smithAndRawhide,
         command(Chat, "c s\033"), "\"Which piece of armor do you want?\"", 1},
        {"the smith's crafting payment", smithAndRawhide,
         command(Chat, "c sc\033"), "decide the quality of the item:", 1},
        {"the smith's crafting question", smithAndRawhide,
         command(Chat, "c scj\033"), "gold for the crafting?\" (y/n)", 1},

        {"the altar's gold",
         [] {
             setFeature('_', 0);
             carry(kindNamed("crude copper sword"));
         },
         command(UseFeature, "m\033"), "How much would you like to sacrifice? (z = exit)", 1},
        {"the altar's offer of a stack",
         [] {
             setFeature('_', 0);
             carry(kindNamed("crude copper sword"), 3);
         },
         command(UseFeature, "s\033"), "Sacrifice (O)ne, (A)ll or (N)one of your items?", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.setUp();
        const int gold = player.gold;
        const std::size_t packSize = player.carriedItems.size();
        const int style = player.fightingStyle;
        const std::vector<std::uint8_t> before = buildSaveImage();
        memterm::reset();
        int result = -1;
        EXPECT_NO_THROW(result = press(c.keys)) << "the game still waits after \"" << c.keys << "\"";
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(wasShown(c.shown)) << c.shown;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(player.gold, gold);
        EXPECT_EQ(player.carriedItems.size(), packSize);
        EXPECT_EQ(player.fightingStyle, style);
        // Everything a save holds, the pack's items and the sages' prices
        // included; the first difference is named by its field.
        const std::vector<std::uint8_t> after = buildSaveImage();
        if (after.size() != before.size()) {
            ADD_FAILURE() << "the save image changed its size";
            continue;
        }
        const auto at = static_cast<std::size_t>(std::mismatch(before.begin(), before.end(), after.begin()).first -
                                                 before.begin());
        if (at < before.size()) ADD_FAILURE() << "changed: " << describePlace(before, at);
    }
}

// A list whose leaving wastes a charge asks first; Escape there answers no
// and the list goes on, so the next leave key asks again.
TEST_F(EscapeLeaves, EscapeAtAWastedChargeQuestionKeepsTheListOpen) {
    carry(kindNamed("crude copper sword"));
    memterm::pushKey(keys::Escape);  // leave: the question
    memterm::pushKey(keys::Escape);  // no: the list goes on
    memterm::pushKeys("zy");         // leave again, and yes
    EXPECT_EQ(player.chooseItemToRepair(true), -1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    int asked = 0;
    for (const memterm::Print& print : memterm::printLog()) asked += print.text == WastedChargeQuestion ? 1 : 0;
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(player.carriedItems[0].durability, 10);
}

}  // namespace escape_leaves_tests

// Keys typed ahead never make a choice that cannot be taken back: before each
// such choice the game throws away the keys typed before its screen or
// question showed. A question that shows before its read begins (refreshed
// onto the screen first) keeps them instead: its answer may be typed already.
// The in-memory terminal keeps its scripted keys and only records each
// flush, as the count of keys read before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "character/trait_training.h"
#include "items/item_picker.h"
#include "lifecycle/character_creation.h"
#include "lifecycle/save_game.h"
#include "tests/world/feature_fixture.h"
#include "world/deep_smith.h"
#include "world/piety.h"
#include "world/sage_services.h"

namespace {

class TypedAheadKeys : public FeatureTest {
protected:
    void SetUp() override {
        FeatureTest::SetUp();
        emptyPack();
        player.gold = 5000;
        sages.push_back(cSage{player.x + 1, player.y, player.floorIndex, 100, 0});
    }
    void TearDown() override {
        sages.clear();
        FeatureTest::TearDown();
    }
    // A worn cursed sword in the main hand.
    static void wearCursedSword() {
        const int index = carry(kindNamed("crude copper sword"));
        player.carriedItems[index].blessState = BlessCursed;
        player.carriedItems[index].identified = 1;
        player.mainWeapon = index;
    }
    // Queues the keys, in which '^' marks the key after it; answers, for each
    // marked key, the count of keys the game will have read before it.
    static std::vector<std::size_t> pushMarkedKeys(const char* marked) {
        std::string keys;
        std::vector<std::size_t> readBefore;
        const std::size_t before = memterm::keysRead();
        for (const char* k = marked; *k != '\0'; ++k) {
            if (*k == '^') {
                readBefore.push_back(before + keys.size());
            } else {
                keys += *k;
            }
        }
        memterm::pushKeys(keys);
        return readBefore;
    }
    // Whether some row showed the text at some time: the prints are played
    // again onto a blank screen (the message rows print a character at a
    // time, and are blanked once answered).
    static bool everShown(const std::string& text) {
        std::vector<std::string> rows(25, std::string(80, ' '));
        for (const memterm::Print& print : memterm::printLog()) {
            if (print.y < 0 || print.y >= 25 || print.x < 0 || print.x >= 80) continue;
            std::string& row = rows[static_cast<std::size_t>(print.y)];
            const std::size_t x = static_cast<std::size_t>(print.x);
            const std::string part = print.text.substr(0, 80 - x);
            row.replace(x, part.size(), part);
            if (row.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// Each row plays one service or screen with keys in which '^' marks a key
// that makes a choice for good: the game must flush just before reading it.
TEST_F(TypedAheadKeys, EveryChoiceForGoodReadsOnlyFreshKeys) {
    struct Case {
        const char* choice;
        const char* keys;
        std::function<void()> play;
    };
    const std::vector<Case> cases = {
        {"the attribute and the trait of a level-up", " ^3 ^c ",
         [] {
             player.experience = player.experienceForNextLevel;
             player.levelUp(0, 0);
         }},
        {"the trait of the training room", "^c ", [] { player.trainTrait(); }},
        {"the choices of character creation", "^1^1^1^1^1^2Tess\n", [] { createCharacter(); }},
        {"the prayer and the heal", "^Y^H",
         [] {
             wearCursedSword();
             player.piety = prayerCost(player);
             player.prayToGoddess();
         }},
        {"the sacrifice of a stack", "^a",
         [] {
             const int stack = carry(kindNamed("arrow"), 5);
             player.sacrificeAtAltar(stack);
         }},
        {"the gold offered at an altar", "^c", [] { player.sacrificeAtAltar(-2); }},
        {"the sage's healing", "^e",
         [] {
             player.hitPoints = 1;
             player.openSageMenu();
         }},
        {"the sage's uncursing", "^ua^y",
         [] {
             wearCursedSword();
             player.openSageMenu();
         }},
        {"the sage's heating", "^h^H", [] { player.openSageMenu(); }},
        {"the sage's arrows", "^a^A", [] { player.openSageMenu(); }},
        {"the sage's resurrection", "^r^y", [] { player.openSageMenu(); }},
        {"the sage's identification", "^i^i^y",
         [] {
             carry(kindNamed("potion of healing"));
             player.openSageMenu();
         }},
        {"a sale", "^s^s^y",
         [] {
             carry(kindNamed("crude copper sword"));
             player.openSageMenu();
         }},
        {"the smith's repair", "rr^c^y",
         [] {
             carry(kindNamed("crude copper sword"), 1, 1);
             player.openSmithMenu();
         }},
        {"the smith's destruction", "da^y ",
         [] {
             wearCursedSword();
             player.openSmithMenu();
         }},
        {"the smith's exchange", "e ^s^a",
         [] {
             carry(kindNamed("pile of rawhide"));
             player.openSmithMenu();
         }},
        {"the smith's crafting", "c ^s^c^j^y ",
         [] {
             carry(kindNamed("pile of rawhide"));
             player.openSmithMenu();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        TearDown();
        SetUp();
        const std::size_t before = memterm::keysRead();
        const std::vector<std::size_t> fresh = pushMarkedKeys(c.keys);
        c.play();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        const std::vector<std::size_t>& flushes = memterm::inputFlushes();
        for (std::size_t readBefore : fresh) {
            EXPECT_NE(std::find(flushes.begin(), flushes.end(), readBefore), flushes.end())
                << "no flush before key " << readBefore - before << " of \"" << c.keys << "\"";
        }
    }
}

// The yes-or-no questions that are on the screen before their read keep the
// answer typed ahead of the read: quitting, and leaving a picker that an
// item's charge or potion opened. The other questions drop it, since their
// read shows them. '^' marks the answer; the question must be asked, and
// the input flushed just before the answer exactly when it is dropped.
TEST_F(TypedAheadKeys, AQuestionAlreadyShownKeepsTheAnswerTypedAhead) {
    struct Case {
        const char* question;  // as the game shows it
        const char* keys;
        bool kept;
        std::function<void()> play;
    };
    const std::vector<Case> cases = {
        {"Do you want to save (and quit) the game? (y/n)", "^n", true, [] { saveAndQuitCommand(player); }},
        {"Do you really want to quit without saving? (Y/n)", "^n", true,
         [] { quitWithoutSavingCommand(player); }},
        {WastedChargeQuestion, "z^y", true,
         [] {
             carry(kindNamed("crude copper sword"));
             EXPECT_EQ(player.chooseItemToDetectCurse(), -1);
         }},
        {"Exiting will waste the potion. Do you really want to do this? (y/n)", "z^y", true,
         [] {
             carry(kindNamed("crude copper sword"));
             EXPECT_EQ(player.chooseItemToBless(), -1);
         }},
        {"Do you really want to pray? (Y/n)", "^YH", false,
         [] {
             wearCursedSword();
             player.piety = prayerCost(player);
             player.prayToGoddess();
         }},
        {"\"Shall I uncurse your ", "ua^n", false,
         [] {
             wearCursedSword();
             player.openSageMenu();
         }},
        {"Would you like to take this small.. Insurance?\" (y/n)", "r^n", false, [] { player.openSageMenu(); }},
        {"\"Shall I destroy your ", "da^n", false,
         [] {
             wearCursedSword();
             player.openSmithMenu();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        TearDown();
        SetUp();
        const std::size_t flushesBefore = memterm::inputFlushes().size();
        const std::size_t answerReadBefore = pushMarkedKeys(c.keys).front();
        c.play();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(everShown(c.question)) << "the question was not asked";
        const std::vector<std::size_t>& flushes = memterm::inputFlushes();
        const bool dropped = std::find(flushes.begin() + static_cast<std::ptrdiff_t>(flushesBefore), flushes.end(),
                                       answerReadBefore) != flushes.end();
        EXPECT_EQ(dropped, !c.kept) << (c.kept ? "the answer typed ahead was thrown away"
                                               : "the answer typed before the question showed was kept");
    }
}

}  // namespace

// Keys typed ahead never make a choice that cannot be taken back: before each
// such choice the game throws away the keys typed before its screen or
// question showed. The in-memory terminal keeps its scripted keys and only
// records each flush, as the count of keys read before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "character/trait_training.h"
#include "lifecycle/character_creation.h"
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
        std::string keys;
        std::vector<std::size_t> fresh;
        const std::size_t before = memterm::keysRead();
        for (const char* k = c.keys; *k != '\0'; ++k) {
            if (*k == '^') {
                fresh.push_back(before + keys.size());
            } else {
                keys += *k;
            }
        }
        memterm::pushKeys(keys);
        c.play();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        const std::vector<std::size_t>& flushes = memterm::inputFlushes();
        for (std::size_t readBefore : fresh) {
            EXPECT_NE(std::find(flushes.begin(), flushes.end(), readBefore), flushes.end())
                << "no flush before key " << readBefore - before << " of \"" << keys << "\"";
        }
    }
}

}  // namespace

// The piety one prayer costs.
#include "world/piety.h"

#include <gtest/gtest.h>

namespace {

// Builds a player for each row of a table and compares prayerCost with the expected price. The
// table starts at 220 and adds 220 per seven floors: index 5 gives (5 + 1) / 7 = 0 steps and 220,
// index 6 gives one step and 440.
TEST(PrayerCost, GrowsWithTheDepthAndTheLastDemon) {
    struct Case {
        const char* name;
        int floorIndex, deepestFloorIndex;
        bool lastDemonSlain;
        int cost;
    };
    // Standing well above the deepest floor saves one step and no more: with 20 as the deepest,
    // floors 13, 12 and 0 cost 660 against 880 on floor 20. Negative floor indices still cost 220.
    const Case cases[] = {
        {"first floor", 0, 0, false, 220},
        {"sixth floor", 5, 5, false, 220},
        {"seventh floor", 6, 6, false, 440},
        {"thirteenth floor", 12, 12, false, 440},
        {"fourteenth floor", 13, 13, false, 660},
        {"twentieth floor", 19, 19, false, 660},
        {"twenty-first floor", 20, 20, false, 880},
        {"twenty-seventh floor", 26, 26, false, 880},
        {"twenty-eighth floor", 27, 27, false, 1100},
        {"thirty-fourth floor", 33, 33, false, 1100},
        {"last floor", 34, 34, false, 1320},
        {"last demon slain", 0, 34, true, 1320},
        {"eight above the deepest", 12, 20, false, 660},
        {"seven above the deepest", 13, 20, false, 660},
        {"far above the deepest", 0, 20, false, 660},
        {"out of the dungeon", -1, 3, false, 220},
        {"a damaged floor index", -10, 0, false, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        p.floorIndex = c.floorIndex;
        p.deepestFloorIndex = c.deepestFloorIndex;
        p.demonSlain[4] = c.lastDemonSlain;
        EXPECT_EQ(prayerCost(p), c.cost);
    }
}

}  // namespace

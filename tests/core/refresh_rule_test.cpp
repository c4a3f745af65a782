// A refresh reaches the terminal only when something on it changes: a quiet
// turn costs one (its turn count), a step two (the map, the status panel),
// and the screen they leave is the one a repaint from nothing shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/map_drawing.h"
#include "core/output.h"
#include "tests/core/play_fixture.h"

namespace {

class RefreshRuleTest : public PlayTest {
protected:
    // The whole screen painted from nothing, as after a clear; the terminal
    // is left showing it.
    static std::vector<memterm::Cell> paintedFromNothing() {
        clearScreen();
        returnToMap();
        return memterm::screenCells();
    }
};

TEST_F(RefreshRuleTest, ARestAndAMoveRefreshOnlyWhatChangedAndShowTheWholeTurn) {
    returnToMap();
    playUntilIdle();
    struct Case {
        const char* what;
        const char* key;
        int refreshes;
        int dx;
    };
    const Case cases[] = {
        {"rest", "5", 1, 0},
        {"move east", "6", 2, 1},
        {"rest again", "5", 1, 0},
        {"move west", "4", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int x = player.x;
        const int turns = player.turnCount;
        const int refreshes = memterm::refreshCount();
        memterm::pushKeys(c.key);
        playUntilIdle();
        EXPECT_EQ(player.turnCount, turns + 1);
        EXPECT_EQ(player.x, x + c.dx);
        EXPECT_EQ(memterm::refreshCount() - refreshes, c.refreshes);
        EXPECT_EQ(memterm::cursorX(), player.x);
        EXPECT_EQ(memterm::cursorY(), player.y);
        const auto shown = memterm::shownCells();
        EXPECT_TRUE(shown == memterm::screenCells());
        EXPECT_TRUE(shown == paintedFromNothing());
    }
}

}  // namespace

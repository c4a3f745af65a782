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

// A command that takes no time may write on the message rows (a prompt, a
// question, a refusal) and leave the terminal's cursor there; the game then
// waits for the next key within the same turn. The cursor must be back on
// the player for that wait, where a screen reader or a visible cursor
// shows it, as it is after a turn.
TEST_F(RefreshRuleTest, TheCursorStandsOnThePlayerAfterACommandThatTakesNoTime) {
    struct Case {
        const char* what;
        const char* keys;
    };
    const Case cases[] = {
        {"the quick move's prompt left", "w\033"},
        {"the fighting style's prompt left", "F\033"},
        {"the save question answered no", "Sn"},
        {"a prayer without the piety for it", "p"},
        {"a quick move into a wall", "w6"},
    };
    dungeon[player.floorIndex].at(player.x + 1, player.y).glyph = '#';
    player.piety = 0;
    see();
    returnToMap();
    playUntilIdle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int x = player.x;
        const int turns = player.turnCount;
        memterm::pushKeys(c.keys);
        playUntilIdle();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(player.turnCount, turns);
        EXPECT_EQ(player.x, x);
        EXPECT_EQ(memterm::cursorX(), player.x);
        EXPECT_EQ(memterm::cursorY(), player.y);
    }
}

}  // namespace

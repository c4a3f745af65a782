// The chat command through the dispatcher.
#include <gtest/gtest.h>

#include "tests/core/play_fixture.h"
#include "world/sage.h"

namespace {

class ChatCommand : public PlayTest {
protected:
    // The list of sages outlives a test, so it is emptied before the next one starts.
    void TearDown() override {
        sages.clear();
        PlayTest::TearDown();
    }
};

TEST_F(ChatCommand, LeavingTheSageTakesATurnAndNobodyTakesNone) {
    // The key is read from the bindings, so the test doesn't depend on a particular letter. With
    // no sage nearby no time passes.
    EXPECT_EQ(press(std::string(1, static_cast<char>(keyBindings[Chat]))), 0);
    sages.clear();
    // Standing diagonally next to the player on the same floor is close enough to talk.
    sages.push_back(cSage{player.x + 1, player.y + 1, player.floorIndex, 100, 0});
    EXPECT_EQ(press(std::string(1, static_cast<char>(keyBindings[Chat])) + "z"), 1);
    EXPECT_TRUE(shown("\"Good luck on your quest.\""));
}

}  // namespace

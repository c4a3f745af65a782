// A floor that has something to tell (its kind, its demon, its weather)
// waits for space as the player arrives, in the middle of his stairs or
// trapdoor command. A terminate request there must not save that command
// half done: the game presses on through the wait, so the save holds the
// command carried out (its turn counted, its energy paid, the deepest floor
// reached) and the loaded game gives the player as many actions before the
// monsters' next move as pressing on would have. Each case plays the same
// command twice from one state in child processes, once with the keys and
// once with the request raised at the wait, and compares the game that
// pressed on with the save of the second loaded in a fresh state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "dungeon/floor_kinds.h"
#include "lifecycle/save_game.h"
#include "tests/core/play_fixture.h"
#include "tests/lifecycle/played_game.h"
#include "tests/support/child_process.h"
#include "world/trap_kind.h"

namespace floor_announcement_hang_up_tests {

// Rests that fill the player's actions after the command: those left unread
// tell how many he took before the monsters moved.
const std::string Rests = "5555";

// What the command and the monsters' next move leave, as one line.
std::string arrivalFields() {
    return "turns " + std::to_string(player.turnCount) + "; energy " + std::to_string(player.energy) +
           "; rests left unread " + std::to_string(memterm::pendingKeys()) + "; floor " +
           std::to_string(player.floorIndex) + "; deepest floor " + std::to_string(player.deepestFloorIndex) +
           "; x " + std::to_string(player.x) + "; y " + std::to_string(player.y) + "; ";
}

class FloorAnnouncementHangUp : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_EQ(saveName, "Tester");
    }
    // The floor the player stands on (at 10, 10) and the one he arrives on
    // (at 20, 5), both open and without monsters.
    void openTwoFloors(int from, int to) {
        // openFloor puts the player on the floor it opens: the one he leaves
        // is opened last.
        openFloor(to, 20, 5);
        dungeon[to].at(20, 5).occupied = 0;
        openFloor(from, 10, 10);
    }
};

TEST_F(FloorAnnouncementHangUp, ARequestAtTheAnnouncementSavesTheArrivalAsPressingOnLeavesIt) {
    struct Case {
        const char* arrival;
        std::function<void()> prepare;
        std::string command;
        // The keys of the waits on the way: the announcement's space, and
        // before it the trapdoor's own.
        std::string keysToGoOn;
        std::vector<int> draws;
        int floorAfter;
        int deepestAfter;
    };
    const Case cases[] = {
        {"stairs down onto the first demon's floor",
         [this] {
             openTwoFloors(5, 6);
             dungeon[5].at(10, 10).glyph = '>';
             dungeon[6].at(20, 5).glyph = '<';
             player.deepestFloorIndex = 5;
         },
         ">", " ", {}, 6, 6},
        {"stairs up onto a badly lit floor",
         [this] {
             openTwoFloors(6, 5);
             dungeon[6].at(10, 10).glyph = '<';
             dungeon[5].at(20, 5).glyph = '>';
             dungeon[5].kind = KindBadLighting;
             player.deepestFloorIndex = 6;
         },
         "<", " ", {}, 5, 6},
        {"a hidden trapdoor onto the first demon's floor",
         [this] {
             openTwoFloors(5, 6);
             dungeon[5].at(11, 10).trapKind = TrapTrapdoor;
             player.deepestFloorIndex = 5;
         },
         "6", "  ",
         // The step's rare events stay away, the hidden trapdoor is not
         // avoided, and the landing cell is (1, 1).
         std::vector<int>(12, 1), 6, 6},
    };
    for (const Case& c : cases) {
        // The command as the tick's last action (the request is acted on at
        // the end of the tick), and with an action after it (at the next
        // command prompt).
        for (int actionsInTick : {1, 2}) {
            SCOPED_TRACE(c.arrival);
            SCOPED_TRACE("actions in the tick: " + std::to_string(actionsInTick));
            c.prepare();
            player.energy = actionsInTick * player.actionCost;
            see();
            // Pressed on, up to the monsters' first move after the request's
            // safe point: the next command prompt of this tick, or the end
            // of the tick and the next tick's actions.
            const ChildOutcome pressed = runInChild([&] {
                memterm::reset();
                scriptRandomAnswers(c.draws);
                memterm::pushKeys(c.command + c.keysToGoOn + Rests);
                try {
                    if (actionsInTick == 1) runTick();
                    runPlayerTurns();
                } catch (...) {
                    std::_Exit(3);
                }
                std::fputs(arrivalFields().c_str(), stderr);
            });
            ASSERT_TRUE(pressed.exited && pressed.exitCode == 0) << pressed.errors;
            const std::string arrived = "floor " + std::to_string(c.floorAfter) + "; deepest floor " +
                                        std::to_string(c.deepestAfter) + "; ";
            ASSERT_NE(pressed.errors.find(arrived), std::string::npos) << pressed.errors;

            std::filesystem::remove("Tester.shd");
            const ChildOutcome requested = playUntilTheRequest(c.command, [&c] {
                scriptRandomAnswers(c.draws);
                runTick();
            });
            ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
            ASSERT_TRUE(std::filesystem::exists("Tester.shd"));

            const ChildOutcome loaded = runInChild([] {
                resetGameState();
                memterm::reset();
                programArgs = {"Noargs"};
                memterm::pushKeys("2Tester\n" + Rests);
                try {
                    initGame();
                    runPlayerTurns();
                } catch (...) {
                    std::_Exit(3);
                }
                std::fputs(arrivalFields().c_str(), stderr);
            });
            ASSERT_TRUE(loaded.exited && loaded.exitCode == 0) << loaded.errors;
            EXPECT_EQ(loaded.errors, pressed.errors);
        }
    }
}

}  // namespace floor_announcement_hang_up_tests

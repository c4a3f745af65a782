// Closing the window never changes what happens to the character: a
// terminate request at a wait that only asks to be read lets the game go on
// to its next safe point, so the save (or the ending) is the one pressing on
// would have given. Each case plays the same steps twice from one state, in
// child processes: once with the keys pressed, once with the request raised
// at the wait, and compares what the second game left (its save loaded in a
// fresh state, or its hall of fame row and post-mortem) with the first.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/player.h"
#include "core/random.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "lifecycle/termination.h"
#include "tests/core/play_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "world/environment.h"
#include "world/step_events.h"
#include "world/trap_kind.h"
#include "world/traps.h"
#include "world/weather.h"

namespace hang_up_outcome_tests {

// The parts of a game the cases change, by name.
using Fields = std::vector<std::pair<std::string, long long>>;

Fields outcomeFields() {
    const Player& p = player;
    Fields fields = {
        {"hit points", p.hitPoints},
        {"maximum hit points", p.maxHitPoints},
        {"resurrections", p.resurrections},
        {"resurrection bet", p.resurrectionBet},
        {"insured", p.resurrectionInsured},
        {"amulet worn", p.amulet >= 0},
        {"pack size", static_cast<long long>(p.carriedItems.size())},
        {"sleep", p.sleepTurns},
        {"paralysis", p.paralysisTurns},
        {"fever", p.feverTurns},
        {"sickness", p.sicknessTurns},
        {"monsters slain", p.monstersSlain},
        {"experience", p.experience},
        {"level", p.level},
        {"floor", p.floorIndex},
        {"x", p.x},
        {"y", p.y},
    };
    int listed = 0;
    int listedDead = 0;
    for (const Monster* m = monsterList; m; m = m->next) {
        ++listed;
        if (m->hitPoints <= 0) ++listedDead;
    }
    fields.emplace_back("monsters listed", listed);
    fields.emplace_back("monsters listed with no hit points", listedDead);
    return fields;
}

std::string describe(const Fields& fields) {
    std::string text;
    for (const auto& [name, value] : fields) text += name + " " + std::to_string(value) + "; ";
    return text;
}

// Words that leave the message lines one word short of a "-More-".
void fillTheMessageLinesAlmost() {
    for (int word = 0; word < 37; ++word) messageLog.appendWord("words ");
}

// The one post-mortem a game left, in the folder of either start mode; ""
// unless there is exactly one.
std::string postMortemLeft() {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const char* folder : {"Mortems", "Data"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    if (files.size() != 1) return "";
    const std::vector<std::uint8_t> bytes = readFileBytes(files[0].string());
    return std::string(bytes.begin(), bytes.end());
}

// Loads the save "Tester" the way the title menu does, into a fresh state;
// the keys answer what the load's start shows.
void loadFromTitle(const std::string& keys = "") {
    resetGameState();
    memterm::reset();
    programArgs = {"Noargs"};
    memterm::pushKeys("2Tester\n" + keys);
    initGame();
}

class HangUpOutcome : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_EQ(saveName, "Tester");
        player.hitPoints = player.maxHitPoints = 40;
        std::tm moment{};
        moment.tm_year = 124;
        moment.tm_mday = 1;
        fixPostMortemTime(&moment);
    }

    // Plays `steps` in a child: with `keys` pressed at its waits, or with a
    // terminate request raised at its first wait. A game that returns from
    // its steps reaches its next safe point, where a request is acted on.
    // Answers the fields of the game when it returned, or "" when it ended.
    static ChildOutcome play(const std::function<void()>& steps, bool byRequest, const std::string& keys) {
        return runInChild([&] {
            installTerminateHandler();
            memterm::reset();
            if (byRequest) {
                memterm::pushSignal(SIGTERM);
            } else {
                memterm::pushKeys(keys);
            }
            try {
                steps();
            } catch (...) {
                std::fputs("the steps waited for a key that did not come\n", stderr);
                std::_Exit(3);
            }
            actOnTerminateRequest();
            std::fputs(describe(outcomeFields()).c_str(), stderr);
        });
    }

    // The fields of the saved game, loaded in a fresh state.
    static std::string loadedFields(const std::string& keys = "") {
        const ChildOutcome loaded = runInChild([&keys] {
            try {
                loadFromTitle(keys);
            } catch (...) {
                std::fputs("the load waited for a key that did not come\n", stderr);
                std::_Exit(3);
            }
            std::fputs(describe(outcomeFields()).c_str(), stderr);
        });
        EXPECT_TRUE(loaded.exited && loaded.exitCode == 0) << loaded.errors;
        return loaded.errors;
    }

    // The steps played with the keys and with a request end in the same
    // game: the save of the second loads as the first stood.
    void expectSavedAsPressedOn(const std::function<void()>& prepare, const std::function<void()>& steps,
                                const std::string& keys) {
        prepare();
        const ChildOutcome pressed = play(steps, false, keys);
        ASSERT_TRUE(pressed.exited && pressed.exitCode == 0) << pressed.errors;
        std::filesystem::remove("Tester.shd");
        const ChildOutcome requested = play(steps, true, keys);
        ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
        ASSERT_TRUE(std::filesystem::exists("Tester.shd"));
        EXPECT_EQ(loadedFields(), pressed.errors);
    }

    // A rat next door as a save holds one.
    Monster* ratNextDoor() {
        Monster* rat = addMonster(player.x + 1, player.y);
        rat->actionCost = 100;
        rat->experience = 5;
        return rat;
    }
    // One that hits for more than the player has.
    void strikingRat() {
        Monster* rat = ratNextDoor();
        rat->damageMin = rat->damageMax = 500;
    }

    static void carry(const char* kind) {
        ItemData item;
        item.type = kindNamed(kind);
        item.quantity = 1;
        item.durability = 10;
        item.identified = 1;
        player.carriedItems.push_back(item);
    }
};

// A rat next door that hits for more than the player has, with the message
// lines full so that its blow's words stop at "-More-" after the hit points
// fell and before the death check.
void killingBlowBehindAMore() {
    Monster* rat = monsterList;
    fillTheMessageLinesAlmost();
    scriptRandomAnswers({1000});  // the blow lands
    rat->meleeAttack();
}

TEST_F(HangUpOutcome, AFallenCharacterWhoComesBackIsSavedStanding) {
    struct Case {
        const char* comeback;
        std::function<void()> grant;
        int hitPointsAfter;
    };
    const Case cases[] = {
        {"a won bet", [] { player.resurrectionBet = 'r'; }, 40},
        {"the amulet",
         [] {
             carry("amulet of resurrection");
             player.amulet = static_cast<int>(player.carriedItems.size()) - 1;
         },
         40},
        {"the insurance", [] { player.resurrectionInsured = 1; }, 20},
    };
    for (const Case& c : cases) {
        for (bool inAction : {false, true}) {
            SCOPED_TRACE(c.comeback);
            SCOPED_TRACE(inAction ? "inside a whole action" : "between actions");
            std::filesystem::remove("Tester.shd");
            const ChildOutcome requested = play(
                [this, &c, inAction] {
                    strikingRat();
                    c.grant();
                    // The image from before an action must not win over the
                    // character standing up again.
                    std::optional<WholeActionScope> action;
                    if (inAction) action.emplace();
                    killingBlowBehindAMore();
                    // The action goes on to a wait of its own, as a kill's
                    // level-up does after its corpse blew up on him: the
                    // save of him standing comes before it.
                    if (inAction) readKey();
                },
                true, "");
            ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
            ASSERT_TRUE(std::filesystem::exists("Tester.shd"));
            const std::string loaded = loadedFields();
            EXPECT_NE(loaded.find("hit points " + std::to_string(c.hitPointsAfter) + "; "), std::string::npos)
                << loaded;
            EXPECT_NE(loaded.find("resurrections 1; "), std::string::npos) << loaded;
            EXPECT_NE(loaded.find("resurrection bet 45; insured 0; amulet worn 0; "), std::string::npos) << loaded;
        }
    }
}

// A fall in the middle of the player's own command (his blow answered by a
// counter-attack) that he comes back from is saved with that command done:
// his energy one action lower and the turn counted, so that the action a
// load gives back is not a second one. A fall outside his command (the
// monsters' turn) is saved as it stands.
TEST_F(HangUpOutcome, AComebackInThePlayersOwnCommandIsSavedWithThatCommandDone) {
    player.resurrectionInsured = 1;
    player.energy = 3 * player.actionCost;
    const long long energy = player.energy;
    const long long turns = player.turnCount;
    for (bool inCommand : {false, true}) {
        SCOPED_TRACE(inCommand ? "in his command" : "in the monsters' turn");
        std::filesystem::remove("Tester.shd");
        const ChildOutcome requested = play(
            [this, inCommand] {
                strikingRat();
                std::optional<PlayerCommandScope> command;
                if (inCommand) command.emplace();
                killingBlowBehindAMore();
            },
            true, "");
        ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
        const std::vector<std::uint8_t> packed = readFileBytes("Tester.shd");
        SavedGame saved;
        ASSERT_EQ(parsePackedSaveImage(packed.data(), packed.size(), MaxUnpackedSaveSize, saved), ImageVerdict::Loaded);
        EXPECT_EQ(saved.player.resurrections, 1);
        EXPECT_EQ(saved.player.turnCount, turns + (inCommand ? 1 : 0));
        EXPECT_EQ(saved.player.energy, energy - (inCommand ? player.actionCost : 0));
    }
}

// Without a comeback the request ends him as a death does: his row in the
// hall of fame and the post-mortem are those of the game ended by keys, and
// the save goes as the start mode wants.
TEST_F(HangUpOutcome, AFallenCharacterWithoutAComebackIsEndedAsADeathEndsHim) {
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named player" : "title-menu game");
        programArgs = named ? std::vector<const char*>{"-name", "Tester"} : std::vector<const char*>{"Noargs"};
        player.resurrectionBet = '-';
        player.resurrectionInsured = 0;
        const auto blow = [this] {
            strikingRat();
            killingBlowBehindAMore();
        };
        struct Files {
            std::vector<std::uint8_t> scores;
            std::string postMortem;
            bool save;
            std::vector<std::uint8_t> saveBytes;
        };
        Files left[2];
        for (bool byRequest : {false, true}) {
            std::filesystem::remove_all("Mortems");
            std::filesystem::remove_all("Data");
            std::filesystem::create_directory("Mortems");
            if (named) std::filesystem::create_directories("Data/Tester");
            std::filesystem::remove(ScoresFileName);
            scratch->write("Tester.shd", std::string("a save"));
            // The "-More-", "You die...", the hall of fame, the pack, the
            // equipment, the message history, the skills and the character pages.
            const ChildOutcome ended = play(blow, byRequest, "  xzzzlzabc");
            ASSERT_TRUE(ended.exited && ended.exitCode == 1) << ended.errors;
            left[byRequest] = {readFileBytes(ScoresFileName), postMortemLeft(), std::filesystem::exists("Tester.shd"),
                               readFileBytes("Tester.shd")};
        }
        EXPECT_FALSE(left[1].scores.empty());
        EXPECT_EQ(left[1].scores, left[0].scores);
        EXPECT_FALSE(left[1].postMortem.empty());
        EXPECT_EQ(left[1].postMortem, left[0].postMortem);
        // Outside the named mode a file of that name belongs to another game.
        EXPECT_EQ(left[1].save, !named);
        EXPECT_EQ(left[1].saveBytes, left[0].saveBytes);
    }
}

// A kill whose words stop at "-More-" is carried out before the save: it is
// counted and paid once, and its monster is gone.
TEST_F(HangUpOutcome, AMonsterKilledBehindAMoreIsCountedOnce) {
    expectSavedAsPressedOn(
        [] {},
        [this] {
            Monster* rat = ratNextDoor();
            rat->hitPoints = 0;
            fillTheMessageLinesAlmost();
            messageLog.appendWord("more ");
            scriptRandomAnswers({99});  // no bonus experience
            rat->handleDeath();
        },
        " ");
}

// A kill whose pay may reach the next level is one whole action: a request
// at the level-up's waits saves the game from before the death, and the
// load carries the death out before the first move, once. Two pays of the
// kill reach the level exactly: a bound that leaves this death out of the
// whole action would save it counted with its monster still listed.
TEST_F(HangUpOutcome, AKillThatMayBringALevelUpIsCountedOnceAfterTheLoad) {
    player.level = 1;
    player.experienceForNextLevel = 42;
    player.experience = 32;
    std::filesystem::remove("Tester.shd");
    const ChildOutcome requested = play(
        [this] {
            Monster* rat = ratNextDoor();
            rat->hitPoints = 0;
            scriptRandomAnswers({0});  // bonus experience: paid twice
            rat->handleDeath();
        },
        true, "");
    ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
    ASSERT_TRUE(std::filesystem::exists("Tester.shd"));
    // The level-up the death may bring again at the load is answered.
    const std::string loaded = loadedFields(" 1 c      ");
    EXPECT_NE(loaded.find("monsters slain 1; "), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("monsters listed 0; "), std::string::npos) << loaded;
}

// The same kill made by the player's own command, a blow or a throw: the
// request at the level-up's first wait saves the game with his attack done.
// The load carries the death out once and leaves him the actions pressing on
// would have before the monsters' next move, the attack's turn counted once
// and its missile thrown once: a save that held his command not yet done
// would give him one action more.
TEST_F(HangUpOutcome, AKillByThePlayersAttackLeavesHimTheActionsOfTheGameThatPressedOn) {
    // The level-up's waits, then rests for the actions the tick still holds:
    // those left unread tell how many he took before the monsters' move.
    const std::string levelUpKeys = " 1 c ";
    const std::string rests = "5555";
    const int dart = kindNamed("dart");
    const auto darts = [dart](const std::vector<ItemData>& items) {
        long long count = 0;
        for (const ItemData& item : items)
            if (item.type == dart) count += item.quantity;
        return count;
    };
    const auto playerTurnFields = [&darts] {
        const Fields fields = {
            {"turns", player.turnCount},
            {"energy", player.energy},
            {"rests left unread", static_cast<long long>(memterm::pendingKeys())},
            {"level", player.level},
            {"monsters slain", player.monstersSlain},
            {"monsters listed", monsterList ? 1 : 0},
            {"darts carried", darts(player.carriedItems)},
            {"darts where the rat stood", darts(dungeon[player.floorIndex].at(player.x + 1, player.y).items)},
        };
        return describe(fields);
    };
    struct Attack {
        const char* what;
        std::string key;
        bool throws;
        std::vector<int> draws;  // the attack lands, no critical
    };
    const Attack attacks[] = {
        {"a blow", "6", false, {999, 0, 99, 1}},
        {"a throw", "t", true, {999, 0, 99, 5}},  // the dart does not break
    };
    ItemData stack;
    stack.type = dart;
    stack.quantity = 3;
    player.carriedItems.push_back(stack);
    player.thrownWeapon = static_cast<int>(player.carriedItems.size()) - 1;
    for (const Attack& attack : attacks) {
        // The attack as the tick's last action, and with one or two after it.
        for (int actionsInTick : {1, 2, 3}) {
            SCOPED_TRACE(attack.what);
            SCOPED_TRACE("actions in the tick: " + std::to_string(actionsInTick));
            player.level = 1;
            player.experienceForNextLevel = 42;
            player.experience = 40;
            player.energy = actionsInTick * player.actionCost;
            Monster* rat = ratNextDoor();
            rat->hitPoints = rat->maxHitPoints = 1;
            player.target = attack.throws ? rat : nullptr;
            see();
            scriptRandomAnswers(attack.draws);
            // The attack and the rest of the tick pressed on.
            const ChildOutcome pressed = runInChild([&] {
                memterm::reset();
                memterm::pushKeys(attack.key + levelUpKeys + rests);
                try {
                    runPlayerTurns();
                } catch (...) {
                    std::_Exit(3);
                }
                std::fputs(playerTurnFields().c_str(), stderr);
            });
            ASSERT_TRUE(pressed.exited && pressed.exitCode == 0) << pressed.errors;
            std::filesystem::remove("Tester.shd");
            const ChildOutcome requested = runInChild([&attack] {
                installTerminateHandler();
                memterm::reset();
                memterm::pushKeys(attack.key);
                memterm::pushSignal(SIGTERM);
                try {
                    runPlayerTurns();
                } catch (...) {
                }
                std::_Exit(3);
            });
            ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
            const ChildOutcome loaded = runInChild([&] {
                try {
                    loadFromTitle(levelUpKeys + rests);
                    runPlayerTurns();
                } catch (...) {
                    std::_Exit(3);
                }
                std::fputs(playerTurnFields().c_str(), stderr);
            });
            ASSERT_TRUE(loaded.exited && loaded.exitCode == 0) << loaded.errors;
            EXPECT_EQ(loaded.errors, pressed.errors);
            freeMonsterList();
            clearScriptedAnswers();
        }
    }
}

// A trap, a step event and the weather wait for space between their words
// and their effect: the save holds the effect.
TEST_F(HangUpOutcome, TrapsStepEventsAndWeatherTakeEffectBeforeTheSave) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<int> draws;
        std::function<void()> steps;
    };
    const Case cases[] = {
        {"sleeping gas",
         [] {
             Cell& cell = dungeon[player.floorIndex].at(player.x, player.y);
             cell.trapKind = TrapSleepingGas;
             cell.glyph = '^';
         },
         {0, 100},  // not avoided; the length of the sleep
         [] { triggerTrap(messageLog); }},
        {"electric shock",
         [] {
             Cell& cell = dungeon[player.floorIndex].at(player.x, player.y);
             cell.trapKind = TrapElectricShock;
             cell.glyph = '^';
         },
         {0, 7},
         [] { triggerTrap(messageLog); }},
        {"catching a cold", [] {}, {0, 0, 10, 10}, [] { rollCatchColdEvent(messageLog); }},
        {"a hailstorm", [] { dungeon[player.floorIndex].weather = WeatherFreezingDrizzle; },
         {1, 1, 0, 3},  // the drizzle goes on, no patch, the hail, its damage
         [] { updateWeather(messageLog); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectSavedAsPressedOn(c.prepare,
                               [&c] {
                                   scriptRandomAnswers(c.draws);
                                   c.steps();
                               },
                               "   ");
    }
}

// How many actions the player takes before the monsters' next move, from
// the start of the tick his energy stands at.
int actionsBeforeMonsters() {
    Player copy = player;
    int actions = 0;
    while (copy.accumulateEnergy() == 1) ++actions;
    return actions;
}

// A tick as the loop plays it, with a step between the player's turns and
// the rest.
void tickWith(const std::function<void()>& afterPlayerTurns) {
    runPlayerTurns();
    afterPlayerTurns();
    fieldOfView.compute(dungeon[player.floorIndex], player.x, player.y, player.sightRadius);
    applyEndOfTurnEnvironment(messageLog);
    runMonsterTurns();
    endOfTurn();
    actOnTerminateRequest();
}

// The loaded game gives the player as many actions before the monsters move
// as pressing on would have, wherever in the tick the save was taken.
TEST_F(HangUpOutcome, TheFirstMovesAfterALoadAreThoseOfTheGameThatPressedOn) {
    struct Case {
        const char* wait;
        // The keys up to the wait, then those that press on through it.
        std::string keysToWait;
        std::string keysAfter;
        std::function<void()> afterPlayerTurns;
    };
    const Case cases[] = {
        {"the command prompt", "", "5", [] {}},
        {"the low hit points warning after the monsters", "5", " ",
         [] {
             player.hitPoints = 5;
             player.lowHpWarned = 0;
         }},
        {"a -More- of the environment pass", "5", " ",
         [] {
             player.poisonTurns = 1;
             fillTheMessageLinesAlmost();
             messageLog.appendWord("more ");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        player.energy = 2 * player.actionCost - 1;
        player.hitPoints = player.maxHitPoints;
        player.poisonTurns = 0;
        // Pressing on from the prompt of the tick's first action: the
        // actions of this tick; from a wait after the player's turns: those
        // of the next tick.
        const ChildOutcome pressed = runInChild([&c] {
            memterm::reset();
            memterm::pushKeys(c.keysToWait + c.keysAfter);
            try {
                if (!c.keysToWait.empty()) tickWith(c.afterPlayerTurns);
            } catch (...) {
                std::_Exit(3);
            }
            std::fprintf(stderr, "%d", actionsBeforeMonsters());
        });
        ASSERT_TRUE(pressed.exited && pressed.exitCode == 0) << pressed.errors;
        std::filesystem::remove("Tester.shd");
        const ChildOutcome requested = runInChild([&c] {
            installTerminateHandler();
            memterm::reset();
            memterm::pushKeys(c.keysToWait);
            memterm::pushSignal(SIGTERM);
            try {
                tickWith(c.afterPlayerTurns);
            } catch (...) {
            }
            std::_Exit(3);
        });
        ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
        const ChildOutcome loaded = runInChild([] {
            try {
                loadFromTitle("     ");
            } catch (...) {
                std::_Exit(3);
            }
            std::fprintf(stderr, "%d", actionsBeforeMonsters());
        });
        ASSERT_TRUE(loaded.exited && loaded.exitCode == 0) << loaded.errors;
        EXPECT_EQ(std::atoi(loaded.errors.c_str()), std::atoi(pressed.errors.c_str()));
    }
}

}  // namespace hang_up_outcome_tests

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
#include "lifecycle/run_length.h"
#include "lifecycle/termination.h"
#include "tests/lifecycle/played_game.h"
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

// Words that leave the third message line room for "You die... " and not
// for the "Press " after it: the death's own words are parted by "-More-".
void fillTheMessageLinesUpToTheDeathWords() {
    for (int word = 0; word < 35; ++word) messageLog.appendWord("words ");
    messageLog.appendWord("abc ");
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
            answerEverySignal();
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
    void blowBehindAMore();
    void deathWordsPartedByAMore();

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

void HangUpOutcome::blowBehindAMore() {
    strikingRat();
    killingBlowBehindAMore();
}

void HangUpOutcome::deathWordsPartedByAMore() {
    fillTheMessageLinesUpToTheDeathWords();
    player.hitPoints = 0;
    player.checkDeath("He was killed by a test.", 'r');
}

// A fall is played out to the end of its tick before the save, as pressing
// on plays it: the character stands up again, the monster that felled him
// gets its energy back and the monsters after it in the list act too. The
// save a request at the comeback's first wait leaves is the save of a
// player who pressed on and saved with 'S' at his next prompt, byte for
// byte: his hit points, his energy and every monster as that game has them.
TEST_F(HangUpOutcome, AComebackIsSavedAsPressingOnAndSavingAtTheNextPromptSavesIt) {
    struct Fall {
        const char* what;
        // Lays out the fall: the fallen player's comeback and what fells him.
        std::function<void()> layOut;
    };
    // A rat next door whose every blow lands and fells the player.
    const auto killerRat = [this] {
        Monster* rat = ratNextDoor();
        rat->speed = rat->actionCost = 100;
        rat->energy = 100;
        rat->missChance = 0;
        rat->damageMin = rat->damageMax = 500;
    };
    // Awake rats a few steps off, each acting in every tick.
    const auto ratsAround = [this](int count) {
        for (int i = 0; i < count; ++i) {
            Monster* rat = addMonster(player.x - 3 + i, player.y + 3);
            rat->speed = rat->actionCost = 100;
            rat->energy = 100;
            rat->experience = 5;
        }
    };
    const Fall falls[] = {
        {"a blow first of its tick, a bet on rats",
         [&] {
             killerRat();
             ratsAround(3);
             player.resurrectionBet = 'r';
         }},
        {"a blow last of its tick, the insurance",
         [&] {
             ratsAround(3);
             killerRat();
             player.resurrectionInsured = 1;
         }},
        {"bleeding in the environment pass beside six awake monsters, the insurance",
         [&] {
             ratsAround(6);
             player.bleedingTurns = 40;
             player.hitPoints = 1;
             player.resurrectionInsured = 1;
         }},
    };
    const auto prepare = [this](const Fall& fall, bool named) {
        programArgs = named ? std::vector<const char*>{"-name", "Tester"} : std::vector<const char*>{"Noargs"};
        freeMonsterList();
        player.hitPoints = player.maxHitPoints = 40;
        player.resurrectionBet = '-';
        player.resurrectionInsured = 0;
        player.resurrections = 0;
        player.bleedingTurns = 0;
        player.energy = player.actionCost;  // one action a tick: a rest
        fall.layOut();
        see();
    };
    // The ticks of rests it takes to reach the fall's first wait.
    const auto ticksToTheFall = [] {
        const ChildOutcome probe = runInChild([] {
            memterm::reset();
            for (int tick = 1; tick <= 30; ++tick) {
                memterm::pushKey('5');
                try {
                    runTick();
                } catch (...) {
                    // The first wait after the rest: the fall's.
                    std::fprintf(stderr, "fall at tick %d\n", player.hitPoints < 1 ? tick : -1);
                    return;
                }
            }
            std::fputs("fall at tick -1\n", stderr);
        });
        const std::size_t at = probe.errors.rfind("fall at tick ");
        if (!probe.exited || at == std::string::npos) return -1;
        return std::atoi(probe.errors.c_str() + at + 13);
    };
    const auto playTicks = [](int ticks) {
        try {
            for (int tick = 0; tick < ticks + 2; ++tick) runTick();
        } catch (...) {
        }
        std::fputs("the game waited for a key that did not come\n", stderr);
        std::_Exit(3);
    };
    for (const Fall& fall : falls) {
        for (bool named : {true, false}) {
            SCOPED_TRACE(fall.what);
            SCOPED_TRACE(named ? "named player" : "title-menu game");
            prepare(fall, named);
            const int ticks = ticksToTheFall();
            ASSERT_GT(ticks, 0) << "the fall never came";
            // The comeback's waits pressed, the rest of the tick played, then
            // 'S' and 'y' at the next prompt; a space at a prompt does nothing.
            std::filesystem::remove("Tester.shd");
            const ChildOutcome pressed = runInChild([ticks, &playTicks] {
                answerEverySignal();
                memterm::reset();
                memterm::pushKeys(std::string(static_cast<std::size_t>(ticks), '5') + std::string(12, ' ') + "Sy");
                playTicks(ticks);
            });
            ASSERT_TRUE(pressed.exited && pressed.exitCode == 1) << pressed.errors;
            const std::vector<std::uint8_t> packedByKeys = readFileBytes("Tester.shd");
            std::filesystem::remove("Tester.shd");
            const ChildOutcome requested = runInChild([ticks, &playTicks] {
                answerEverySignal();
                memterm::reset();
                memterm::pushKeys(std::string(static_cast<std::size_t>(ticks), '5'));
                memterm::pushSignal(SIGTERM);
                playTicks(ticks);
            });
            ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
            const std::vector<std::uint8_t> packedByRequest = readFileBytes("Tester.shd");
            std::vector<std::uint8_t> byKeys;
            std::vector<std::uint8_t> byRequest;
            ASSERT_TRUE(rleDecode(packedByKeys.data(), packedByKeys.size(), byKeys, MaxUnpackedSaveSize));
            ASSERT_TRUE(rleDecode(packedByRequest.data(), packedByRequest.size(), byRequest, MaxUnpackedSaveSize));
            EXPECT_EQ(imageDifference("pressed on", byKeys, "requested", byRequest), "");
            EXPECT_TRUE(packedByRequest == packedByKeys);
            // He stood up again, his comeback spent.
            SavedGame saved;
            ASSERT_EQ(parsePackedSaveImage(packedByRequest.data(), packedByRequest.size(), MaxUnpackedSaveSize, saved),
                      ImageVerdict::Loaded);
            EXPECT_EQ(saved.player.resurrections, 1);
            EXPECT_GE(saved.player.hitPoints, 1);
        }
    }
}

// A comeback inside a whole action (the kill whose corpse blew up on him)
// is pressed on as any fall: the action's next wait that decides something
// then saves the game from before the action, his comeback not yet spent.
TEST_F(HangUpOutcome, AComebackInsideAWholeActionLeavesTheGameFromBeforeIt) {
    player.resurrectionInsured = 1;
    std::filesystem::remove("Tester.shd");
    const ChildOutcome requested = play(
        [this] {
            strikingRat();
            const WholeActionScope action;
            killingBlowBehindAMore();
            // Stood up again, he meets the action's own choice.
            if (player.hitPoints < 1) std::_Exit(4);
            readKey();
        },
        true, "");
    ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
    const std::string loaded = loadedFields();
    EXPECT_NE(loaded.find("hit points 40; "), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("resurrections 0; resurrection bet 45; insured 1; "), std::string::npos) << loaded;
}

// Without a comeback the request ends him as a death does: his row in the
// hall of fame and the post-mortem are those of the game ended by keys, and
// the save goes as the start mode wants. A request at a "-More-" inside the
// death's own words leaves them whole in the post-mortem's message buffer.
TEST_F(HangUpOutcome, AFallenCharacterWithoutAComebackIsEndedAsADeathEndsHim) {
    struct Fall {
        const char* what;
        std::function<void()> steps;
    };
    const Fall falls[] = {
        {"a blow whose words stop at -More-", [this] { blowBehindAMore(); }},
        {"a death whose words are parted by -More-", [this] { deathWordsPartedByAMore(); }},
    };
    for (const Fall& fall : falls)
    for (bool named : {true, false}) {
        SCOPED_TRACE(fall.what);
        SCOPED_TRACE(named ? "named player" : "title-menu game");
        programArgs = named ? std::vector<const char*>{"-name", "Tester"} : std::vector<const char*>{"Noargs"};
        player.resurrectionBet = '-';
        player.resurrectionInsured = 0;
        const auto& blow = fall.steps;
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
        EXPECT_NE(left[1].postMortem.find("Press space."), std::string::npos) << left[1].postMortem;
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
            const ChildOutcome requested = playUntilTheRequest(attack.key, runPlayerTurns);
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

// The ball of light's training is a whole action opened by the cell the
// player's move took him to: a request at its choice saves the game with
// that move done. At the next prompt the loaded game holds the turns and
// the energy of the game that pressed on, the move paid and counted once; a
// save that held the move not yet paid would give him one action more.
TEST_F(HangUpOutcome, ARequestAtTheBallOfLightsTrainingLeavesTheMoveDone) {
    // The ball's words ("-More-", "Press space."), the trait, the
    // training's last wait.
    const std::string trainingKeys = "  c ";
    // Read where the game next waits for a key that was not scripted.
    const auto fieldsAtTheNextWait = [] {
        const Fields fields = {
            {"turns", player.turnCount},
            {"energy", player.energy},
            {"deepest floor", player.deepestFloorIndex},
            {"x", player.x},
        };
        return describe(fields);
    };
    // The move with actions left in its tick: the next prompt comes before
    // the tick's end, whose slush (the ball melts the floor) would slow only
    // the game that pressed on.
    for (int actionsInTick : {2, 3}) {
        SCOPED_TRACE("actions in the tick: " + std::to_string(actionsInTick));
        player.energy = actionsInTick * player.actionCost;
        dungeon[player.floorIndex].at(player.x + 1, player.y).glyph = '`';
        see();
        const ChildOutcome pressed = runInChild([&] {
            memterm::reset();
            memterm::pushKeys("6" + trainingKeys);
            try {
                runPlayerTurns();
            } catch (...) {
                std::fputs(fieldsAtTheNextWait().c_str(), stderr);
                return;
            }
            std::_Exit(3);
        });
        ASSERT_TRUE(pressed.exited && pressed.exitCode == 0) << pressed.errors;
        std::filesystem::remove("Tester.shd");
        const ChildOutcome requested = playUntilTheRequest("6", runPlayerTurns);
        ASSERT_TRUE(requested.exited && requested.exitCode == 1) << requested.errors;
        const ChildOutcome loaded = runInChild([&] {
            try {
                loadFromTitle();
                runPlayerTurns();
            } catch (...) {
                std::fputs(fieldsAtTheNextWait().c_str(), stderr);
                return;
            }
            std::_Exit(3);
        });
        ASSERT_TRUE(loaded.exited && loaded.exitCode == 0) << loaded.errors;
        const auto fieldsOf = [](const std::string& errors) { return errors.substr(errors.rfind("turns ")); };
        EXPECT_EQ(fieldsOf(loaded.errors), fieldsOf(pressed.errors));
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
        // The wait comes in the tick after the keys to it.
        bool inTheNextTick = false;
    };
    const Case cases[] = {
        {"the command prompt", "", "5", [] {}},
        // After a whole tick his turns of the last one are long over: the
        // save at the prompt holds his energy as any prompt's.
        {"the command prompt of the next tick", "5", "5", [] {}, true},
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
        const ChildOutcome requested = playUntilTheRequest(c.keysToWait, [&c] {
            tickWith(c.afterPlayerTurns);
            if (c.inTheNextTick) tickWith([] {});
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

// A terminate request at any wait of an action that waits for a key between
// two changes of the game's state saves the game as it stood before the
// action: the save holds none of the action's steps, not the half of them
// taken before the wait. Each row ends the game at one wait, in a child
// process, checks that the game did end at that wait (and whether it was
// halfway through the action there), then compares the save with the image
// of the game before the action, byte for byte, and loaded into a fresh
// state, field by field.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "character/skill.h"
#include "character/trait_training.h"
#include "core/globals.h"
#include "core/output.h"
#include "core/player.h"
#include "core/random.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "lifecycle/termination.h"
#include "tests/core/play_fixture.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sanitizer_build.h"
#include "world/scroll_pedestal.h"

namespace whole_action_tests {

// The parts of a game the actions change, by name.
using Fields = std::vector<std::pair<std::string, long long>>;

Fields gameFields() {
    const Player& p = player;
    Fields fields = {
        {"level", p.level},
        {"experience", p.experience},
        {"experience for the next level", p.experienceForNextLevel},
        {"strength", p.strength},
        {"dexterity", p.dexterity},
        {"stamina", p.stamina},
        {"agility", p.agility},
        {"vitality", p.vitality},
        {"maximum hit points", p.maxHitPoints},
        {"hit points", p.hitPoints},
        {"maximum special points", p.maxSpecialPoints},
        {"special points", p.specialPoints},
        {"gold", p.gold},
        {"skill points", p.skillPoints},
        {"piety", p.piety},
        {"resurrection bet", p.resurrectionBet},
        {"feature state under the player", dungeon[p.floorIndex].at(p.x, p.y).featureState},
        {"pack size", static_cast<long long>(p.carriedItems.size())},
    };
    for (std::size_t slot = 0; slot < std::size(p.equipment); ++slot)
        fields.emplace_back("equipment slot " + std::to_string(slot), p.equipment[slot]);
    for (const TraitRow& trait : traitRows) fields.emplace_back(std::string("trait ") + trait.key, p.*trait.field);
    for (std::size_t i = 0; i < p.carriedItems.size(); ++i) {
        const ItemData& item = p.carriedItems[i];
        const std::string at = "pack item " + std::to_string(i) + " ";
        fields.emplace_back(at + "kind", item.type);
        fields.emplace_back(at + "quantity", item.quantity);
        fields.emplace_back(at + "durability", item.durability);
        fields.emplace_back(at + "blessing", item.blessState);
        fields.emplace_back(at + "identified", item.identified);
        fields.emplace_back(at + "prefix", item.prefixOrWetness);
    }
    // By row: the learning screen's sorting moves the rows.
    for (int row = 0; row < SkillCount; ++row)
        fields.emplace_back("skill row " + std::to_string(row) + " known", skills[row].known);
    for (std::size_t i = 0; i < sages.size(); ++i) fields.emplace_back("sage " + std::to_string(i) + " price", sages[i].price);
    return fields;
}

// The fields that differ, or "".
std::string differences(const Fields& expected, const Fields& actual) {
    std::string text;
    for (std::size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        if (i < expected.size() && i < actual.size() && expected[i] == actual[i]) continue;
        if (i >= expected.size() || i >= actual.size() || expected[i].first != actual[i].first) {
            text += "the field lists differ from " + (i < expected.size() ? expected[i].first : actual[i].first);
            break;
        }
        text += expected[i].first + ": " + std::to_string(expected[i].second) + " before, " +
                std::to_string(actual[i].second) + " in the save; ";
    }
    return text;
}

// The game before the action, and the text of the wait the child must end
// at; the exit handler tells the parent what it found there.
Fields fieldsBefore;
const char* waitOnScreen = "";

void reportWhereItEnded() {
    if (!memterm::ended() || !memterm::findText(waitOnScreen)) {
        std::fprintf(stderr, "ended elsewhere; the screen:\n%s", memterm::screenText().c_str());
        return;
    }
    const bool halfway = !differences(fieldsBefore, gameFields()).empty();
    std::fputs(halfway ? "ended at the wait, halfway through the action" : "ended at the wait, before any change",
               stderr);
}

// One wait of an action: the keys that lead to it and the text it shows.
struct Wait {
    const char* what;
    std::vector<int> keys;
    const char* screenText;
    // Whether the action has changed the game when it waits here.
    bool halfway;
};

struct Action {
    const char* name;
    // Puts the game where the action can be taken.
    std::function<void()> prepare;
    // The answers of the action's random draws.
    std::vector<int> draws;
    std::function<void()> take;
    std::vector<Wait> waits;
};

class WholeActionDeathTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_TRUE(gameUnderWay);
        ASSERT_EQ(saveName, "Tester");
        player.hitPoints = player.maxHitPoints = 40;
        player.specialPoints = player.maxSpecialPoints = 20;
        player.gold = 1000;
    }

    // The image a save of the running game holds.
    static Bytes imageAsSaved() {
        ++player.timesSaved;
        Bytes image = buildSaveImage();
        --player.timesSaved;
        return image;
    }

    void expectSavedBeforeAtEveryWait(const Action& action) {
        SCOPED_TRACE(action.name);
        action.prepare();
        const Bytes before = imageAsSaved();
        fieldsBefore = gameFields();
        for (const Wait& wait : action.waits) {
            SCOPED_TRACE(wait.what);
            std::filesystem::remove("Tester.shd");
            waitOnScreen = wait.screenText;
            EXPECT_EXIT(
                {
                    std::atexit(reportWhereItEnded);
                    answerEverySignal();
                    memterm::reset();
                    scriptRandomAnswers(action.draws);
                    for (int key : wait.keys) memterm::pushKey(key);
                    memterm::pushSignal(SIGTERM);
                    try {
                        action.take();
                    } catch (...) {
                    }
                    std::exit(3);  // the action went on past the wait
                },
                ::testing::ExitedWithCode(1),
                wait.halfway ? "ended at the wait, halfway through the action" : "ended at the wait, before any change");

            Bytes saved;
            const Bytes packed = readFileBytes("Tester.shd");
            ASSERT_FALSE(packed.empty()) << "nothing was saved";
            ASSERT_TRUE(rleDecode(packed.data(), packed.size(), saved, MaxUnpackedSaveSize));
            EXPECT_TRUE(sameImage(before, saved));

            const ChildOutcome loaded = runInChild([] {
                resetGameState();
                loadKindFiles();
                memterm::reset();
                if (!loadGame("Tester")) {
                    std::fputs("the save did not load", stderr);
                    std::_Exit(2);
                }
                const std::string changed = differences(fieldsBefore, gameFields());
                if (changed.empty()) return;
                std::fputs(changed.c_str(), stderr);
                std::_Exit(2);
            });
            EXPECT_TRUE(loaded.exited && loaded.exitCode == 0) << loaded.errors;
        }
    }

    static void carry(const char* kind, int quantity = 1, int durability = 10) {
        ItemData item;
        item.type = kindNamed(kind);
        item.quantity = quantity;
        item.durability = durability;
        item.identified = 1;
        player.carriedItems.push_back(item);
        player.sortInventory();
    }
    // Where the pack holds an item of the kind.
    static int packIndex(const char* kind) {
        for (int i = 0; i < static_cast<int>(player.carriedItems.size()); ++i)
            if (player.carriedItems[i].type == kindNamed(kind)) return i;
        return -1;
    }
    static Cell& here() { return dungeon[player.floorIndex].at(player.x, player.y); }
};

TEST_F(WholeActionDeathTest, ALevelUp) {
    expectSavedBeforeAtEveryWait({
        "a level-up",
        [] {
            player.level = 1;
            player.experienceForNextLevel = 42;
            player.experience = 42;
            player.hitPoints = 10;
        },
        {0},  // the bonus attribute: dexterity
        [] { player.levelUp(0, 0); },
        {
            {"the announcement", {}, "You feel more experienced! (Press Space)", false},
            {"the attribute choice", {' '}, "Select an attribute to train", false},
            {"a look at the skills", {' ', 's'}, "Known   Name", false},
            {"back from the skills", {' ', 's', 'z', '1'}, "Press space to continue", true},
            {"the bonus attribute shown", {' ', '1'}, "Press space to continue", true},
            {"the trait choice", {' ', '1', ' '}, "Select a trait to improve further", true},
            {"the trait chosen", {' ', '1', ' ', 'c'}, "Press space to exit", true},
        },
    });
}

// A whole action that finds no memory to keep the game from before it has
// not begun: the game is saved as it stands, and ends saying so and why.
TEST_F(WholeActionDeathTest, NoMemoryForTheImageSavesTheGameBeforeTheAction) {
    player.level = 1;
    player.experienceForNextLevel = 42;
    player.experience = 42;
    const Bytes before = imageAsSaved();
    std::filesystem::remove("Tester.shd");
    EXPECT_EXIT(
        {
            memterm::reset();
            injectWholeActionMemoryFault();
            player.levelUp(0, 0);
            std::exit(3);  // the level-up went on
        },
        ::testing::ExitedWithCode(1), "^Cannot allocate memory\\. The game is saved in Tester\\.shd\\.\n$");
    Bytes saved;
    const Bytes packed = readFileBytes("Tester.shd");
    ASSERT_FALSE(packed.empty()) << "nothing was saved";
    ASSERT_TRUE(rleDecode(packed.data(), packed.size(), saved, MaxUnpackedSaveSize));
    EXPECT_TRUE(sameImage(before, saved));
}

// Where that save fails too, the action does not begin and the game goes
// on: nothing of the level-up is taken, and the next command shows the
// failed save's lines as a requested save that failed shows them.
TEST_F(WholeActionDeathTest, NoMemoryForTheImageNorTheSaveLeavesTheActionUnbegun) {
    player.level = 1;
    player.experienceForNextLevel = 42;
    player.experience = 42;
    const Fields before = gameFields();
    memterm::reset();
    injectWholeActionMemoryFault();
    injectWriteFault(WriteFault::AfterBytes, 0);
    player.levelUp(0, 0);
    EXPECT_EQ(gameFields(), before);
    EXPECT_FALSE(SaveTest::exists("Tester.shd"));
    EXPECT_FALSE(memterm::findText("You feel more experienced!"));

    memterm::pushKeys(" ");
    showSaveFailureGoingOn();
    EXPECT_TRUE(memterm::printed("Saving failed, so the game goes on. Press space.", 0, 19, Red));
    EXPECT_TRUE(memterm::printed("Can't write Tester.shd.tmp: No space left on device", 0, 20, Red));
    EXPECT_TRUE(memterm::printed("The save needs more room free on its disk.", 0, 21, Red));
    // Once shown, it is not owed again; the next level-up goes ahead.
    showSaveFailureGoingOn();
    memterm::pushKeys(" 1 c ");
    player.levelUp(0, 0);
    EXPECT_EQ(player.level, 2);
}

// A character already fallen when the action finds no memory is saved by
// nothing (the death check decides him), and the end still names the limit
// the player set on the game's memory.
TEST_F(WholeActionDeathTest, NoMemoryForTheImageOfAFallenCharacterEndsNamingTheLimit) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizers' memory does not keep to a limit on memory";
    player.hitPoints = 0;
    std::filesystem::remove("Tester.shd");
    // A limit far above the game's need, which the advice names with that
    // need on top.
    const auto limitData = [] {
        const rlimit data{rlim_t{1} << 40, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_DATA, &data) != 0) std::exit(4);
    };
    EXPECT_EXIT(
        {
            memterm::reset();
            limitData();
            injectWholeActionMemoryFault();
            { const WholeActionScope action; }
            std::exit(3);  // the action began
        },
        ::testing::ExitedWithCode(1), "^Cannot allocate memory\\. The game needs .*ulimit -d");
    EXPECT_FALSE(SaveTest::exists("Tester.shd"));
}

// An ending is finished, never saved: a whole action opened while it is
// shown builds no image, so that it neither takes memory the ending may not
// have nor, without it, saves a won or lost game no load would accept.
TEST_F(WholeActionDeathTest, AWholeActionDuringAnEndingKeepsNoImage) {
    std::filesystem::remove("Tester.shd");
    EXPECT_EXIT(
        {
            memterm::reset();
            const EndingScope ending([] { std::exit(4); });
            injectWholeActionMemoryFault();
            // An image built would meet the fault, and save and end.
            { const WholeActionScope action; }
            std::exit(SaveTest::exists("Tester.shd") ? 5 : 3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(SaveTest::exists("Tester.shd"));
}

// The level-up that a kill brings waits halfway through the death: the kill
// is counted and paid, and the monster is still listed. The save holds the
// game from before the death, so that a load handles it once.
TEST_F(WholeActionDeathTest, AKillThatBringsALevelUp) {
    static Monster* victim = nullptr;
    expectSavedBeforeAtEveryWait({
        "a kill that brings a level-up",
        [this] {
            player.level = 1;
            player.experienceForNextLevel = 42;
            player.experience = 40;
            victim = addMonster(player.x + 1, player.y);
            victim->experience = 5;
            victim->actionCost = 100;
            victim->hitPoints = 0;
        },
        {99},  // no bonus experience
        [] { victim->handleDeath(); },
        {
            {"the announcement", {}, "You feel more experienced! (Press Space)", true},
            {"the attribute choice", {' '}, "Select an attribute to train", true},
        },
    });
}

TEST_F(WholeActionDeathTest, TraitTraining) {
    expectSavedBeforeAtEveryWait({
        "the training room",
        [] {
            player.extraDodge = TraitMaximum;
            player.hitPoints = 10;
        },
        {},
        [] { player.trainTrait(); },
        {
            {"the trait choice", {}, "Select a trait to improve further", false},
            {"a trait at its maximum", {'c'}, "That trait is maxed out already!", false},
            {"the trait chosen", {'c', ' ', 'a'}, "Press space to exit", true},
        },
    });
}

TEST_F(WholeActionDeathTest, LearningSkills) {
    expectSavedBeforeAtEveryWait({
        "the skill-learning screen",
        [] {},
        {},
        [] { player.learnSkills(0); },
        {
            {"the first page", {}, "Known   Name", false},
            {"sorted by attainability", {'A'}, "Known   Name", true},
            {"sorted by level", {'L'}, "Known   Name", true},
        },
    });
}

TEST_F(WholeActionDeathTest, ASageBuysWhatIsQuicklySold) {
    expectSavedBeforeAtEveryWait({
        "selling to a sage",
        [this] {
            sages = {cSage{player.x + 1, player.y, player.floorIndex, 100, 1}};
            carry("firemead", 3);
        },
        {},
        [] { player.openSageMenu(); },
        {
            {"the menu", {}, "How may I help you today, traveller?", false},
            {"the sale list", {'s'}, "S = quick sell", false},
            {"the sale list after a quick sale", {'s', 'S'}, "S = quick sell", true},
            {"the sale list after two", {'s', 'S', 'S'}, "S = quick sell", true},
        },
    });
}

TEST_F(WholeActionDeathTest, ADeepSmithBuysWhatIsQuicklySold) {
    expectSavedBeforeAtEveryWait({
        "selling to a deep smith",
        [] { carry("lump of iron", 2); },
        {},
        [] { player.openSmithMenu(); },
        {
            {"the menu", {}, "Welcome to my forge adventurer!", false},
            {"the sale list", {'s'}, "S = quick sell", false},
            {"the sale list after a quick sale", {'s', 'S'}, "S = quick sell", true},
        },
    });
}

TEST_F(WholeActionDeathTest, TheAltar) {
    expectSavedBeforeAtEveryWait({
        "sacrifices at an altar",
        [] {
            here().glyph = '_';
            carry("lump of iron", 3);
        },
        {},
        [] { player.useDungeonFeature(); },
        {
            {"the list", {}, "S = quick sacrifice", false},
            {"the list after a quick sacrifice", {'S'}, "S = quick sacrifice", true},
            {"the gold offered", {'S', 'm'}, "How much would you like to sacrifice?", true},
        },
    });
}

TEST_F(WholeActionDeathTest, TheScrollPedestal) {
    const auto pedestal = [] {
        here().glyph = '?';
        here().featureState = PedestalUnread;
        player.resurrectionBet = '-';
    };
    const auto read = [] { player.readPedestalScroll(); };
    expectSavedBeforeAtEveryWait({
        "a sense spell",
        pedestal,
        {SpellSenseTraps},
        read,
        {{"the floor sensed", {}, "You sense the presence of traps!", true}},
    });
    expectSavedBeforeAtEveryWait({
        "the resurrection bet",
        pedestal,
        {SpellResurrectionBet},
        read,
        {
            {"the -More- of its words", {}, "-More-", true},
            {"the letter asked for", {' '}, "Enter a lower case letter.", true},
            {"a key that is no letter", {' ', '5'}, "Enter a lower case letter.", true},
        },
    });
}

TEST_F(WholeActionDeathTest, AWandThatAsksForAnItem) {
    expectSavedBeforeAtEveryWait({
        "a wand of identification",
        [] {
            carry("wand of identification", 1, 3);
            carry("potion of holy water");
            player.identifiedTypes[kindNamed("potion of holy water")] = 0;
        },
        {},
        [] { player.zapWand(packIndex("wand of identification")); },
        {
            {"the vibration told", {}, "vibrates harder near your items. Press space.", true},
            {"the item asked for", {' '}, "page down = next page", true},
        },
    });
}

TEST_F(WholeActionDeathTest, APotionThatAsksForAnItem) {
    expectSavedBeforeAtEveryWait({
        "a potion of holy water",
        [] {
            carry("potion of holy water");
            carry("lump of iron");
        },
        {},
        [] { player.drinkPotion(packIndex("potion of holy water")); },
        {
            {"the blessing told", {}, "You should dip an item into it to bless it.", true},
            {"the item asked for", {' '}, "b = bless a piece of equipment", true},
        },
    });
}


// The inventory and the equipment screens stay open after a drop or a pick
// for more of them; the time passes once they close.
TEST_F(WholeActionDeathTest, ScreensThatStayOpenAfterAChange) {
    expectSavedBeforeAtEveryWait({
        "drops from the inventory",
        [] {
            carry("lump of iron", 2);
            carry("firemead", 3);
        },
        {},
        [] { player.showInventory(); },
        {
            {"the list", {}, "D = drop stack", false},
            {"the list after a drop", {'d'}, "You drop the", true},
            {"the list after two", {'d', 'D'}, "You drop all the", true},
        },
    });
    expectSavedBeforeAtEveryWait({
        "picks on the equipment screen",
        [] {
            carry("leather helmet");
            carry("bronze helmet");
        },
        {},
        [] { player.showEquipment(1, 0); },
        {
            {"the screen", {}, "z = Close equipment", false},
            {"the helmets to pick from", {'i'}, "bronze helmet", false},
            {"the screen after a helmet is put on", {'i', 'a'}, "z = Close equipment", true},
            {"the helmets after a pick", {'i', 'a', 'i'}, "bronze helmet", true},
        },
    });
}

// Every road to a whole action that cannot begin (no memory for the image of
// the game before it, and the save made instead fails too) leaves the game
// as it was: the real command through its keys, with the fault, is compared
// in a child process with the game where the action's cause was never
// there (no command at all, or the command that brought the action about
// without it), byte for byte and by the message log. Where the command is
// itself the action no time passes and the failed save shows at the next
// command. A later whole action then finds no scope left open. A third
// child plays the same keys without the fault, to show that the row does
// reach its action.
class UnbegunWholeActionTest : public WholeActionDeathTest {
protected:
    struct Road {
        const char* name;
        std::function<void()> prepare;
        std::string keys;
        // Shown, in the message log or on the screen, once the action begins.
        const char* begunText;
        std::vector<int> draws = {};
        // For an action that comes of a command with an effect of its own (a
        // step, a blow): takes the action's cause away, and puts it back
        // once the command is done, for the game the command alone makes.
        std::function<void()> withoutCause = nullptr;
        std::function<void()> causeBack = nullptr;
    };

    static std::string messageLogText() {
        std::string all;
        for (const std::string& line : messageLog.history) all += stripColourCodes(line) + "\n";
        for (const std::string& line : messageLog.lines) all += stripColourCodes(line) + "\n";
        return all;
    }
    static bool everShown(const std::string& text) {
        for (const memterm::Print& print : memterm::printLog())
            if (print.text.find(text) != std::string::npos) return true;
        return messageLogText().find(text) != std::string::npos;
    }
    static Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
    static std::string textOf(const char* path) {
        const Bytes bytes = readFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
    // The save image a child left in the file, unpacked.
    static Bytes unpacked(const char* path) {
        const Bytes packed = readFileBytes(path);
        Bytes image;
        EXPECT_TRUE(rleDecode(packed.data(), packed.size(), image, MaxUnpackedSaveSize)) << path;
        return image;
    }

    // Plays the keys through the player's turns of one action; answers
    // whether the loop came back to read another command (no time passed).
    static bool play(const Road& road) {
        player.energy = player.actionCost;
        memterm::reset();
        scriptRandomAnswers(road.draws);
        memterm::pushKeys(road.keys);
        try {
            runPlayerTurns();
        } catch (const std::runtime_error&) {
            return awaitingPlayerCommand();
        }
        return false;
    }

    void expectNothingChanged(const Road& road) {
        SCOPED_TRACE(road.name);
        for (const char* file : {"reference.image", "reference.log", "faulted.image", "faulted.log"})
            std::filesystem::remove(file);
        const ChildOutcome reference = runInChild([&] {
            road.prepare();
            see();
            if (road.withoutCause) {
                road.withoutCause();
                play(road);
                road.causeBack();
            } else {
                Road none = road;
                none.keys.clear();
                play(none);  // to the command prompt, the action paid
            }
            writeFileBytes("reference.image", buildImageAsSaved());
            writeFileBytes("reference.log", bytesOf(messageLogText()));
        });
        ASSERT_TRUE(reference.exited && reference.exitCode == 0) << reference.errors;

        const ChildOutcome faulted = runInChild([&] {
            road.prepare();
            see();
            injectWholeActionMemoryFault();
            injectWriteFault(WriteFault::AfterBytes, 0);
            const bool noTimePassed = play(road);
            writeFileBytes("faulted.image", buildImageAsSaved());
            writeFileBytes("faulted.log", bytesOf(messageLogText()));
            std::string wrong;
            if (!road.withoutCause && !noTimePassed) wrong += "time passed; ";
            if (memterm::pendingKeys() != 0) wrong += "keys were left unread; ";
            if (everShown(road.begunText)) wrong += std::string("it showed \"") + road.begunText + "\"; ";
            if (!road.withoutCause && !everShown("Saving failed, so the game goes on."))
                wrong += "the next command did not show the failed save; ";
            // An unbegun scope is not counted open: the next outermost one
            // meets its own fault.
            injectWholeActionMemoryFault();
            injectWriteFault(WriteFault::AfterBytes, 0);
            {
                const WholeActionScope later;
                if (later.begun()) wrong += "a later whole action began without memory: a scope was left open; ";
            }
            if (!wrong.empty()) {
                std::fputs(wrong.c_str(), stderr);
                std::_Exit(2);
            }
        });
        EXPECT_TRUE(faulted.exited && faulted.exitCode == 0) << faulted.errors;
        EXPECT_TRUE(sameImage(unpacked("reference.image"), unpacked("faulted.image")));
        EXPECT_EQ(textOf("reference.log"), textOf("faulted.log"));

        const ChildOutcome begun = runInChild([&] {
            road.prepare();
            see();
            play(road);
            if (everShown(road.begunText)) return;
            std::fputs("without the fault the action did not begin either", stderr);
            std::_Exit(2);
        });
        EXPECT_TRUE(begun.exited && begun.exitCode == 0) << begun.errors;
    }

    // A pack of nothing but what the row carries.
    static void emptyPack() {
        player.carriedItems.clear();
        for (std::int32_t& slot : player.equipment) slot = -1;
        player.updateDerivedStats();
    }
    static Cell& east() { return dungeon[player.floorIndex].at(player.x + 1, player.y); }
    static Monster* monsterEast() { return findMonsterAt(player.x + 1, player.y, player.floorIndex); }
    // A monster east whose death brings a level-up, and so is a whole action.
    Monster* levellingKillEast(int hitPoints) {
        player.experienceForNextLevel = 42;
        player.experience = 41;
        Monster* m = addMonster(player.x + 1, player.y, "rat", 1);
        m->hitPoints = hitPoints;
        m->experience = 5;
        m->actionCost = 100;
        return m;
    }
};

TEST_F(UnbegunWholeActionTest, EveryRoadLeavesTheGameAsItWas) {
    const auto feature = [](char glyph, int state) {
        return [glyph, state] {
            here().glyph = glyph;
            here().featureState = state;
        };
    };
    static Cell* ball = nullptr;
    // The hit roll of a blow; the rest of its draws are the same in every
    // child.
    const std::vector<int> aHit = {999};
    // An arrow's: to-hit, damage, no critical, the possessed bow's check, no
    // wear, the arrow's fate.
    const std::vector<int> anArrowHit = {999, 0, 99, 1, 1, 5};
    const std::vector<Road> roads = {
        {"the ball of light's training, on the step onto it",
         [] {
             ball = &east();
             ball->glyph = '`';
             ball->colour = White;
         },
         "6", "sucks you in", {}, [] { ball->glyph = '.'; },
         [] { ball->glyph = ball->memoryGlyph = '`'; }},
        {"the spirit veil", feature('-', 1), "u ", "You take a look behind the spirit veil."},
        {"the scroll pedestal",
         [feature] {
             feature('?', PedestalUnread)();
             player.resurrectionBet = '-';
         },
         "u ", "As you read the last magical word", {SpellSenseTraps}},
        {"the adventurer's body", feature('|', 1), "u ", "You carefully open the bag", {0, 0}},
        {"the adventurer's body by the pick-up key", feature('|', 1), "g ", "You carefully open the bag", {0, 0}},
        {"the altar",
         [feature] {
             feature('_', 0)();
             carry("lump of iron", 3);
         },
         "u ", "S = quick sacrifice"},
        {"the deep smith", [] { east().glyph = '@'; }, "c ", "Welcome to my forge adventurer!"},
        {"a sage", [] { sages = {cSage{player.x + 1, player.y, player.floorIndex, 100, 1}}; }, "c ",
         "How may I help you today, traveller?"},
        {"a potion used from the pack",
         [] {
             emptyPack();
             carry("potion of holy water");
         },
         "iu ", "You take the"},
        {"a wand used from the pack",
         [] {
             emptyPack();
             carry("wand of identification", 1, 3);
         },
         "iu ", "You zap the"},
        {"a drop from the pack",
         [] {
             emptyPack();
             carry("lump of iron", 2);
         },
         "id z", "You drop the"},
        {"a pick on the equipment screen",
         [] {
             emptyPack();
             carry("bronze helmet");
         },
         "ei z", "bronze helmet"},
        {"the skill-learning screen", [] {}, "L ", "Known   Name"},
        {"the quick skill", [] { player.specialPoints = player.maxSpecialPoints = 20; }, "q ",
         "You prepare to rend flesh."},
        {"a step against a monster whose death is still to come", [this] { levellingKillEast(0); }, "6 ",
         "You kill the rat!"},
        {"a shot at a monster whose death is still to come",
         [this] {
             player.target = levellingKillEast(0);
             std::swap(player.mainWeapon, player.mainHandSwap);  // the kit's bow
         },
         "f ", "You kill the rat!"},
        {"a throw at a monster whose death is still to come",
         [this] {
             player.target = levellingKillEast(0);
             carry("dart", 3);
             player.thrownWeapon = packIndex("dart");
         },
         "t ", "You kill the rat!"},
        {"a blow of the first of two hands that kills",
         [this] {
             levellingKillEast(1);
             carry("crude copper sword");
             player.secondWeapon = packIndex("crude copper sword");
         },
         "6", "You kill the rat!", aHit,
         // Without the death a monster that lives through the blow, and one
         // hand: the other would strike it.
         [] {
             monsterEast()->hitPoints = 1000;
             player.secondWeapon = -1;
         },
         [this] {
             monsterEast()->hitPoints -= 999;
             player.secondWeapon = packIndex("crude copper sword");
             player.updateDerivedStats();
         }},
        {"a double shot's first arrow that kills",
         [this] {
             player.target = levellingKillEast(1);
             std::swap(player.mainWeapon, player.mainHandSwap);
             player.preparedAttack = SkillEffect::DoubleShot;
         },
         "f", "You kill the rat!", anArrowHit,
         // Without the death a monster that lives through the arrow, and one
         // arrow: the second would strike it. Either way the shot is spent.
         [] {
             monsterEast()->hitPoints = 1000;
             player.preparedAttack = SkillEffect::None;
         },
         [] { monsterEast()->hitPoints -= 999; }},
    };
    for (const Road& road : roads) expectNothingChanged(road);
}

}  // namespace whole_action_tests

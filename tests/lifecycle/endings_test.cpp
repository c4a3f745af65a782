// The demon-slain messages, the end of a won game and the end of a game
// that runs out of memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "character/skill_table.h"
#include "core/output.h"
#include "core/random.h"
#include "lifecycle/demon_slain.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/termination.h"
#include "lifecycle/victory.h"
#include "tests/lifecycle/end_of_game_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/screen_at_exit.h"
#include "tests/support/slept_time.h"

namespace {

const char* const Slay = "You slay the vile demon and its corpse splatters into pieces with a moaning howl.";
const char* const Surge = "You feel a surge of power nearby! The demon's magic no longer blocks the way down.";
const char* const Blood = "Your clothes get wet from the blood.";
const char* const Warming =
    "You feel almost instantly how the environment around you starts to warm after the cancellation of "
    "Uramesiel's spell. You spend a moment thinking about the peace and quietness above. But... Something "
    "doesn't feel right. Your adventurer's sixth sense tells you so. Wait a minute! 1+1=2. Your brain assembles "
    "the bits of information. Now that you have cancelled the frost spell, the temperature rises back to normal. "
    "And the deeper you are, the hotter it gets. *BLEEP*! You're going to get deep fried if you can't escape "
    "quickly!";

class EndingsTest : public EndOfGameTest {
protected:
    void TearDown() override {
        clearScriptedAnswers();
        EndOfGameTest::TearDown();
    }

    // A won game: every demon slain, back above the first floor, a potion
    // of healing carried.
    void winWithAPotion() {
        initSkillTable();
        player.floorIndex = -1;
        player.deepestFloorIndex = 34;
        player.hitPoints = 20;
        for (std::uint8_t& slain : player.demonSlain) slain = 1;
        carry("potion of healing");
    }

    // Every message so far, oldest first, without colour codes, "-More-"
    // prompts and runs of blanks.
    static std::string loggedText() {
        std::string all;
        for (int i = MessageHistorySize - 1; i >= 0; --i) all += messageLog.history[i] + " ";
        for (const std::string& line : messageLog.lines) all += line + " ";
        all = stripColourCodes(all);
        for (std::size_t at; (at = all.find("-More-")) != std::string::npos;) all.replace(at, 6, " ");
        std::string out;
        for (char c : all) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
};

TEST_F(EndingsTest, DemonSlainMessages) {
    struct Case {
        const char* what;
        int demon;
        int splash;  // the answer of below(10)
        bool wearsShirt;
        std::string said;
    };
    const std::string slay = Slay;
    const std::vector<Case> cases = {
        {"Vir've", 1, 3, true, slay + " " + Surge},
        {"Ikuazz", 2, 9, false, slay + " " + Surge},
        {"Omuerp, blood on the shirt", 3, 0, true, slay + " " + Blood + " " + Surge},
        {"Nonehes, blood but no clothes", 4, 0, false, slay + " " + Surge},
        {"Uramesiel", 5, 1, true, slay + " " + Warming},
        {"Uramesiel, blood on the shirt", 5, 0, true, slay + " " + Blood + " " + Warming},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messageLog = MessageLog{};
        player = Player{};
        if (c.wearsShirt) {
            player.clothShirt = carry("linen shirt");
            player.carriedItems[player.clothShirt].prefixOrWetness = -1;
        }
        clearScriptedAnswers();
        scriptRandomAnswers({c.splash});
        memterm::pushKeys("xxxxxx");  // the warming text fills the lines more than once
        announceDemonSlain(c.demon);
        EXPECT_EQ(loggedText(), c.said);
        ASSERT_FALSE(scriptedDrawRequests().empty());
        EXPECT_EQ(scriptedDrawRequests()[0], 10);
        if (c.wearsShirt) {
            EXPECT_EQ(player.carriedItems[player.clothShirt].prefixOrWetness >= 250, c.splash == 0);
        }
        memterm::reset();
    }
}

TEST_F(EndingsTest, TheEndingScreens) {
    struct Case {
        bool best;
        std::vector<std::pair<int, std::string>> rows;  // a few rows of the text
        std::vector<int> emptyRows;
    };
    const Case cases[] = {
        {true,
         {{2, "The surface people have already noticed the change of weather before you arrive."},
          {11, "the party people stop telling you \"Well done, mate!\", but everyone still"},
          {12, "remembers your noble deeds and thinks of you as the saviour and hero of the time"},
          {22, "Now message me and tell me about your adventures and this victory! :)"}},
         {1, 9, 13, 16, 20, 23}},
        {false,
         {{2, "The surface people have already noticed a change of weather before you arrive."},
          {13, "next generation. There will be a moment of peace, but it won't last forever."},
          {21, "Congratulations, the second best ending! Perhaps next time it's the best ending?"},
          {22, "I hope you enjoyed the adventure. Do message me and tell me all about it! :)"}},
         {1, 9, 14, 20, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        memterm::reset();
        player.bestEnding = c.best;
        player.floorIndex = -1;
        // Keys typed before the pause are read after it; none of them is '5',
        // so the wait goes on until the scripted keys run out.
        memterm::pushKeys("ax");
        EXPECT_THROW(showEnding(), std::runtime_error);
        EXPECT_EQ(memterm::keysRead(), 2u);
        EXPECT_TRUE(memterm::printed("The End", 35, 0, Cyan));
        EXPECT_TRUE(memterm::printed("To exit, wait 10 seconds and press '5'.", 19, 24, Cyan));
        for (const auto& [row, text] : c.rows) {
            EXPECT_EQ(memterm::textAt(0, row, static_cast<int>(text.size())), text) << row;
            EXPECT_EQ(memterm::colourAt(0, row), LightCyan) << row;
        }
        for (int row : c.emptyRows) EXPECT_EQ(memterm::rowText(row), std::string(80, ' ')) << row;
        EXPECT_GE(totalSleptMicros(), 9999000u);
        EXPECT_LE(totalSleptMicros(), 10000000u);
    }
}

TEST_F(EndingsTest, AWonGameEntersTheHallOfFameShowsTheEndAndWritesItsPostMortem) {
    scratch->write("Tess.shd", std::string("a saved game\n"));
    winWithAPotion();
    player.carriedItems[0].identified = 0;
    EXPECT_EXIT(
        {
            // The keys before '5' are ignored; then the hall of fame, the
            // inventory, the equipment, the message history, the learning
            // screen and the three pages.
            memterm::pushKeys("ax5kzzzzabc");
            std::atexit([] {
                const auto& log = memterm::printLog();
                auto first = [&](std::size_t from, const std::string& text) {
                    for (std::size_t i = from; i < log.size(); ++i)
                        if (log[i].text.find(text) != std::string::npos) return static_cast<long>(i);
                    return -1L;
                };
                const long fame = first(0, "He saved the surface people and won!");
                const long history = first(fame, "Message Buffer");
                const long learning = first(history, "Skill points:");
                const long pages = first(learning, "Character Info: ");
                std::vector<std::uint32_t> pauses;
                for (std::uint32_t micros : memterm::sleeps())
                    if (micros == 150000) pauses.push_back(micros);
                bool allKnown = player.carriedItems[0].identified == 1;
                for (std::uint8_t known : player.identifiedTypes) allKnown = allKnown && known;
                const std::string text = postMortemText();
                std::fprintf(stderr, "%s; order %d; pauses %zu; known %d; victory %d; save \"%s\"\n",
                             endOfGameReport().c_str(), fame >= 0 && history > fame && learning > history && pages > learning,
                             pauses.size(), allKnown,
                             text.find("before his victory.") != std::string::npos &&
                                 text.find("-----Map-----") == std::string::npos,
                             readFile("Tess.shd").c_str());
            });
            showEnding();
        },
        ::testing::ExitedWithCode(1),
        "hall of fame: He saved the surface people and won!; post-mortem: He saved the surface people and won!; "
        "order 1; pauses 3; known 1; victory 1; save \"a saved game\n\"");
}

// A post-mortem cut short by a limit on the size of the player's files is
// not left half written: after the last page the ending says why on a
// cleared screen and waits for a key before the game ends.
TEST_F(EndingsTest, APostMortemCutShortIsLeftOutAndTheEndingSaysWhy) {
    winWithAPotion();
    const std::string said = fileFailureText("write", "Mortems/Tess's post-mortem (5.Mar.2011 0907).txt", EFBIG);
    EXPECT_EXIT(
        {
            // Room for the hall of fame, not for the post-mortem; the game
            // ignores the signal such a write brings.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = ScoresFileBytes + 100;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
            // '5', a key for the hall of fame, 'z' for the inventory, the
            // message history and the learning screen, a key for each of
            // the three pages, then one for the failure.
            memterm::pushKeys("5kzzzabcq");
            expectScreenAtExit({{centredColumn(said), 11, said, Red}, {30, 13, "Press a key to exit.", Red}});
            showEnding();
        },
        ::testing::ExitedWithCode(1), ScreenAsExpected);
    EXPECT_EQ(filesIn("Mortems"), std::vector<std::string>{});
    EXPECT_EQ(readFile(ScoresFileName).size(), ScoresFileBytes);
}

// What a won game leaves behind once the process has ended.
struct VictoryFiles {
    std::string scores;
    std::string postMortem;
    bool saveThere = false;
    std::string save;
    bool operator==(const VictoryFiles&) const = default;
};

std::ostream& operator<<(std::ostream& out, const VictoryFiles& files) {
    return out << "scores of " << files.scores.size() << " bytes, post-mortem of " << files.postMortem.size()
               << " bytes, save " << (files.saveThere ? "\"" + files.save + "\"" : std::string("none"));
}

// The screen the request came at, shown before the exit (a wait that only
// asks to be read presses on to the ending's next choice), and what the
// game slept.
const char* requestedAt = "";

void reportWhereTheRequestCame() {
    bool shown = memterm::findText(requestedAt);
    for (const memterm::Print& print : memterm::printLog())
        shown = shown || print.text.find(requestedAt) != std::string::npos;
    std::fprintf(stderr, "at the wait %d; slept %llu us", shown ? 1 : 0,
                 static_cast<unsigned long long>(totalSleptMicros()));
}

// A terminate request or a hang-up anywhere in the ending finishes the won
// game as pressing on through it does: the same hall-of-fame row and
// post-mortem, the save left as it was (none for a title-menu game, whose
// save went at its load; the named player's own for him), and nothing
// written with the floor of a won game.
TEST_F(EndingsTest, ARequestDuringTheEndingFinishesTheVictoryAsPressingOnDoes) {
    winWithAPotion();
    player.bestEnding = 1;
    player.carriedItems[0].identified = 0;
    saveName = "Tess";
    gameUnderWay = true;

    struct Wait {
        const char* what;
        const char* keysBefore;  // the keys that lead to the wait
        int signalNumber;        // 0: the request is already there when the ending begins
        const char* screenText;
    };
    const Wait waits[] = {
        {"the pause, under a request made before it", "", 0, "To exit, wait 10 seconds and press '5'."},
        {"the wait for '5'", "ax", SIGTERM, "To exit, wait 10 seconds and press '5'."},
        {"the wait for '5', hung up", "a", SIGHUP, "To exit, wait 10 seconds and press '5'."},
        {"the hall of fame", "5", SIGTERM, "He saved the surface people and won!"},
        {"the inventory", "5k", SIGTERM, "potion of healing"},
        {"the character pages", "5kzzzz", SIGTERM, "Character Info: "},
    };
    // What the ended game left; the hall of fame and the post-mortem are
    // then taken away for the next road.
    // taken away for the next road. A named player keeps his post-mortems in
    // a folder of his own.
    std::string mortems;
    auto takeFilesLeft = [&mortems] {
        const std::vector<std::string> written = filesIn(mortems);
        const VictoryFiles files{readFile(ScoresFileName),
                                 written.size() == 1 ? readFile(mortems + "/" + written[0]) : std::string(),
                                 std::filesystem::exists("Tess.shd"), readFile("Tess.shd")};
        for (const std::string& name : written) std::filesystem::remove(mortems + "/" + name);
        std::filesystem::remove(ScoresFileName);
        return files;
    };
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named player" : "title-menu game");
        programArgs = named ? std::vector<const char*>{"-name", "Tess"} : std::vector<const char*>{"Noargs"};
        mortems = named ? "Data/Tess" : "Mortems";
        std::filesystem::create_directories(mortems);
        auto placeTheSave = [this, named] {
            if (named) {
                scratch->write("Tess.shd", std::string("the named player's save"));
            } else {
                std::filesystem::remove("Tess.shd");
            }
        };
        placeTheSave();
        memterm::reset();
        EXPECT_EXIT(
            {
                memterm::pushKeys("ax5kzzzzabc");
                showEnding();
            },
            ::testing::ExitedWithCode(1), "");
        const VictoryFiles pressedOn = takeFilesLeft();
        ASSERT_FALSE(pressedOn.scores.empty());
        ASSERT_NE(pressedOn.postMortem.find("before his victory."), std::string::npos);
        EXPECT_EQ(pressedOn.saveThere, named);
        for (const Wait& wait : waits) {
            SCOPED_TRACE(wait.what);
            placeTheSave();
            memterm::reset();
            requestedAt = wait.screenText;
            EXPECT_EXIT(
                {
                    answerEverySignal();
                    std::atexit(reportWhereTheRequestCame);
                    memterm::pushKeys(wait.keysBefore);
                    if (wait.signalNumber == 0) {
                        terminateRequested = 1;
                    } else {
                        memterm::pushSignal(wait.signalNumber);
                    }
                    try {
                        showEnding();
                    } catch (...) {
                    }
                    std::exit(3);  // the ending waited on
                },
                ::testing::ExitedWithCode(1), wait.signalNumber == 0 ? "at the wait 1; slept 0 us$" : "at the wait 1");
            EXPECT_EQ(takeFilesLeft(), pressedOn);
        }
    }
}

// What an ending leaves once the process has ended: the scores file and the
// one post-mortem; both are then taken away for the next road.
struct EndingFiles {
    std::string scores;
    std::string postMortem;
    bool operator==(const EndingFiles&) const = default;
};

std::ostream& operator<<(std::ostream& out, const EndingFiles& files) {
    return out << "scores of " << files.scores.size() << " bytes, post-mortem of " << files.postMortem.size()
               << " bytes";
}

EndingFiles takeEndingFiles() {
    const std::vector<std::string> written = EndOfGameTest::filesIn("Mortems");
    EndingFiles files{EndOfGameTest::readFile(ScoresFileName),
                      written.size() == 1 ? EndOfGameTest::readFile("Mortems/" + written[0]) : std::string()};
    for (const std::string& name : written) std::filesystem::remove("Mortems/" + name);
    std::filesystem::remove(ScoresFileName);
    return files;
}

// The count of keys read at whose read the game finds no memory.
std::size_t keyWithoutMemory = 0;

void throwAtTheKeyWithoutMemory(std::size_t keysRead) {
    if (keysRead == keyWithoutMemory) throw std::bad_alloc();
}

// A player's own limit on his memory may cut an ending short at any of its
// waits (here its key reads throw): it leaves what pressing on leaves, the
// hall-of-fame row and the post-mortem, and the program ends with the
// terminal restored and why, in one line.
void expectEndingWithoutMemoryLeavesItsFiles(const char* keys, std::initializer_list<std::size_t> keysWithoutMemory,
                                             void (*play)()) {
    std::filesystem::create_directories("Mortems");
    EXPECT_EXIT(
        {
            memterm::pushKeys(keys);
            play();
        },
        ::testing::ExitedWithCode(1), "");
    const EndingFiles pressedOn = takeEndingFiles();
    ASSERT_EQ(pressedOn.scores.size(), ScoresFileBytes);
    ASSERT_FALSE(pressedOn.postMortem.empty());
    // The keys are counted from those of the ending.
    for (std::size_t key : keysWithoutMemory) {
        SCOPED_TRACE("no memory at key " + std::to_string(key) + " of \"" + keys + "\"");
        keyWithoutMemory = memterm::keysRead() + key;
        EXPECT_EXIT(
            {
                memterm::enterSoakMode(+[] { std::_Exit(3); }, throwAtTheKeyWithoutMemory);
                memterm::pushKeys(keys);
                std::atexit([] { std::fprintf(stderr, "terminal ended %d", memterm::ended() ? 1 : 0); });
                play();
            },
            ::testing::ExitedWithCode(1), "^Cannot allocate memory\nterminal ended 1$");
        EXPECT_EQ(takeEndingFiles(), pressedOn);
    }
}

TEST_F(EndingsTest, AVictoryWithoutMemoryLeavesWhatPressingOnLeavesAndSaysWhy) {
    winWithAPotion();
    player.carriedItems[0].identified = 0;
    // Keys 1 and 3 at the wait for '5' (3 is the '5', read before the
    // entry), 4 at the hall of fame, 5 at the inventory, 9 at the character
    // pages.
    expectEndingWithoutMemoryLeavesItsFiles("ax5kzzzzabc", {1, 3, 4, 5, 9}, [] { showEnding(); });
}

TEST_F(EndingsTest, ADeathWithoutMemoryLeavesWhatPressingOnLeavesAndSaysWhy) {
    startNewGame(1);
    openFloor(3, 10, 10);
    player.deepestFloorIndex = 3;
    player.hitPoints = 0;
    // Key 1 at "You die... Press space.", 2 at the hall of fame, 3 at the
    // inventory, 6 at the learning screen.
    expectEndingWithoutMemoryLeavesItsFiles(" xzzzzzzzzzz", {1, 2, 3, 6},
                                            [] { player.checkDeath("He froze to death.", '#'); });
}

}  // namespace

// A player's own limit on his memory (ulimit -v, ulimit -d) never aborts the
// game: a want of memory that nothing on its way answers ends the program
// with the terminal restored and why, and under a real limit on the address
// space or the data every road through the start, the load and the death
// ends so.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "core/line_wrap.h"
#include "core/startup.h"
#include "core/binary_file.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/memory_reserve.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "lifecycle/termination.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace out_of_memory_tests {

// A game of the title menu's road up to its end: the load of Tester, then
// rests, the spaces of its waits and the 'z' that leaves each list screen,
// more than the death and its final screens read. A load that is refused
// goes back to the menu, whose '5' quits.
std::string loadAndPlayOnKeys() {
    std::string keys = "2Tester\n";
    for (int i = 0; i < 80; ++i) keys += " 5z";
    return keys;
}

[[noreturn]] void keysUsedUp() { std::_Exit(7); }

// Scripts the keys of a game; afterKey as in soak mode.
void scriptKeys(const std::string& keys, void (*afterKey)(std::size_t)) {
    memterm::reset();
    memterm::enterSoakMode(keysUsedUp, afterKey);
    memterm::pushKeys(keys);
}

// Runs the game from its entry, as "skarn" with no argument runs it, or
// "skarn -name NAME".
void runTheGame(const char* name = nullptr) {
    if (name != nullptr) {
        runNamedGame(name);
        return;
    }
    static char program[] = "skarn";
    char* argv[] = {program};
    runGame(1, argv);
}

class OutOfMemory : public GameTest {
protected:
    // Tester, saved on an open floor with one hit point and poison that
    // ends him at his first rests.
    void SetUp() override {
        GameTest::SetUp();
        startNewGame(1);
        openFloor(2, 10, 10);
        player.hitPoints = 1;
        player.poisonTurns = 100;
        ASSERT_TRUE(writeSave());
        save = SaveTest::readFile("Tester.shd");
        resetGameState();
    }
    // Puts the save back and takes away what an ended game left.
    void placeTheSave() {
        scratch->write("Tester.shd", save);
        std::filesystem::remove(ScoresFileName);
        for (const auto& entry : std::filesystem::directory_iterator("Mortems")) std::filesystem::remove(entry);
    }
    bool saveKept() const { return SaveTest::exists("Tester.shd") && SaveTest::readFile("Tester.shd") == save; }
    static bool deathInHallOfFame() {
        ScoreEntry table[HallOfFameSize];
        return readHallOfFame(table) == 0 && table[0].used && std::strcmp(table[0].name, "Tester") == 0;
    }
    static bool postMortemWritten() { return !std::filesystem::is_empty("Mortems"); }

    Bytes save;
};

// The key read at which the game finds no memory, and whether the reserve
// set aside at the start is already spent then.
std::size_t keyWithoutMemory = 0;
bool reserveSpent = false;

// As a need of the game's that finds no memory: the allocation's failure
// handler is called, which gives up the reserve where there is one and
// otherwise throws.
void failAtTheKeyWithoutMemory(std::size_t keysRead) {
    if (keysRead != keyWithoutMemory) return;
    if (reserveSpent) onAllocationFailure();
    onAllocationFailure();
}

// The first need that finds no memory in the middle of a game draws on the
// reserve: the command finishes, and the game saves at its next wait and
// ends saying so, the terminal restored. Only where the reserve is already
// spent does the want reach the game's last catch, which ends it unsaved (the
// state may be half way through an action): the save is then the one he had,
// a title-menu game's put back as its load found it.
TEST_F(OutOfMemory, AWantOfMemoryInTheMiddleOfAGameSavesItAndEndsSayingWhy) {
    for (const bool spent : {false, true}) {
        for (const char* name : {static_cast<const char*>(nullptr), "Tester"}) {
            SCOPED_TRACE(std::string(name ? "named player" : "title menu") + (spent ? ", reserve spent" : ""));
            placeTheSave();
            std::filesystem::remove("Tester.shd.old");
            // At the first key after the load, before any rest could end him.
            keyWithoutMemory = name ? 1 : 9;
            reserveSpent = spent;
            const ChildOutcome outcome = runInChild([name] {
                std::atexit([] { std::fprintf(stderr, "terminal ended %d", memterm::ended() ? 1 : 0); });
                scriptKeys(name ? std::string(" 5z 5z") : loadAndPlayOnKeys(), failAtTheKeyWithoutMemory);
                runTheGame(name);
            });
            EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << ": " << outcome.errors;
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_FALSE(deathInHallOfFame());
            if (spent) {
                // A title-menu game's save comes back as the load found it.
                EXPECT_EQ(outcome.errors, name ? "Cannot allocate memory\nterminal ended 1"
                                               : "Cannot allocate memory\nThe game as it was loaded is back in "
                                                 "Tester.shd.\nterminal ended 1");
                EXPECT_TRUE(saveKept());
                EXPECT_FALSE(SaveTest::exists("Tester.shd.loaded"));
            } else {
                EXPECT_EQ(outcome.errors, "Cannot allocate memory. The game is saved in Tester.shd.\nterminal ended 1");
                EXPECT_TRUE(SaveTest::exists("Tester.shd"));
            }
        }
    }
}

// Where no game is under way to save (the title menu, the creation of a
// character) and at an ending, a want of memory that drew on the reserve
// ends the program at the next key saying why, every file as it was or the
// ending finished whole. The shortage comes at the key of the case, or at
// the first key read once the character is dead.
std::size_t shortageKey = 0;
bool shortageDone = false;

void drawOnTheReserveAtTheShortageKey(std::size_t keysRead) {
    if (shortageDone || (shortageKey != 0 ? keysRead != shortageKey : player.hitPoints >= 1)) return;
    shortageDone = true;
    onAllocationFailure();
}

TEST_F(OutOfMemory, AWantOfMemoryWithNoGameToSaveOrAtAnEndingEndsSayingWhy) {
    struct Case {
        const char* where;
        std::string keys;
        std::size_t shortageKey;  // 0: once dead
        bool ending;
    };
    const Case cases[] = {
        {"the title menu", "x5", 1, false},
        {"the creation of a character", "1111", 2, false},
        {"a death's ending", loadAndPlayOnKeys(), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        placeTheSave();
        shortageKey = c.shortageKey;
        const std::string keys = c.keys;
        const ChildOutcome outcome = runInChild([keys] {
            scriptKeys(keys, drawOnTheReserveAtTheShortageKey);
            runTheGame();
        });
        EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << ": " << outcome.errors;
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.errors, "Cannot allocate memory\n");
        EXPECT_EQ(deathInHallOfFame(), c.ending);
        EXPECT_EQ(postMortemWritten(), c.ending);
        if (!c.ending) {
            EXPECT_TRUE(saveKept());
        }
    }
}

// The address space the process holds now, in bytes; read without taking
// memory, which may be all gone.
std::size_t addressSpaceInUse() {
    char text[64] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0 || ::read(fd, text, sizeof text - 1) <= 0) std::_Exit(3);
    ::close(fd);
    return std::strtoull(text, nullptr, 10) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The memory a data limit counts that the process holds now (its private
// writable mappings and the heap, VmData), in bytes; read without taking
// memory.
std::size_t dataInUse() {
    char text[4096] = {};
    const int fd = ::open("/proc/self/status", O_RDONLY);
    std::size_t got = 0;
    while (fd >= 0 && got < sizeof text - 1) {
        const ssize_t part = ::read(fd, text + got, sizeof text - 1 - got);
        if (part <= 0) break;
        got += static_cast<std::size_t>(part);
    }
    if (fd >= 0) ::close(fd);
    const char* line = std::strstr(text, "\nVmData:");
    if (line == nullptr) std::_Exit(3);
    return std::strtoull(line + 8, nullptr, 10) << 10;
}

// A limit a player may set on his game: the address space (ulimit -v), or
// his data (ulimit -d), which counts only private writable memory.
struct LimitKind {
    const char* what;
    int resource;
    std::size_t (*inUse)();
};
constexpr LimitKind AddressSpaceLimit{"ulimit -v", RLIMIT_AS, addressSpaceInUse};
constexpr LimitKind DataLimit{"ulimit -d", RLIMIT_DATA, dataInUse};

// When the limit comes, and how much of the heap's free memory is taken
// before it: the game's memory is then all new, where the forked test
// process would otherwise lend it much of its own.
struct Limit {
    const char* what;
    // Once the game has started (the title menu has read its first key), so
    // that it loads, plays and dies under the limit; or once the load has
    // put the game under way, so that it plays and dies under it.
    bool fromTheLoad;
    // The smallest block of free memory taken: a new need the size of a
    // word fails then, while one of 1 KB leaves the small ones met.
    std::size_t smallestTaken;
    LimitKind kind = AddressSpaceLimit;
};
Limit limitDue{};
// The room the game is given from then on, and whether the limit is set.
std::size_t roomGiven = 0;
bool limited = false;
// What the limit counted once the heap's free memory was taken.
std::size_t roomBase = 0;
// Whether the room in use is measured at each key from then on, and the
// most it held above the base.
bool measuring = false;
std::size_t roomAtMost = 0;

// Limits the memory the limit due counts to what the process holds now and
// the room given more, once the heap's free memory is taken (and never
// given back).
void limitMemory() {
    growStackBeforeLimit();
    rlimit limit{limitDue.kind.inUse(), RLIM_INFINITY};
    if (::setrlimit(limitDue.kind.resource, &limit) != 0) std::_Exit(3);
    for (std::size_t size = std::size_t{16} << 10; size >= limitDue.smallestTaken; size /= 4) {
        while (void* block = std::malloc(size)) *static_cast<volatile char*>(block) = 1;
    }
    roomBase = limitDue.kind.inUse();
    limit.rlim_cur = roomBase + roomGiven;
    if (::setrlimit(limitDue.kind.resource, &limit) != 0) std::_Exit(3);
    limited = true;
}

void limitWhenDue(std::size_t keysRead) {
    if (!limited && (limitDue.fromTheLoad ? gameUnderWay : keysRead == 1)) limitMemory();
    if (!measuring || !limited) return;
    const std::size_t inUse = limitDue.kind.inUse();
    roomAtMost = std::max(roomAtMost, inUse > roomBase ? inUse - roomBase : 0);
}

// At the end of a limited game: whether its last screen (a refused load, a
// post-mortem that could not be written) said why.
void reportTheLastScreen() {
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(limitDue.kind.resource, &none);
    std::fputs(memterm::findText("Cannot allocate memory") ? "; the screen said why" : "; the screen did not say why",
               stderr);
}

// Under limits where the game has started (or loaded) but cannot finish,
// the load, the game and the death end each as the game's other faults do:
// an exit, never an abort, and either the save kept, or the death entered,
// or the reason said on standard error or on the last screen, under a
// limit on the address space and on the data alike. The sizes are spread
// below what a game with room to spare took.
TEST_F(OutOfMemory, UnderARealLimitTheLoadAndTheDeathNeverAbort) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizers' memory does not keep to a limit on memory";
    const Limit limits[] = {
        {"from the start, small needs met", false, 1 << 10},
        {"from the start, no new need met", false, 64},
        {"from the load, small needs met", true, 1 << 10},
        {"from the load, no new need met", true, 64},
    };
    for (const LimitKind& kind : {AddressSpaceLimit, DataLimit}) {
        for (Limit limit : limits) {
            SCOPED_TRACE(std::string(kind.what) + ", " + limit.what);
            limit.kind = kind;
            limitDue = limit;
            placeTheSave();
            const ChildOutcome measured = runInChild([] {
                roomGiven = std::size_t{256} << 20;
                measuring = true;
                scriptKeys(loadAndPlayOnKeys(), limitWhenDue);
                std::atexit([] {
                    limitWhenDue(0);
                    std::fprintf(stderr, "most %zu", roomAtMost);
                });
                runTheGame();
            });
            ASSERT_TRUE(measured.exited && measured.exitCode == 1) << measured.errors;
            ASSERT_TRUE(deathInHallOfFame() && postMortemWritten()) << "the game did not play to its end";
            std::size_t most = 0;
            ASSERT_EQ(std::sscanf(measured.errors.c_str(), "most %zu", &most), 1) << measured.errors;

            for (int step = 0; step < 5; ++step) {
                const std::size_t room = most * static_cast<std::size_t>(step) / 5;
                SCOPED_TRACE("room " + std::to_string(room) + " of " + std::to_string(most));
                placeTheSave();
                const ChildOutcome outcome = runInChild([room] {
                    roomGiven = room;
                    scriptKeys(loadAndPlayOnKeys(), limitWhenDue);
                    std::atexit(reportTheLastScreen);
                    runTheGame();
                });
                EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << ": " << outcome.errors;
                EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
                const bool saidWhy = outcome.errors.find("Cannot allocate memory") != std::string::npos ||
                                     outcome.errors.find("the screen said why") != std::string::npos;
                EXPECT_TRUE(saveKept() || deathInHallOfFame() || saidWhy) << outcome.errors;
            }
        }
    }
}

// A load refused for want of memory names the limit the player set too low
// and the figure to raise it to, under a limit on the address space, on the
// data, or both, every line broken between words within the 80 columns.
// Under each, the limit leaves the game its memory but no room for the
// reserve a title-menu load needs.
TEST_F(OutOfMemory, ALoadRefusedForWantOfMemoryNamesTheLimitToRaise) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizers' memory does not keep to a limit on memory";
    const std::string vAdvice = "The game needs about 32 MB of address space: raise ulimit -v to 32768 or more.";
    const std::string dAdvice = "The game needs about 16 MB of data: raise ulimit -d to 16384 or more.";
    const std::string both =
        "The game needs about 32 MB of address space and 16 MB of data: raise ulimit -v to 32768 and ulimit -d to "
        "16384 or more.";
    const struct {
        const char* what;
        bool addressSpace;
        bool data;
        std::string advice;
    } cases[] = {
        {"ulimit -v", true, false, vAdvice},
        {"ulimit -d", false, true, dAdvice},
        {"both", true, true, both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        placeTheSave();
        const ChildOutcome outcome = runInChild([&c] {
            memterm::reset();
            memterm::pushKey('k');
            growStackBeforeLimit();
            // A megabyte more than the process holds, and below the need.
            const auto limitTo = [](int resource, std::size_t inUse, std::size_t neededKb) {
                const rlimit limit{std::min(inUse + (std::size_t{1} << 20), neededKb * 1024 - 1024), RLIM_INFINITY};
                if (::setrlimit(resource, &limit) != 0) std::_Exit(3);
            };
            if (c.addressSpace) limitTo(RLIMIT_AS, addressSpaceInUse(), AddressSpaceNeededKb);
            if (c.data) limitTo(RLIMIT_DATA, dataInUse(), DataNeededKb);
            std::string wrong;
            if (loadGame("Tester")) wrong += "loaded; ";
            std::vector<std::string> lines = {"Can't read Tester.shd: Cannot allocate memory"};
            for (const std::string& line : wrapWords(c.advice)) lines.push_back(line);
            lines.push_back("The file is left untouched. Press a key to return to the main menu");
            int row = 5;
            for (const std::string& line : lines) {
                if (!memterm::printed(line, centredColumn(line), row++, Red)) wrong += "not shown: " + line + "; ";
            }
            for (const memterm::Print& print : memterm::printLog()) {
                if (print.x + print.text.size() > 80) wrong += "past 80 columns: " + print.text + "; ";
            }
            const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &none);
            ::setrlimit(RLIMIT_DATA, &none);
            std::fputs(wrong.c_str(), stderr);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << " " << outcome.errors;
        EXPECT_EQ(outcome.errors, "");
        EXPECT_TRUE(saveKept());
    }
}

// A living Tester of the title menu's road on an adventurer's body: 'u'
// loots it, one whole action with waits; the terminate request comes at the
// key after them.
class GameKeptUnderALimit : public OutOfMemory {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startNewGame(1);
        openFloor(2, 10, 10);
        Cell& body = dungeon[player.floorIndex].at(player.x, player.y);
        body.glyph = '|';
        body.featureState = 1;
        ASSERT_TRUE(writeSave());
        save = SaveTest::readFile("Tester.shd");
        resetGameState();
    }
    // Whether the save on disk loads, without a limit.
    static bool saveLoads() {
        resetGameState();
        loadKindFiles();
        memterm::reset();
        const bool loaded = SaveTest::exists("Tester.shd") && loadGame("Tester");
        resetGameState();
        return loaded;
    }
};

// The keys of the body's whole action, read before the terminate request.
constexpr std::size_t KeysBeforeTheRequest = 8 + 1 + 6;

void requestTheEndAfterTheAction(std::size_t keysRead) {
    limitWhenDue(keysRead);
    if (keysRead == KeysBeforeTheRequest) onTerminateSignal(SIGTERM);
}

// At the end of a limited game of GameKeptUnderALimit, the limit lifted:
// "refused" on standard error where its load was refused for want of memory.
void reportARefusedLoad() {
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(limitDue.kind.resource, &none);
    for (const memterm::Print& print : memterm::printLog()) {
        if (print.text == "Can't read Tester.shd: Cannot allocate memory") {
            std::fputs("refused", stderr);
            return;
        }
    }
}

// A game loaded from the title menu is the only copy of its save. At every
// limit a player may set on his memory (the address space, his data), from
// the start or from the load, a game that loads keeps its save through a
// whole action and a terminate request, and the reserve answers the same
// way under both: the save is on disk afterwards and loads, and where the
// game ran short it said so, or refused the load, keeping the file. The
// rooms given cross the whole road evenly, and finely the most the game
// took, where the load first fits and only the reserve lets it save.
TEST_F(GameKeptUnderALimit, ATitleMenuGameIsSavedAtEveryLimitItLoadsUnder) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizers' memory does not keep to a limit on memory";
    const std::string keys = "2Tester\nu      5 5 5 5";
    for (const LimitKind& kind : {AddressSpaceLimit, DataLimit}) {
        for (const bool fromTheLoad : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (fromTheLoad ? ", from the load" : ", from the start"));
            limitDue = {"", fromTheLoad, 64, kind};
            placeTheSave();
            const ChildOutcome measured = runInChild([keys] {
                roomGiven = std::size_t{256} << 20;
                measuring = true;
                scriptKeys(keys, requestTheEndAfterTheAction);
                std::atexit([] {
                    limitWhenDue(0);
                    std::fprintf(stderr, "most %zu", roomAtMost);
                });
                runTheGame();
            });
            ASSERT_TRUE(measured.exited && measured.exitCode == 1) << measured.errors;
            ASSERT_TRUE(saveLoads()) << "the game with room to spare was not saved";
            std::size_t most = 0;
            ASSERT_EQ(std::sscanf(measured.errors.c_str(), "most %zu", &most), 1) << measured.errors;

            constexpr int Steps = 8;
            constexpr std::size_t FineStep = 4 << 10;
            std::vector<std::size_t> rooms;
            for (int step = 0; step < Steps; ++step) rooms.push_back(most * static_cast<std::size_t>(step) / Steps);
            for (std::size_t room = most - std::min(most, 8 * FineStep); room < most + 8 * FineStep; room += FineStep) {
                rooms.push_back(room);
            }
            for (const std::size_t room : rooms) {
                SCOPED_TRACE("room " + std::to_string(room) + " of " + std::to_string(most));
                placeTheSave();
                const ChildOutcome outcome = runInChild([keys, room] {
                    roomGiven = room;
                    scriptKeys(keys, requestTheEndAfterTheAction);
                    std::atexit(reportARefusedLoad);
                    runTheGame();
                });
                EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << ": " << outcome.errors;
                EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
                if (outcome.errors == "refused") {
                    EXPECT_TRUE(saveKept());
                } else {
                    // Saved by the request, silently where the room was
                    // enough, else saying why and which limit to raise:
                    // to the game's need where the limit is below it, else
                    // to more than the limit set.
                    std::string said = outcome.errors;
                    std::replace(said.begin(), said.end(), '\n', ' ');
                    const std::string saved = "Cannot allocate memory. The game is saved in Tester.shd. ";
                    const bool advised = (said.starts_with(saved + "The game needs about ") ||
                                          said.starts_with(saved + "The game needs more than the ")) &&
                                         said.ends_with(" or more. ");
                    EXPECT_TRUE(said.empty() || advised) << outcome.errors;
                }
                EXPECT_TRUE(saveLoads()) << outcome.errors;
            }
        }
    }
}

// The "go on" road through the real game. At the fault's key a need of the
// game finds no memory and draws on the reserve (the handler is called as
// a real shortage calls it); in some cases the whole action that key begins
// then finds none for its image either, the reserve spent, and a terminate
// signal comes with the shortage. The save the shortage asks for meets a
// full disk. Without a signal the game goes on: the failure is shown before
// the next command, the player plays on, and a later terminate request
// saves him. With one, the game ends at its next safe point, saved where
// that save can be written, else saying why.
struct GoOnCase {
    const char* what;
    bool named;
    std::string keys;
    std::size_t faultKey;
    bool wholeAction;
    bool signalWithShortage;
    // The key at which a terminate request comes later; 0 for none.
    std::size_t laterSignalKey;
    // From the fault's key no save can be written at all (a file size
    // limit), the one at the next safe point neither.
    bool noSaveWritable = false;
};
GoOnCase goOnDue{};
// The first key read with the failed save's lines on the screen.
std::size_t failureShownAtKey = 0;

void shortageAndFullDiskAtTheFaultKey(std::size_t keysRead) {
    if (failureShownAtKey == 0 && memterm::findText("Saving failed, so the game goes on. Press space.")) {
        failureShownAtKey = keysRead;
    }
    if (keysRead == goOnDue.laterSignalKey) onTerminateSignal(SIGTERM);
    if (keysRead != goOnDue.faultKey) return;
    onAllocationFailure();
    if (goOnDue.wholeAction) injectWholeActionMemoryFault();
    if (goOnDue.signalWithShortage) onTerminateSignal(SIGTERM);
    injectWriteFault(WriteFault::AfterBytes, 0);
    if (goOnDue.noSaveWritable) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit noFile{0, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &noFile) != 0) std::_Exit(3);
    }
}

TEST_F(GameKeptUnderALimit, AGameThatCouldNotSaveForWantOfMemoryGoesOnUnlessSignalled) {
    placeTheSave();
    int turnsSaved = 0;
    {
        resetGameState();
        loadKindFiles();
        memterm::reset();
        ASSERT_TRUE(loadGame("Tester"));
        turnsSaved = player.turnCount;
        resetGameState();
    }
    const std::string fullDisk = "Can't write Tester.shd.tmp: No space left on device";
    // A named player's save stays as he saved it last, and the end says so.
    const std::string lastSaveLeft = "\nTester.shd keeps the game as it was saved last.";
    struct Expected {
        std::string errors;
        std::size_t shownAtKey;
        std::size_t keysRead;
        int turnsRested;  // at least; -1: the save from before kept
    };
    const std::pair<GoOnCase, Expected> cases[] = {
        // The title menu's road: "2Tester\n" is eight keys, 'u' the ninth.
        {{"a whole action, going on", false, "2Tester\nu 55555555", 9, true, false, 14},
         {"", 10, 14, 4}},
        {{"a whole action, signalled", false, "2Tester\nu 55555555", 9, true, true, 0}, {"", 0, 9, 0}},
        // A named player rests; the shortage comes at his second rest.
        {{"a rest, going on", true, "55 55555555", 2, false, false, 7}, {"", 3, 7, 5}},
        {{"a rest, signalled", true, "55 55555555", 2, false, true, 0},
         {"Cannot allocate memory. Saving failed: " + fullDisk + ". The save needs about 600 KB free on its disk." +
              lastSaveLeft,
          0, 2, -1}},
        // The whole action's save fails and goes on; the signal's at the next
        // safe point fails too, before the first failure was shown.
        {{"a whole action, signalled, no save writable", true, "u 5", 1, true, true, 0, true},
         {"Cannot allocate memory. Saving failed: Can't write Tester.shd.tmp: File too large. The save needs about 600 "
          "KB: raise ulimit -f to 98304 or more." +
              lastSaveLeft,
          0, 1, -1}},
    };
    for (const auto& [c, expected] : cases) {
        SCOPED_TRACE(c.what);
        placeTheSave();
        goOnDue = c;
        const ChildOutcome outcome = runInChild([] {
            std::atexit([] { std::fprintf(stderr, "shown %zu read %zu", failureShownAtKey, memterm::keysRead()); });
            scriptKeys(goOnDue.keys, shortageAndFullDiskAtTheFaultKey);
            runTheGame(goOnDue.named ? "Tester" : nullptr);
        });
        EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << ": " << outcome.errors;
        EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
        // The line on standard error is broken between words at 80 columns.
        std::string errors;
        if (!expected.errors.empty()) {
            for (const std::string& line : wrapWords(expected.errors)) errors += line + "\n";
        }
        EXPECT_EQ(outcome.errors, errors + "shown " + std::to_string(expected.shownAtKey) + " read " +
                                      std::to_string(expected.keysRead));
        if (expected.turnsRested < 0) {
            EXPECT_TRUE(saveKept());
            continue;
        }
        // Saved, the body unlooted: the action that found no memory did not
        // begin.
        loadKindFiles();
        memterm::reset();
        ASSERT_TRUE(loadGame("Tester")) << "not saved";
        EXPECT_EQ(dungeon[player.floorIndex].at(player.x, player.y).featureState, 1);
        EXPECT_GE(player.turnCount, turnsSaved + expected.turnsRested);
        resetGameState();
    }
}

// A data file's read that finds no memory for its bytes says why and
// closes the file: the next descriptor opened is the one it had.
TEST_F(OutOfMemory, ADataFileReadWithoutMemoryClosesItsFileAndSaysWhy) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizers' memory does not keep to an address-space limit";
    const ChildOutcome outcome = runInChild([] {
        std::vector<std::uint8_t> bytes;
        if (readGameFolderFile("items.shd", bytes) != 0 || bytes.empty()) std::_Exit(4);
        std::vector<std::uint8_t>().swap(bytes);
        const int nextFree = ::dup(0);
        ::close(nextFree);
        limitDue = {"", false, 64};
        roomGiven = 0;
        limitMemory();
        const int reason = readGameFolderFile("items.shd", bytes);
        const int after = ::dup(0);
        std::_Exit(reason != ENOMEM ? 5 : after != nextFree ? 6 : 0);
    });
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << ": " << outcome.errors;
    EXPECT_EQ(outcome.exitCode, 0) << "4: not read without a limit, 5: no ENOMEM, 6: the file left open";
}

// A packing that meets no memory part-way counts no save: the live count
// is as it was, whether the image was being kept or written.
TEST_F(OutOfMemory, APackingWithoutMemoryLeavesTheSavesCounted) {
    std::filesystem::remove("Tester.shd");
    startNewGame(1);
    openFloor(2, 10, 10);
    gameUnderWay = true;
    const int counted = player.timesSaved;
    injectPackingMemoryFault();
    EXPECT_THROW(buildImageAsSaved(), std::bad_alloc);
    EXPECT_EQ(player.timesSaved, counted);
    injectPackingMemoryFault();
    EXPECT_FALSE(writeSave());
    EXPECT_EQ(saveFailureText(), "Can't write Tester.shd.tmp: Cannot allocate memory");
    EXPECT_EQ(player.timesSaved, counted);
    EXPECT_TRUE(writeSave());
    EXPECT_EQ(player.timesSaved, counted + 1);
}

// Every fault a test injects for a want of memory or a failing write is
// gone after the reset between tests, used or not: a test that left one
// set would fail the next one's first save, load or action.
TEST_F(OutOfMemory, TheResetBetweenTestsTakesBackEveryInjectedFault) {
    injectWholeActionMemoryFault();
    injectLoadMemoryFault(true);
    injectPackingMemoryFault();
    injectScoresReadMemoryFault(3);
    injectWriteFault(WriteFault::AfterBytes, 0);
    resetGameState();
    placeTheSave();
    loadKindFiles();
    memterm::reset();
    ASSERT_TRUE(loadGame("Tester"));
    ScoreEntry table[HallOfFameSize];
    EXPECT_NE(readHallOfFame(table), ENOMEM);
    {
        const WholeActionScope action;
        EXPECT_TRUE(action.begun());
    }
    EXPECT_TRUE(writeSave()) << saveFailureText();
}

}  // namespace out_of_memory_tests

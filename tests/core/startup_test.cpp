#include "core/startup.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "lifecycle/stack_room.h"
#include "tests/support/child_process.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        programArgs.clear();
        player = Player{};
    }
    void TearDown() override {
        programArgs.clear();
        std::signal(SIGINT, SIG_DFL);
    }
};

TEST_F(StartupTest, ProgramArgsAlwaysHaveAFirstElement) {
    char prog[] = "skarn";
    char* none[] = {prog};
    takeProgramArgs(1, none);
    ASSERT_EQ(programArgs.size(), 1u);
    EXPECT_STREQ(programArgs[0], "Noargs");

    programArgs.clear();
    char name[] = "-name";
    char who[] = "Brak";
    char* named[] = {prog, name, who};
    takeProgramArgs(3, named);
    ASSERT_EQ(programArgs.size(), 2u);
    EXPECT_STREQ(programArgs[0], "-name");
    EXPECT_STREQ(programArgs[1], "Brak");
}

TEST_F(StartupTest, NamedPlayerGameNeedsTheOptionFirstAndAName) {
    const struct {
        std::vector<const char*> args;
        bool named;
    } cases[] = {
        {{"-name", "Aino"}, true},
        {{"-name", "Aino", "extra"}, true},
        {{"-name"}, false},
        {{"Aino", "-name"}, false},
        {{"-scores"}, false},
        {{"Noargs"}, false},
    };
    for (const auto& c : cases) {
        programArgs = c.args;
        EXPECT_EQ(isNamedPlayerGame(), c.named) << c.args.size() << " arguments, first " << c.args[0];
    }
}

TEST_F(StartupTest, NameWithoutANameIsRefused) {
    char prog[] = "skarn";
    char name[] = "-name";
    char* argv[] = {prog, name};
    memterm::reset();
    testing::internal::CaptureStdout();
    int status = runGame(2, argv);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Provide a name too.");
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(memterm::started());
}

TEST_F(StartupTest, NamesThatLeaveTheirFolderAreRefused) {
    for (const char* bad : {"../x", "a/b", "a\\b", ".x", "a\tb"}) {
        SCOPED_TRACE(bad);
        programArgs.clear();
        char prog[] = "skarn";
        char name[] = "-name";
        std::string who = bad;
        char* argv[] = {prog, name, who.data()};
        memterm::reset();
        testing::internal::CaptureStdout();
        EXPECT_EQ(runGame(3, argv), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "That name can't be used.");
        EXPECT_FALSE(memterm::started());
    }
}

struct SmallTerminal {
    int columns, lines;
};

class TerminalSizeDeathTest : public StartupTest, public ::testing::WithParamInterface<SmallTerminal> {};

TEST_P(TerminalSizeDeathTest, TooSmallTerminalIsRefused) {
    auto size = GetParam();
    // The child checks the screen before fatalQuit ends it, through the
    // terminal's end hook: the texts must be on screen when curses ends.
    EXPECT_EXIT(
        {
            memterm::reset(size.columns, size.lines);
            memterm::pushKeys("x");
            programArgs.push_back("Noargs");
            std::atexit([] {
                bool ok = memterm::textAt(6, 2, 64) ==
                              "Your terminal is too small. Please resize it to 80x25 or larger." &&
                          memterm::textAt(16, 3, 43) == "You'll have to restart the game after that." &&
                          memterm::textAt(28, 5, 20) == "Press a key to exit." && memterm::colourAt(6, 2) == 4 &&
                          memterm::colourAt(28, 5) == 4 && memterm::ended() && memterm::pendingKeys() == 0;
                if (!ok) std::fputs("size refusal not shown as expected\n", stderr);
                else std::fputs("size refusal shown\n", stderr);
            });
            initGame();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "size refusal shown");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalSizeDeathTest,
                         ::testing::Values(SmallTerminal{79, 25}, SmallTerminal{80, 24}));

TEST_F(StartupTest, TerminalWithoutColoursWritesTheBoxToStandardOutput) {
    // The box goes to standard output, so run the child with its output
    // redirected into stderr, where the death test can match it. The one
    // key is read after curses has let go of the terminal: a curses read
    // would paint its screen over the box.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            memterm::reset();
            memterm::setColourSupport(false);
            memterm::pushKeys("x");
            programArgs.push_back("Noargs");
            std::atexit([] {
                if (memterm::keysRead() == 1 && memterm::keysReadWhileEnded() == 1) std::fputs("\nkey read outside curses\n", stderr);
            });
            initGame();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "\\.\\.\\.-{75}\nYour terminal program doesn't support the minimum requirement of 16 colors!\n {29}Press a "
        "key to exit {27}\n-{75}\nkey read outside curses");
}

TEST_F(StartupTest, FatalQuitFreesMonstersAndEndsTheTerminal) {
    EXPECT_EXIT(
        {
            memterm::reset();
            monsterList = new Monster;
            monsterList->next = new Monster;
            std::atexit([] {
                if (monsterList == nullptr && memterm::ended()) std::fputs("cleaned up\n", stderr);
            });
            fatalQuit();
        },
        ::testing::ExitedWithCode(1), "cleaned up");
}

// A hang-up or a terminate request at the screens before any game (the
// hall of fame of "-scores", the refusals of a small or colourless
// terminal) ends the program through its own way out, the terminal given
// back, with nothing written; a signal without the handler would kill it
// with the terminal left in the game's modes.
class EarlySignals : public GameTest {};

// Written at exit when the program ended itself with the terminal restored
// and every scripted read done.
void reportOwnEnding() {
    if (memterm::ended() && memterm::pendingKeys() == 0) std::fputs("ended by the game, terminal restored", stderr);
}

TEST_F(EarlySignals, EndTheScreensBeforeTheGameWithTheTerminalRestoredAndNothingWritten) {
    struct Screen {
        const char* what;
        const char* argument;
        int columns, lines;
        bool colours;
    };
    const Screen screens[] = {
        {"the hall of fame of -scores", "-scores", 80, 25, true},
        {"the too-small refusal", "Noargs", 80, 24, true},
        {"the colourless refusal", "Noargs", 80, 25, false},
    };
    std::set<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(".")) before.insert(entry.path().filename().string());
    for (const Screen& screen : screens) {
        for (int signalNumber : {SIGHUP, SIGTERM}) {
            SCOPED_TRACE(std::string(screen.what) + (signalNumber == SIGHUP ? ", SIGHUP" : ", SIGTERM"));
            EXPECT_EXIT(
                {
                    resetGameState();
                    memterm::reset(screen.columns, screen.lines);
                    memterm::setColourSupport(screen.colours);
                    programArgs = {screen.argument};
                    memterm::pushSignal(signalNumber);
                    std::atexit(reportOwnEnding);
                    try {
                        initGame();
                    } catch (...) {
                    }
                    std::exit(3);
                },
                ::testing::ExitedWithCode(1), "ended by the game, terminal restored");
            std::set<std::string> after;
            for (const auto& entry : std::filesystem::directory_iterator(".")) after.insert(entry.path().filename().string());
            EXPECT_EQ(after, before);
        }
    }
}

// The limits a player may set on the game's memory, lowered (the soft limit
// only) in a child process.
void lowerLimit(int resource, rlim_t bytes) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0) std::_Exit(3);
    limit.rlim_cur = bytes;
    if (::setrlimit(resource, &limit) != 0) std::_Exit(3);
}

// A want of memory names each limit the player set lower than the game
// needs, with the figure to raise it to; where no limit is below the need,
// every limit set is named, with room for the game's need on top of it;
// without any limit there is nothing to raise.
TEST_F(StartupTest, AWantOfMemoryNamesTheLimitsToRaiseAndTheFigures) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizer's own memory does not keep to a limit";
    constexpr rlim_t MB = rlim_t{1} << 20;
    const struct {
        const char* what;
        rlim_t addressSpace, data;
        const char* said;
    } cases[] = {
        {"no limit", RLIM_INFINITY, RLIM_INFINITY, "Cannot allocate memory"},
        {"the address space", 16 * MB, RLIM_INFINITY,
         "Cannot allocate memory. The game needs about 32 MB of address space: raise ulimit -v to 32768 or more."},
        {"data", RLIM_INFINITY, 8 * MB,
         "Cannot allocate memory. The game needs about 16 MB of data: raise ulimit -d to 16384 or more."},
        {"both", 31 * MB, 15 * MB,
         "Cannot allocate memory. The game needs about 32 MB of address space and 16 MB of data: raise ulimit -v to "
         "32768 and ulimit -d to 16384 or more."},
        {"one below the need, one above", 64 * MB, 15 * MB,
         "Cannot allocate memory. The game needs about 16 MB of data: raise ulimit -d to 16384 or more."},
        {"both above the need", 32 * MB, 16 * MB,
         "Cannot allocate memory. The game needs more than the 32 MB of address space and 16 MB of data it may have: "
         "raise ulimit -v to 65536 and ulimit -d to 32768 or more."},
        {"data above the need, in part of a MB", RLIM_INFINITY, 20 * MB + MB / 2,
         "Cannot allocate memory. The game needs more than the 21 MB of data it may have: raise ulimit -d to 37888 or "
         "more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildOutcome outcome = runInChild([&c] {
            lowerLimit(RLIMIT_AS, c.addressSpace);
            lowerLimit(RLIMIT_DATA, c.data);
            std::fputs(wantOfMemoryText(), stderr);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.errors;
        EXPECT_EQ(outcome.errors, c.said);
    }
}

// The manual and the README give the figures the game advises.
TEST_F(StartupTest, TheManualAndTheReadmeGiveTheLimitsTheStartAdvises) {
    const std::string figures[] = {"ulimit -v " + std::to_string(AddressSpaceNeededKb),
                                   "ulimit -d " + std::to_string(DataNeededKb),
                                   "ulimit -s " + std::to_string(StackLimitAdvisedKb)};
    for (const char* file : {"/data/Manual.txt", "/README.md"}) {
        std::ifstream in(std::string(SKARN_SOURCE_DIR) + file);
        std::ostringstream text;
        text << in.rdbuf();
        for (const std::string& figure : figures) EXPECT_NE(text.str().find(figure), std::string::npos) << file << ": " << figure;
    }
}

// The lowest address of the stack's mapping, from /proc/self/maps; 0 where
// it is not listed.
std::uintptr_t stackMappedFrom() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("[stack]") != std::string::npos) return std::stoull(line, nullptr, 16);
    }
    return 0;
}

// The address space the process holds now, in bytes.
rlim_t startupAddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// Under a stack limit lower than the game goes the start maps nothing and
// ends saying which limit to raise, to a figure that holds the game's depth;
// where the address space has no room for the stack it ends for want of
// memory; otherwise the stack is mapped as deep as the game goes below the
// start, before anything else, so that no deeper call later can fault.
TEST_F(StartupTest, TheStartMapsTheStackAsDeepAsTheGameGoesOrSaysWhichLimitToRaise) {
    static char program[] = "skarn";
    static char* argv[] = {program, nullptr};
    const ChildOutcome overStack = runInChild([] {
        lowerLimit(RLIMIT_STACK, 128 << 10);
        std::_Exit(runGame(1, argv));
    });
    EXPECT_TRUE(overStack.exited && overStack.exitCode == 1) << overStack.errors;
    std::smatch said;
    ASSERT_TRUE(std::regex_match(overStack.errors, said,
                                 std::regex("The game needs a stack of about (\\d+) KB: raise ulimit -s to \\1 or more\\.\n")))
        << overStack.errors;
    EXPECT_GE(std::stoul(said[1]) << 10, GameStackDepth + (64 << 10));

    if (!SanitizerBuild) {
        const ChildOutcome noRoom = runInChild([] {
            lowerLimit(RLIMIT_AS, startupAddressSpaceInUse());
            std::_Exit(runGame(1, argv));
        });
        EXPECT_TRUE(noRoom.exited && noRoom.exitCode == 1) << noRoom.errors;
        EXPECT_EQ(noRoom.errors.rfind("Cannot allocate memory", 0), 0u) << noRoom.errors;
    }

    const ChildOutcome mapped = runInChild([] {
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        if (makeStackRoom() != StackRoom::Made) std::_Exit(4);
        const std::uintptr_t from = stackMappedFrom();
        if (from == 0 || from > here - GameStackDepth) std::_Exit(5);
    });
    EXPECT_TRUE(mapped.exited && mapped.exitCode == 0) << "status " << mapped.exitCode << " " << mapped.errors;
}

// This process's /proc/self/maps.
std::string ownMapsText() {
    std::ifstream in("/proc/self/maps");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line of the maps that holds the address, or "" where none does.
std::string mapsLineHolding(const std::string& maps, std::uintptr_t at) {
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t dash = line.find('-');
        if (dash == std::string::npos) continue;
        const std::uintptr_t from = std::stoull(line.substr(0, dash), nullptr, 16);
        const std::uintptr_t to = std::stoull(line.substr(dash + 1), nullptr, 16);
        if (from <= at && at < to) return line;
    }
    return "";
}

// Something of the program's own data: another mapping than the stack.
int programData = 0;

// Runs the body a little deeper than the caller, on a stack mapped a
// little below it: the stack then holds enough above the body's frame for
// a top short of the real one to make a difference, and the few frames the
// start's look at the stack adds lie in the mapping read before.
[[gnu::noinline]] void runDeeper(const std::function<void()>& body) {
    volatile char frames[64 << 10];
    for (std::size_t at = 0; at < sizeof frames; at += 1024) frames[at] = 0;
    body();
    frames[0] = 1;
}

// Whatever the two sources of the stack's top say, the start comes out
// safe. Where one tells the true top the stack is mapped as deep as the
// game goes under a limit that holds it, and refused under one that does
// not; a top that lies (below the stack, in another mapping, absurdly high,
// short of the real top) or is missing neither lets the growth run past the
// limit nor refuses a limit that holds the game. Where neither source can
// be believed, only a limit as high as the one advised grows the stack.
TEST_F(StartupTest, AStackTopThatLiesOrIsMissingNeverLetsTheStartFault) {
    enum class Told { True, Missing, BelowTheStack, AnotherMapping, AbsurdlyHigh, ShortOfTheTop };
    enum class Maps { True, Unreadable, NoLine, AbsurdlyHigh };
    const struct {
        const char* what;
        Told told;
        Maps maps;
    } cases[] = {
        {"both true", Told::True, Maps::True},
        {"told top missing", Told::Missing, Maps::True},
        {"told top below the stack", Told::BelowTheStack, Maps::True},
        {"told top in another mapping", Told::AnotherMapping, Maps::True},
        {"told top absurdly high", Told::AbsurdlyHigh, Maps::True},
        {"told top short of the real one", Told::ShortOfTheTop, Maps::True},
        {"maps unreadable", Told::True, Maps::Unreadable},
        {"maps without the stack's line", Told::True, Maps::NoLine},
        {"maps absurdly high", Told::True, Maps::AbsurdlyHigh},
        {"both missing", Told::Missing, Maps::Unreadable},
        {"told top below the stack, no maps", Told::BelowTheStack, Maps::Unreadable},
        {"told top in another mapping, no maps", Told::AnotherMapping, Maps::NoLine},
        {"both absurdly high", Told::AbsurdlyHigh, Maps::AbsurdlyHigh},
    };
    enum class Limit { Ample, JustAbove, JustBelow };
    for (const auto& c : cases) {
        for (const Limit limit : {Limit::Ample, Limit::JustAbove, Limit::JustBelow}) {
            SCOPED_TRACE(std::string(c.what) + (limit == Limit::Ample       ? ", an ample limit"
                                                : limit == Limit::JustAbove ? ", a limit just above the need"
                                                                            : ", a limit just below the need"));
            const ChildOutcome outcome = runInChild([&c, limit] { runDeeper([&c, limit] {
                const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
                const std::string maps = ownMapsText();
                const std::string stackLine = mapsLineHolding(maps, here);
                if (stackLine.empty()) std::_Exit(3);
                const std::uintptr_t from = std::stoull(stackLine, nullptr, 16);
                const std::uintptr_t top = std::stoull(stackLine.substr(stackLine.find('-') + 1), nullptr, 16);
                const std::size_t need = top - here + GameStackDepth;
                const rlim_t bytes = limit == Limit::Ample       ? rlim_t{4} << 20
                                     : limit == Limit::JustAbove ? need + (64 << 10)
                                                                 : need - (16 << 10);
                lowerLimit(RLIMIT_STACK, bytes);
                constexpr std::uintptr_t FarAbove = std::uintptr_t{1} << 40;
                std::uintptr_t told = 0;
                switch (c.told) {
                    case Told::True: told = top; break;
                    case Told::Missing: break;
                    case Told::BelowTheStack: told = here - (std::uintptr_t{1} << 20); break;
                    case Told::AnotherMapping: told = reinterpret_cast<std::uintptr_t>(&programData); break;
                    case Told::AbsurdlyHigh: told = top + FarAbove; break;
                    case Told::ShortOfTheTop: told = (here / 4096 + 1) * 4096; break;
                }
                std::string said;
                switch (c.maps) {
                    case Maps::True: said = maps; break;
                    case Maps::Unreadable: break;
                    case Maps::NoLine: {
                        std::istringstream lines(maps);
                        for (std::string line; std::getline(lines, line);)
                            if (line != stackLine) said += line + "\n";
                        break;
                    }
                    case Maps::AbsurdlyHigh: {
                        char line[80];
                        std::snprintf(line, sizeof line, "%lx-%lx rw-p 00000000 00:00 0 [stack]\n",
                                      static_cast<unsigned long>(from), static_cast<unsigned long>(top + FarAbove));
                        said = line;
                        break;
                    }
                }
                const bool topKnown = c.told == Told::True || c.maps == Maps::True;
                const bool holds = topKnown ? limit != Limit::JustBelow : bytes >= StackLimitAdvisedKb << 10;
                const StackRoom room = makeStackRoomFrom(told, said);
                std::string wrong;
                if (room != (holds ? StackRoom::Made : StackRoom::OverStackLimit)) {
                    wrong += "came out " + std::to_string(static_cast<int>(room)) + "; ";
                }
                // Mapped, the stack goes as deep as the game does.
                const std::uintptr_t mappedFrom = std::stoull(mapsLineHolding(ownMapsText(), here), nullptr, 16);
                if (room == StackRoom::Made && mappedFrom > here - GameStackDepth) wrong += "not mapped deep enough; ";
                std::fputs(wrong.c_str(), stderr);
            }); });
            EXPECT_TRUE(outcome.exited && outcome.exitCode == 0)
                << "status " << outcome.exitCode << " signal " << outcome.signal << " " << outcome.errors;
            EXPECT_EQ(outcome.errors, "");
        }
    }
}

}  // namespace

// The save command, the replacing file writer behind it and the quit
// command.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <ostream>
#include <string>

#include "core/line_wrap.h"
#include "core/output.h"
#include "core/startup.h"
#include "lifecycle/memory_reserve.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "tests/lifecycle/played_game.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kill_points.h"
#include "tests/support/memory_terminal.h"

namespace {

using SaveCommand = SaveTest;

bool exists(const std::string& path) { return SaveTest::exists(path); }

Bytes unpack(const Bytes& packed) {
    Bytes raw;
    EXPECT_TRUE(rleDecode(packed.data(), packed.size(), raw));
    return raw;
}

bool inHistory(const std::string& text) {
    for (const std::string& line : messageLog.history) {
        if (stripColourCodes(line).rfind(text, 0) == 0) return true;
    }
    return false;
}

bool rowBlank(int row) { return memterm::rowText(row) == std::string(80, ' '); }

TEST_F(SaveCommand, DecliningWritesNothing) {
    for (int key : {'n', 'N'}) {
        SCOPED_TRACE(static_cast<char>(key));
        memterm::reset();
        memterm::pushKeys("a");
        memterm::pushKey('\n');
        memterm::pushKey(key);
        EXPECT_EQ(saveAndQuitCommand(player), 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        // Flushed as the first message line, row 19.
        EXPECT_TRUE(inHistory("Do you want to save (and quit) the game? (y/n)"));
        EXPECT_TRUE(rowBlank(19));
        EXPECT_FALSE(exists("Tess.shd"));
        EXPECT_EQ(player.timesSaved, 2);
    }
}

TEST_F(SaveCommand, YesSavesSaysSoAndEnds) {
    for (char key : {'y', 'Y'}) {
        SCOPED_TRACE(key);
        std::remove("Tess.shd");
        player.timesSaved = 2;
        EXPECT_EXIT(
            {
                memterm::reset();
                memterm::pushKey(key);
                std::atexit([] {
                    const bool shown = memterm::printed("Saving, please wait...", 0, 19, 11) &&
                                       memterm::printed("Saved!", 0, 19, 11) && memterm::ended();
                    std::fputs(shown ? "saved and said so" : "not as expected", stderr);
                });
                saveAndQuitCommand(player);
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), "saved and said so");
        player.timesSaved = 3;
        EXPECT_TRUE(sameImage(image(), unpack(readFile("Tess.shd"))));
        for (const char* leftover : {"Tess.shd.tmp", "TempLoadTess.shd"}) EXPECT_FALSE(exists(leftover)) << leftover;
    }
}

// A save that had to draw on the reserve of memory is written all the same:
// the game ends saying where it is saved, and where the player set a limit
// on his memory too low, which to raise and to how much, broken between
// words at 80 columns. Here the need comes once the save is in place, and
// the limit with it, so that the save itself had the memory.
TEST_F(SaveCommand, ASaveThatDrewOnTheReserveEndsSayingWhereTheGameIsSaved) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizers' memory does not keep to a limit on memory";
    const std::string saved = "Cannot allocate memory. The game is saved in Tess.shd.";
    const struct {
        const char* what;
        int resource;  // -1: no limit
        std::size_t neededKb;
        std::string advice;
    } cases[] = {
        {"no limit", -1, 0, ""},
        {"ulimit -v", RLIMIT_AS, AddressSpaceNeededKb,
         " The game needs about 32 MB of address space: raise ulimit -v to 32768 or more."},
        {"ulimit -d", RLIMIT_DATA, DataNeededKb,
         " The game needs about 16 MB of data: raise ulimit -d to 16384 or more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("Tess.shd");
        const ChildOutcome outcome = runInChild([&c] {
            memterm::reset();
            memterm::pushKey('y');
            if (!takeMemoryReserve()) std::_Exit(3);
            actAtStep(ReplaceStep::Renamed, [&c] {
                onAllocationFailure();
                if (c.resource < 0) return;
                const rlimit limit{static_cast<rlim_t>(c.neededKb - 1) * 1024, RLIM_INFINITY};
                if (::setrlimit(c.resource, &limit) != 0) std::_Exit(4);
            });
            saveAndQuitCommand(player);
            std::_Exit(5);
        });
        EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << ": " << outcome.errors;
        EXPECT_EQ(outcome.exitCode, 1);
        std::string errors;
        for (const std::string& line : wrapWords(saved + c.advice)) errors += line + "\n";
        EXPECT_EQ(outcome.errors, errors);
        player.timesSaved = 3;
        EXPECT_TRUE(sameImage(image(), unpack(readFile("Tess.shd"))));
        player.timesSaved = 2;
        EXPECT_FALSE(exists("Tess.shd.tmp"));
    }
}

TEST_F(SaveCommand, AFailedSaveKeepsTheOldOneAndTheGameGoesOn) {
    const struct {
        const char* what;
        WriteFault fault;
        std::size_t afterBytes;
    } faults[] = {
        {"no byte written", WriteFault::AfterBytes, 0},
        {"cut inside", WriteFault::AfterBytes, 1000},
        {"the sync", WriteFault::Sync, 0},
        {"the close", WriteFault::Close, 0},
        {"the rename", WriteFault::Rename, 0},
    };
    const std::string earlierText = "an earlier save";
    const Bytes earlier(earlierText.begin(), earlierText.end());
    for (bool earlierSave : {true, false}) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(f.what) + (earlierSave ? ", over an earlier save" : ", first save"));
            std::remove("Tess.shd");
            if (earlierSave) scratch->write("Tess.shd", earlier);
            memterm::reset();
            memterm::pushKeys("yx ");
            injectWriteFault(f.fault, f.afterBytes);
            EXPECT_EQ(saveAndQuitCommand(player), 0);
            EXPECT_EQ(memterm::pendingKeys(), 0u);
            EXPECT_FALSE(memterm::printed("Saved!", 0, 19, 11));
            EXPECT_TRUE(memterm::printed("Saving failed, so the game goes on. Press space.", 0, 19, 4));
            EXPECT_TRUE(rowBlank(19));
            EXPECT_EQ(player.timesSaved, 2);
            EXPECT_EQ(exists("Tess.shd"), earlierSave);
            if (earlierSave) {
                EXPECT_EQ(readFile("Tess.shd"), earlier);
            }
            EXPECT_FALSE(exists("Tess.shd.tmp"));
        }
    }
    // The next save goes through.
    ASSERT_TRUE(writeSave());
    EXPECT_EQ(player.timesSaved, 3);
    EXPECT_TRUE(sameImage(image(), unpack(readFile("Tess.shd"))));
}

// What a save that failed for want of memory showed, and what it left.
void expectSaveFailedWithoutMemory(const Bytes& earlier) {
    EXPECT_TRUE(memterm::printed("Saving failed, so the game goes on. Press space.", 0, 19, Red));
    EXPECT_TRUE(memterm::printed("Can't write Tess.shd.tmp: Cannot allocate memory", 0, 20, Red));
    EXPECT_FALSE(memterm::printed("Saved!", 0, 19, LightCyan));
    EXPECT_TRUE(rowBlank(19));
    EXPECT_TRUE(rowBlank(20));
    EXPECT_EQ(player.timesSaved, 2);
    EXPECT_EQ(SaveTest::readFile("Tess.shd"), earlier);
    EXPECT_FALSE(exists("Tess.shd.tmp"));
}

// Packing a save takes memory, which a player's own limit on it may deny:
// the save fails as on a full disk, says why, and the game goes on.
TEST_F(SaveCommand, ASaveWithoutMemoryFailsAndTheGameGoesOn) {
    scratch->write("Tess.shd", std::string("an earlier save"));
    const Bytes earlier = readFile("Tess.shd");
    memterm::pushKeys("y ");
    actAtStep(ReplaceStep::Writing, [] { throw std::bad_alloc(); });
    EXPECT_EQ(saveAndQuitCommand(player), 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    expectSaveFailedWithoutMemory(earlier);
    // The next save goes through.
    ASSERT_TRUE(writeSave());
    EXPECT_TRUE(sameImage(image(), unpack(readFile("Tess.shd"))));
}

// The memory this process holds, in blocks chained through their first
// bytes, so that holding them takes no memory of its own.
struct HeldBlock {
    HeldBlock* next;
};

// Limits the address space to what the process has now, and takes every
// block of the size that its heap still holds, but one: room for the
// failure's texts and the screen, far less than the packing asks for at once.
HeldBlock* takeAllMemoryButALittle() {
    growStackBeforeLimit();
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    statm.close();
    const rlim_t size = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit limit{size, size};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
    HeldBlock* held = nullptr;
    while (void* block = std::malloc(16 << 10)) held = new (block) HeldBlock{held};
    HeldBlock* spare = held;
    held = held->next;
    std::free(spare);
    return held;
}

void giveMemoryBack(HeldBlock* held) {
    while (held != nullptr) {
        HeldBlock* next = held->next;
        std::free(held);
        held = next;
    }
}

// The same under a real limit on the address space.
TEST_F(SaveCommand, ASaveBeyondThePlayersAddressSpaceLimitFailsAndTheGameGoesOn) {
    if (SanitizerBuild) GTEST_SKIP() << "the sanitizers' memory does not keep to an address-space limit";
    scratch->write("Tess.shd", std::string("an earlier save"));
    const Bytes earlier = readFile("Tess.shd");
    const ChildOutcome outcome = runInChild([&earlier] {
        // The child's failures are reported on its standard error, which
        // comes back to this test.
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        memterm::reset();
        memterm::pushKeys("y ");
        HeldBlock* held = takeAllMemoryButALittle();
        const int answer = saveAndQuitCommand(player);
        giveMemoryBack(held);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        expectSaveFailedWithoutMemory(earlier);
        std::fflush(stdout);
        if (::testing::Test::HasFailure()) std::_Exit(4);
    });
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << ": " << outcome.errors;
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(readFile("Tess.shd"), earlier);
    EXPECT_FALSE(exists("Tess.shd.tmp"));
}

// Generated and played games, whose packed saves span many pieces.
class StreamedSave : public GameTest {
protected:
    static constexpr std::uint32_t Seed = 7;
    // A game made through the creation screens and played for keys random
    // keys by a hero who cannot die of them.
    static void playGame(std::size_t keys) {
        resetGameState();
        memterm::reset();
        const std::size_t toRead = startPlayedGame(Seed, creationKeys('1', "2", "Tess"), keys);
        player.maxHitPoints = player.hitPoints = 1000000;
        playQueuedKeys(toRead);
    }
};

// Piles of items on every floor: one larger than a piece once packed, and
// small stacks of many kinds along a row.
void fillEveryFloorWithItems() {
    for (int f = 0; f < FloorCount; ++f) {
        ItemData item;
        item.type = 3 + f;
        item.quantity = 1;
        dungeon[f].at(40, 9).items.assign(4000, item);
        for (std::size_t i = 0; i < dungeon[f].at(40, 9).items.size(); ++i) {
            dungeon[f].at(40, 9).items[i].durability = static_cast<std::int32_t>(i * 7919 % 1000);
        }
        for (int x = 0; x < MapWidth; ++x) {
            item.type = (x * 13 + f) % 200;
            item.quantity = 1 + x % 9;
            dungeon[f].at(x, 3).items.assign(static_cast<std::size_t>(1 + x % 4), item);
        }
    }
}

// Every cell of every floor seen and remembered as it stands.
void visitEveryFloor() {
    for (Floor& floor : dungeon) {
        for (Cell& cell : floor.cells) {
            cell.seen = 1;
            cell.remembered = 1;
            cell.memoryGlyph = cell.glyph;
            cell.memoryColour = cell.colour;
        }
    }
}

// The save written a piece at a time as it is packed holds the bytes of the
// whole image packed at once.
struct StreamedGame {
    const char* name;
    std::size_t keys;
    void (*change)();
    friend void PrintTo(const StreamedGame& game, std::ostream* out) { *out << game.name; }
};

class StreamedSaveOf : public StreamedSave, public ::testing::WithParamInterface<StreamedGame> {};

TEST_P(StreamedSaveOf, TheFileHoldsTheWholeImagePackedAtOnce) {
    playGame(GetParam().keys);
    if (GetParam().change) GetParam().change();
    ASSERT_TRUE(writeSave());
    // Random keys may have renamed the hero.
    const Bytes file = readFileBytes(saveFilePath(saveName));
    EXPECT_GT(file.size(), 4 * SavePieceSize);
    Bytes whole;
    const Bytes image = buildSaveImage();
    rleEncode(image.data(), image.size(), whole);
    EXPECT_TRUE(file == whole) << "a file of " << file.size() << " bytes, " << whole.size() << " packed whole";
    EXPECT_TRUE(file == buildPackedSaveImage());
    EXPECT_FALSE(exists(saveFilePath(saveName) + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Games, StreamedSaveOf,
                         ::testing::Values(StreamedGame{"New", 0, nullptr}, StreamedGame{"Long", 20000, nullptr},
                                           StreamedGame{"FullOfItems", 0, fillEveryFloorWithItems},
                                           StreamedGame{"EveryFloorVisited", 0, visitEveryFloor}),
                         [](const ::testing::TestParamInfo<StreamedGame>& info) { return info.param.name; });

// A full disk at any byte count of the streamed save, at the edges of its
// pieces and inside them: the old save stays whole, the temporary file goes
// and the game goes on; a device that takes every byte takes the save.
TEST_F(StreamedSave, AFullDiskAnywhereKeepsTheOldSaveAndTheGameGoesOn) {
    playGame(0);
    ASSERT_TRUE(writeSave());
    const Bytes old = readFileBytes("Tess.shd");
    const int timesSaved = player.timesSaved;
    ++player.timesSaved;
    const Bytes fresh = buildPackedSaveImage();
    --player.timesSaved;
    ASSERT_GT(fresh.size(), 3 * SavePieceSize);
    for (std::size_t room : {std::size_t{0}, std::size_t{1}, SavePieceSize - 1, SavePieceSize, SavePieceSize + 1,
                             2 * SavePieceSize + SavePieceSize / 2, 3 * SavePieceSize, fresh.size() - 1}) {
        SCOPED_TRACE("the device full after " + std::to_string(room) + " bytes");
        memterm::reset();
        memterm::pushKeys("y ");
        injectWriteFault(WriteFault::AfterBytes, room);
        EXPECT_EQ(saveAndQuitCommand(player), 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(memterm::printed("Saving failed, so the game goes on. Press space.", 0, 19, 4));
        EXPECT_FALSE(memterm::printed("Saved!", 0, 19, 11));
        EXPECT_EQ(player.timesSaved, timesSaved);
        EXPECT_TRUE(readFileBytes("Tess.shd") == old);
        EXPECT_FALSE(exists("Tess.shd.tmp"));
    }
    injectWriteFault(WriteFault::AfterBytes, fresh.size());
    ASSERT_TRUE(writeSave());
    EXPECT_TRUE(readFileBytes("Tess.shd") == fresh);
}

TEST_F(SaveCommand, ReplacingAFileLeavesOnlyTheNewOne) {
    scratch->write("f", std::string("old"));
    const Bytes bytes = {1, 2, 3};
    ASSERT_TRUE(replaceFile("f", bytes.data(), bytes.size()));
    EXPECT_EQ(readFile("f"), bytes);
    EXPECT_FALSE(exists("f.tmp"));
    // A folder that does not exist: nothing can be written.
    EXPECT_FALSE(replaceFile("no-such-folder/f", bytes.data(), bytes.size()));
}

TEST_F(SaveCommand, QuitAsksForACapitalY) {
    memterm::pushKeys("yxn");
    quitWithoutSavingCommand(player);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_TRUE(memterm::printed("Do you really want to quit without saving? (Y/n)", 0, 20, 11));
    EXPECT_TRUE(rowBlank(20));
    // N and Escape say no; a lower-case y is no yes.
    for (int no : {int{'N'}, keys::Escape}) {
        SCOPED_TRACE(no);
        memterm::pushKey('y');
        memterm::pushKey(no);
        quitWithoutSavingCommand(player);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(rowBlank(20));
    }
}

TEST_F(SaveCommand, QuittingRemovesOnlyANamedPlayersSave) {
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named player" : "title-menu game");
        programArgs = named ? std::vector<const char*>{"-name", "Tessalonika"} : std::vector<const char*>{"Noargs"};
        saveName = "Tessalon";  // differs from Player::name: the save goes by saveName
        scratch->write("Tessalon.shd", std::string("a save"));
        scratch->write("Tess.shd", std::string("another save"));
        EXPECT_EXIT(
            {
                memterm::pushKey('Y');
                quitWithoutSavingCommand(player);
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(exists("Tessalon.shd"), !named);
        EXPECT_TRUE(exists("Tess.shd"));
    }
}

}  // namespace

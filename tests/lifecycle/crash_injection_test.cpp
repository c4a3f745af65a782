// A crash in the middle of writing the save or the scores file, made with
// SIGKILL at the byte counts and steps of the replacing writer: the file is
// always either the old one or the whole new one, and it loads.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "tests/lifecycle/played_game.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/kill_points.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/sanitizer_build.h"

namespace crash_injection_tests {

using Bytes = std::vector<std::uint8_t>;

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Where a kill stops the writer: a running byte count, or a named step.
struct KillPoint {
    std::string name;
    bool atStep = false;
    std::size_t byte = 0;
    ReplaceStep step = ReplaceStep::Written;

    void arm() const {
        if (atStep) {
            killAtStep(step);
        } else {
            killAtByte(byte);
        }
    }
    // Whether the new file is in place when the process dies here.
    bool afterRename() const { return atStep && step == ReplaceStep::Renamed; }
    // What the temporary file holds: the bytes before the count, or all of
    // them once the writing is over and the file not yet renamed.
    Bytes temporaryOf(const Bytes& whole) const {
        if (atStep) return whole;
        return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(byte, whole.size())));
    }
};

std::vector<KillPoint> namedSteps() {
    return {{"after the last write", true, 0, ReplaceStep::Written},
            {"after the flush", true, 0, ReplaceStep::Synced},
            {"after the close", true, 0, ReplaceStep::Closed},
            {"after the rename", true, 0, ReplaceStep::Renamed}};
}

KillPoint atByte(std::size_t byte) { return {"at byte " + std::to_string(byte), false, byte, ReplaceStep::Written}; }

// Kills the writing that write() starts at the point, in a child process.
void killWhileWriting(const KillPoint& point, void (*write)()) {
    EXPECT_EXIT(
        {
            point.arm();
            write();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
}

void writeTheSave() { writeSave(); }
void writeTheScores() { saveHallOfFame(); }

class CrashInjectionDeathTest : public GameTest {};

// A kill point of the save, named before the file's size is known: a byte
// count from the start or from the end of the file, a 64th part of it, or
// one of the named steps.
struct SaveKillSpot {
    enum Kind { FromStart, FromEnd, Part, Step };
    Kind kind;
    std::size_t value;  // the bytes, the bytes before the end, the part, the step's place in namedSteps()
    std::string name;

    KillPoint in(std::size_t fileSize) const {
        switch (kind) {
            case FromStart: return atByte(value);
            case FromEnd: return atByte(fileSize - value);
            case Part: return atByte(fileSize * value / 64);
            case Step: break;
        }
        return namedSteps()[value];
    }
    bool operator==(const SaveKillSpot& other) const { return name == other.name; }
    friend void PrintTo(const SaveKillSpot& spot, std::ostream* out) { *out << spot.name; }
};

std::vector<SaveKillSpot> saveKillSpots() {
    std::vector<SaveKillSpot> spots = {{SaveKillSpot::FromStart, 0, "Byte0"},
                                       {SaveKillSpot::FromStart, 1, "Byte1"},
                                       {SaveKillSpot::FromEnd, 1, "LastByte"},
                                       {SaveKillSpot::FromEnd, 0, "End"},
                                       // The save is written a piece at a time: the edges of its pieces.
                                       {SaveKillSpot::FromStart, SavePieceSize - 1, "BeforeTheFirstPiecesEnd"},
                                       {SaveKillSpot::FromStart, SavePieceSize, "AtTheFirstPiecesEnd"},
                                       {SaveKillSpot::FromStart, SavePieceSize + 1, "AfterTheFirstPiecesEnd"},
                                       {SaveKillSpot::FromStart, 4 * SavePieceSize, "AtTheFourthPiecesEnd"}};
    // Each 64th part of the file; every fourth of them under the sanitizer.
    for (std::size_t part = 1; part < 64; part += SanitizerBuild ? 4 : 1)
        spots.push_back({SaveKillSpot::Part, part, "Part" + std::to_string(part) + "Of64"});
    const char* const stepNames[] = {"AfterTheLastWrite", "AfterTheFlush", "AfterTheClose", "AfterTheRename"};
    for (std::size_t step = 0; step < namedSteps().size(); ++step)
        spots.push_back({SaveKillSpot::Step, step, stepNames[step]});
    return spots;
}

// Whether the spot is the first of the list to leave its file (the old one,
// or the new one after the rename): that kill also loads what it left, once
// for each of the two files, since every other kill leaves one of them byte
// for byte.
bool firstToLeaveItsFile(const SaveKillSpot& spot, std::size_t fileSize) {
    const bool renamed = spot.in(fileSize).afterRename();
    for (const SaveKillSpot& earlier : saveKillSpots()) {
        if (earlier.in(fileSize).afterRename() == renamed) return earlier == spot;
    }
    return false;
}

// Each kill point is a test of its own, so that the points spread over the
// cores; each plays the same game up to its second save.
class SaveCrashInjectionDeathTest : public GameTest, public ::testing::WithParamInterface<SaveKillSpot> {};

TEST_P(SaveCrashInjectionDeathTest, AKilledSaveLeavesTheOldOrTheNewSaveAndLoads) {
    constexpr std::uint32_t Seed = 11;
    const std::size_t keys = startPlayedGame(Seed, creationKeys(RangerWithBow[0], RangerWithBow + 1, "Tess"), 300);
    ASSERT_EQ(saveName, "Tess");
    ASSERT_TRUE(writeSave());
    const Bytes old = readFileBytes("Tess.shd");
    // Nothing in the random keys may end the game before its second save.
    player.maxHitPoints = player.hitPoints = 1000000;
    playQueuedKeys(keys);

    ++player.timesSaved;
    const Bytes image = buildSaveImage();
    --player.timesSaved;
    Bytes fresh;
    rleEncode(image.data(), image.size(), fresh);
    ASSERT_TRUE(fresh != old);

    const KillPoint point = GetParam().in(fresh.size());
    SCOPED_TRACE(point.name);
    writeFileBytes("Tess.shd", old);
    std::filesystem::remove("Tess.shd.tmp");
    killWhileWriting(point, writeTheSave);

    const Bytes after = readFileBytes("Tess.shd");
    EXPECT_TRUE(after == (point.afterRename() ? fresh : old)) << "a save of " << after.size() << " bytes";
    EXPECT_EQ(exists("Tess.shd.tmp"), !point.afterRename());
    if (!point.afterRename()) {
        EXPECT_TRUE(readFileBytes("Tess.shd.tmp") == point.temporaryOf(fresh));
    }

    // The file loads in a fresh state.
    if (firstToLeaveItsFile(GetParam(), fresh.size())) {
        const int timesSaved = point.afterRename() ? player.timesSaved + 1 : 1;
        const ChildOutcome load = runInChild([timesSaved] {
            resetGameState();
            dataVersion = 105;
            memterm::reset();
            if (!loadGame("Tess")) std::_Exit(2);
            if (player.timesSaved != timesSaved) std::_Exit(3);
        });
        EXPECT_TRUE(load.exited && load.exitCode == 0)
            << "the load ended with status " << load.exitCode << ", signal " << load.signal << "\n"
            << load.errors;
    }

    // The next save is not troubled by what the kill left behind.
    ASSERT_TRUE(writeSave());
    EXPECT_FALSE(exists("Tess.shd.tmp"));
    EXPECT_TRUE(readFileBytes("Tess.shd") == fresh);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SaveCrashInjectionDeathTest, ::testing::ValuesIn(saveKillSpots()),
                         [](const ::testing::TestParamInfo<SaveKillSpot>& info) { return info.param.name; });

ScoreEntry scoreRow(int score, const char* name) {
    ScoreEntry row;
    row.score = score;
    row.level = score / 10 + 1;
    row.floorNumber = score % 35 + 1;
    std::snprintf(row.race, sizeof row.race, "elven");
    std::snprintf(row.training, sizeof row.training, "ranger");
    std::snprintf(row.deathText, sizeof row.deathText, "Killed by a rat of %d", score);
    std::snprintf(row.name, sizeof row.name, "%s", name);
    row.used = 1;
    return row;
}

bool sameTable(const ScoreEntry* a, const ScoreEntry* b) {
    return encodeHallOfFame(a) == encodeHallOfFame(b);
}

TEST_F(CrashInjectionDeathTest, AKilledScoresFileLeavesTheOldOrTheNewTable) {
    ScoreEntry oldTable[HallOfFameSize];
    for (int row = 0; row < 5; ++row) oldTable[row] = scoreRow(900 - 100 * row, "Old");
    std::copy(std::begin(oldTable), std::end(oldTable), hallOfFame);
    saveHallOfFame();
    const Bytes old = readFileBytes(ScoresFileName);
    ASSERT_EQ(old.size(), ScoresFileBytes);

    ScoreEntry newTable[HallOfFameSize];
    std::copy(std::begin(oldTable), std::end(oldTable), newTable);
    ASSERT_EQ(insertScoreEntry(newTable, scoreRow(850, "New")), 1);
    const Bytes fresh = encodeHallOfFame(newTable);

    std::vector<KillPoint> points;
    for (int row = 0; row <= HallOfFameSize; ++row) points.push_back(atByte(ScoreEntryBytes * row));
    for (const KillPoint& step : namedSteps()) points.push_back(step);
    const std::string temporary = std::string(ScoresFileName) + ".tmp";
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        writeFileBytes(ScoresFileName, old);
        std::filesystem::remove(temporary);
        std::copy(std::begin(newTable), std::end(newTable), hallOfFame);
        killWhileWriting(point, writeTheScores);

        const Bytes after = readFileBytes(ScoresFileName);
        EXPECT_TRUE(after == (point.afterRename() ? fresh : old)) << "a file of " << after.size() << " bytes";
        EXPECT_EQ(exists(temporary), !point.afterRename());
        if (!point.afterRename()) {
            EXPECT_TRUE(readFileBytes(temporary) == point.temporaryOf(fresh));
        }
        ScoreEntry table[HallOfFameSize];
        ASSERT_TRUE(loadHallOfFame(table));
        EXPECT_TRUE(sameTable(table, point.afterRename() ? newTable : oldTable));

        saveHallOfFame();
        EXPECT_FALSE(exists(temporary));
        EXPECT_TRUE(readFileBytes(ScoresFileName) == fresh);
    }
}

}  // namespace crash_injection_tests

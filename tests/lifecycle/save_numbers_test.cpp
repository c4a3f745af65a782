// The numbers of a real save changed one field at a time. At the edges of
// the field's width (INT_MAX, INT_MIN and -1 for a four-byte field, their
// equivalents for the others) the load refuses the save with the damaged
// verdict of its section, or the game loads and plays on under random keys
// without a crash and, in the sanitizer build, without a report. At the
// edges of the range the load allows, the game loads (and, in the sanitizer
// build, plays on without a report); one step beyond, the load refuses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_image.h"
#include "lifecycle/save_ranges.h"
#include "tests/lifecycle/played_game.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/soak_keys.h"

namespace save_numbers_tests {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Seed = 4;
// The keys played after a changed save has loaded.
constexpr std::size_t KeysAfterLoad = 50;
// The game's own status when it ends (a death, say).
constexpr int GameEndedStatus = 1;
// A child's status, and what it says, when the load screen did not load
// the save.
constexpr int NotLoadedStatus = 4;
constexpr const char* NotLoadedText = "the load screen did not load the save\n";

// Fields of the layout that hold text or nothing.
bool isNumeric(const ImageField& field) {
    const std::string name = field.name;
    return name != "name" && name != "filler";
}

// The values a field is set to: the largest and the smallest number of its
// width and all bits set (-1), and for the eight-byte fields the edges of a
// four-byte number too. A flag array has every byte set at once.
std::vector<std::int64_t> edgeValues(std::size_t width) {
    switch (width) {
        case 2: return {0x7fff, 0x8000, 0xffff};
        case 4: return {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), -1};
        case 8:
            return {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(), -1,
                    std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
        default: return {0x7f, 0x80, 0xff};
    }
}

// Whether a signed field of the width can hold the value.
bool fits(std::int64_t value, std::size_t width) {
    if (width >= 8) return true;
    const std::int64_t largest = (std::int64_t{1} << (8 * width - 1)) - 1;
    return value >= -largest - 1 && value <= largest;
}

void setValue(Bytes& image, std::size_t at, std::size_t width, std::int64_t value) {
    if (width > 8) {
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), width, static_cast<std::uint8_t>(value));
        return;
    }
    for (std::size_t i = 0; i < width; ++i) {
        image.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
}

Bytes pack(const Bytes& image) {
    Bytes packed;
    rleEncode(image.data(), image.size(), packed);
    return packed;
}

bool sanitizerReported(const std::string& errors) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                             "WARNING: AddressSanitizer"}) {
        if (errors.find(mark) != std::string::npos) return true;
    }
    return false;
}

// A changed save to load and play on, and how a failure names it.
struct PlayCase {
    Bytes packed;
    std::uint32_t seed;
    std::string what;
};

// Thrown when the keys of a case are used up, back to the loop of cases.
struct KeysUsedUp {};

// One case, in a state with nothing in it: the save loaded through the
// title menu's load screen, as a player loads it, then the keys. Returns
// when the keys are used up; a game that ends ends the child, and so does a
// save the load screen refused (a state left over from the case before
// could make it refuse, and the keys would then play on the title menu).
void loadAndPlay(const PlayCase& c) {
    writeFileBytes("Tess.shd", c.packed);
    memterm::reset();
    programArgs.push_back("Noargs");
    loadKeyBindings();
    memterm::pushKeys("2Tess\n");
    for (int key : randomKeys(c.seed, KeysAfterLoad)) memterm::pushKey(key);
    memterm::enterSoakMode(+[] { throw KeysUsedUp{}; });
    rng.seed(c.seed);
    try {
        initGame();
        for (;;) runTick();
    } catch (const KeysUsedUp&) {
    }
    // Only a load names the game.
    if (saveName != "Tess") {
        std::fputs(NotLoadedText, stderr);
        std::_Exit(NotLoadedStatus);
    }
}

// What a child that plays cases in turn writes to standard error before
// each case (and its index) and after the last.
constexpr const char* CaseMark = "\n@@ case ";
constexpr const char* AllPlayedMark = "\n@@ all played\n";

// The child's work: the cases from the first on, one after the other, each
// from a state with nothing in it. A child for each case took most of the
// time of these tests in the sanitizer build, in the fork and in copying
// the pages each child writes.
[[noreturn]] void playInTurn(const std::vector<PlayCase>& cases, std::size_t first) {
    // The start-up's dots on standard output are nothing to see here.
    if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(98);
    // A game that ends the program ends it through exit.
    std::atexit(+[] {
        if (saveName != "Tess") std::fputs(NotLoadedText, stderr);
    });
    for (std::size_t index = first; index < cases.size(); ++index) {
        std::fprintf(stderr, "%s%zu\n", CaseMark, index);
        std::fflush(stderr);
        loadAndPlay(cases[index]);
        resetGameState();
    }
    std::fputs(AllPlayedMark, stderr);
    std::fflush(stderr);
    std::_Exit(0);
}

// What a child wrote while it played each case it started, by the case's
// index, and whether it played the last to its end.
struct PlayedCases {
    std::vector<std::pair<std::size_t, std::string>> errors;
    bool allPlayed = false;
};

PlayedCases splitByCase(const std::string& errors) {
    PlayedCases played;
    std::string text = errors;
    const std::size_t end = text.find(AllPlayedMark);
    if (end != std::string::npos) {
        played.allPlayed = true;
        text.erase(end);
    }
    std::size_t at = text.find(CaseMark);
    while (at != std::string::npos) {
        const std::size_t number = at + std::strlen(CaseMark);
        const std::size_t lineEnd = text.find('\n', number);
        const std::size_t next = text.find(CaseMark, lineEnd);
        const std::size_t index = std::strtoul(text.c_str() + number, nullptr, 10);
        const std::size_t from = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        const std::size_t length = next == std::string::npos ? std::string::npos : next - from;
        played.errors.push_back({index, text.substr(from, length)});
        at = next;
    }
    return played;
}

// A record of the image: which one, where it starts and its layout.
struct Record {
    std::string what;  // "the player", "the nearest monster"
    std::size_t start = 0;
    const ImageRecord* layout = nullptr;
};

struct Bounds {
    std::string field;
    std::int64_t low;
    std::int64_t high;
};

template <typename Type>
std::vector<Bounds> boundsOf(const std::vector<NumberRange<Type>>& ranges) {
    std::vector<Bounds> bounds;
    for (const NumberRange<Type>& range : ranges) bounds.push_back({range.field, range.bottom(), range.top()});
    return bounds;
}

// The lowest and the highest value the load takes in each field of a
// cell's and of a sage's record that it holds to a range, written out here
// rather than read from the load's own table, which a wrong end would move
// together with the test.
const std::vector<Bounds> cellRecordRanges = {
    // The gold lying on the cell: none, or some.
    {"coins", 0, 1'000'000'000},
    // A campfire's fuel, a pool's depth, a pedestal's scroll.
    {"featureState", -1'000'000'000, 1'000'000'000},
};
const std::vector<Bounds> sageRecordRanges = {
    // What a service costs, growing by a sixth with each: below 0 a
    // service would pay the player.
    {"price", 0, 1'000'000'000},
};

// A range the load holds a field of the record to and the written-out
// ends lack is untested.
template <typename Type>
void expectEveryRangeWrittenOut(const char* record, const std::vector<NumberRange<Type>>& ranges,
                                const std::vector<Bounds>& written) {
    for (const NumberRange<Type>& range : ranges) {
        const bool listed = std::any_of(written.begin(), written.end(),
                                        [&range](const Bounds& ends) { return ends.field == range.field; });
        EXPECT_TRUE(listed) << record << "'s " << range.field << " has a range but no ends here";
    }
}

class SaveNumbers : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startPlayedGame(Seed, creationKeys('1', "2", "Tess"), 0);
        image = buildSaveImage();
        monsterBlock = recordStarts(image, monsterCountRecord()).at(0);
        findRecords();
        scratch = image;
        // The children start from a state with nothing in it, as the
        // program does.
        resetGameState();
    }

    // The changes the test gathered are played before the state is reset.
    void TearDown() override {
        playOn();
        GameTest::TearDown();
    }

    // The image with one field set to the value, until the next change: a
    // copy kept for the purpose, whose field last changed is set back first
    // (a copy of the image for each value took a tenth of these tests' time
    // in the sanitizer build). Whether the value is the field's own.
    const Bytes& changed(std::size_t at, std::size_t width, std::int64_t value) {
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(changedAt), changedWidth,
                    scratch.begin() + static_cast<std::ptrdiff_t>(changedAt));
        setValue(scratch, at, width, value);
        changedAt = at;
        changedWidth = width;
        return scratch;
    }
    bool unchanged() const {
        const auto from = static_cast<std::ptrdiff_t>(changedAt);
        return std::equal(scratch.begin() + from, scratch.begin() + from + static_cast<std::ptrdiff_t>(changedWidth),
                          image.begin() + from);
    }
    std::string describe(const Record& record, const std::string& field, std::size_t at, std::int64_t value) const {
        return record.what + "'s " + field + " (" + describePlace(image, at) + ") set to " + std::to_string(value);
    }

    // The verdict of a parse into a copy of the game kept from the last: a
    // fresh one, a whole dungeon made and cleared for each value, took most
    // of the parent's time in the sanitizer build. The parse writes each
    // cell it reads whole and stops at the first it refuses, and the rest of
    // the copy starts afresh, so the verdict is a fresh copy's.
    ImageVerdict parse(const Bytes& bytes) {
        static_cast<SavedGameButFloors&>(parsed) = SavedGameButFloors{};
        return parseSaveImage(bytes.data(), bytes.size(), parsed);
    }
    ImageVerdict damagedVerdict(std::size_t at) const {
        return at >= monsterBlock ? ImageVerdict::MonstersDamaged : ImageVerdict::Damaged;
    }

    // The changed image, to be loaded as a player would and played on by
    // playOn.
    void expectPlaysOn(const Bytes& bytes, const std::string& what) {
        toPlay.push_back({pack(bytes), ++keySeed, what});
    }

    // Plays the cases expectPlaysOn gathered, in as few children as the
    // games that end the program leave: each case must use its keys up or
    // end the game, without a sanitizer's report.
    void playOn() {
        const std::vector<PlayCase> cases = std::move(toPlay);
        toPlay.clear();
        for (std::size_t first = 0; first < cases.size();) {
            const ChildOutcome outcome = runInChild([&cases, first] { playInTurn(cases, first); });
            const PlayedCases played = splitByCase(outcome.errors);
            if (played.errors.empty() || played.errors.front().first != first) {
                ADD_FAILURE() << cases[first].what << ": the child played no case, status " << outcome.exitCode
                              << ", signal " << outcome.signal << "\n"
                              << outcome.errors;
                ++first;
                continue;
            }
            for (const auto& [index, errors] : played.errors) {
                EXPECT_FALSE(sanitizerReported(errors)) << cases[index].what << ": loaded, then\n" << errors;
                EXPECT_EQ(errors.find(NotLoadedText), std::string::npos) << cases[index].what << "\n" << errors;
            }
            const auto& [last, lastErrors] = played.errors.back();
            if (played.allPlayed && outcome.exited && outcome.exitCode == 0) break;
            // The last case started ended the child: the game ended, or
            // the case failed (a load refused is told above).
            if (lastErrors.find(NotLoadedText) == std::string::npos) {
                EXPECT_TRUE(outcome.exited && (outcome.exitCode == 0 || outcome.exitCode == GameEndedStatus))
                    << cases[last].what << ": loaded, then status " << outcome.exitCode << ", signal "
                    << outcome.signal << "\n"
                    << lastErrors;
            }
            first = last + 1;
        }
    }

    // Each numeric field of each record at each edge of its width.
    void checkWidthEdges(const std::vector<Record>& records) {
        ASSERT_FALSE(records.empty());
        for (const Record& record : records) {
            std::size_t at = record.start;
            for (const ImageField& field : *record.layout) {
                const std::size_t fieldStart = at;
                at += field.width;
                if (!isNumeric(field)) continue;
                for (std::int64_t value : edgeValues(field.width)) {
                    const Bytes& bytes = changed(fieldStart, field.width, value);
                    if (unchanged()) continue;
                    const std::string what = describe(record, field.name, fieldStart, value);
                    const ImageVerdict verdict = parse(bytes);
                    if (verdict == ImageVerdict::Loaded) {
                        expectPlaysOn(bytes, what);
                    } else {
                        EXPECT_EQ(verdict, damagedVerdict(fieldStart)) << what;
                    }
                }
            }
        }
    }

    // Each ranged field of the record at the ends of its range, and a step
    // beyond each. Play at the ends can only show an overflow through the
    // sanitizer's report, so only the sanitizer build plays them.
    void checkRangeEdges(const Record& record, const std::vector<Bounds>& bounds) {
        ASSERT_FALSE(bounds.empty());
        for (const Bounds& range : bounds) {
            const std::size_t at = record.start + fieldOffset(*record.layout, range.field);
            std::size_t width = 0;
            for (const ImageField& field : *record.layout) {
                if (range.field == field.name) width = field.width;
            }
            for (std::int64_t value : {range.low, range.high}) {
                ASSERT_TRUE(fits(value, width)) << range.field << " cannot hold " << value;
                const Bytes& bytes = changed(at, width, value);
                const std::string what = describe(record, range.field, at, value);
                ASSERT_EQ(parse(bytes), ImageVerdict::Loaded) << what;
                if (SanitizerBuild && !unchanged()) expectPlaysOn(bytes, what);
            }
            for (std::int64_t value : {range.low - 1, range.high + 1}) {
                if (!fits(value, width)) continue;
                EXPECT_EQ(parse(changed(at, width, value)), damagedVerdict(at)) << describe(record, range.field, at, value);
            }
        }
    }

    Record first(const char* what, const ImageRecord& layout) const {
        return {what, recordStarts(image, layout).at(0), &layout};
    }
    Record cellAt(const char* what, int x, int y) const {
        const auto index = static_cast<std::size_t>(player.floorIndex * MapWidth * MapHeight + x * MapHeight + y);
        return {what, recordStarts(image, cellRecord()).at(index), &cellRecord()};
    }

    // The records the tests change, found in the running game.
    void findRecords() {
        const std::size_t pack = recordStarts(image, playerRecord()).at(0) + recordSize(playerRecord());
        ASSERT_GE(player.mainWeapon, 0);
        mainWeapon = {"the main weapon", pack + ItemDataImageSize * static_cast<std::size_t>(player.mainWeapon),
                      &itemRecord()};
        playersCell = cellAt("the player's cell", player.x, player.y);
        playersFloor = {"the player's floor",
                        recordStarts(image, floorWordsRecord()).at(static_cast<std::size_t>(player.floorIndex)),
                        &floorWordsRecord()};
        // The first item of the cell nearest the player that holds items.
        Record cellWithItems;
        int best = MapWidth;
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                const int distance = std::max(std::abs(x - player.x), std::abs(y - player.y));
                if (dungeon[player.floorIndex].at(x, y).items.empty() || distance >= best) continue;
                best = distance;
                cellWithItems = cellAt("the nearest cell with items", x, y);
            }
        }
        ASSERT_LT(best, MapWidth) << "no item lies on the player's floor";
        itemOnTheFloor = {"the nearest item", cellWithItems.start + CellImageSize, &itemRecord()};
        const std::vector<std::size_t> starts = recordStarts(image, monsterRecord());
        best = MapWidth;
        std::size_t index = 0;
        for (const Monster* m = monsterList; m; m = m->next, ++index) {
            const int distance = std::max(std::abs(m->x - player.x), std::abs(m->y - player.y));
            if (m->floor != player.floorIndex || distance >= best) continue;
            best = distance;
            monster = {"the nearest monster", starts.at(index), &monsterRecord()};
        }
        ASSERT_LT(best, MapWidth) << "no monster on the player's floor";
        ASSERT_FALSE(sages.empty());
    }

    Bytes image;
    Bytes scratch;
    std::size_t changedAt = 0;
    std::size_t changedWidth = 0;
    SavedGame parsed;
    std::vector<PlayCase> toPlay;
    std::size_t monsterBlock = 0;
    Record mainWeapon;
    Record playersCell;
    Record playersFloor;
    Record itemOnTheFloor;
    Record monster;
    std::uint32_t keySeed = 0;
};

TEST_F(SaveNumbers, TheTablesAtTheEdgesOfTheirWidths) {
    checkWidthEdges({first("the first sage", sageRecord()), first("the first potion appearance", appearanceRecord()),
                     {"the first wand appearance", recordStarts(image, appearanceRecord()).at(PotionAppearanceCount),
                      &appearanceRecord()},
                     first("the first ring and amulet appearance", accessoryAppearanceRecord()),
                     first("the sage count", sageCountRecord()), first("the learned skills", learnedSkillsRecord())});
}

TEST_F(SaveNumbers, ThePlayerAndHisWeaponAtTheEdgesOfTheirWidths) {
    checkWidthEdges({first("the player", playerRecord()), mainWeapon});
}

TEST_F(SaveNumbers, ThePlayersFloorAtTheEdgesOfItsWidths) {
    checkWidthEdges({playersCell, itemOnTheFloor, playersFloor});
}

TEST_F(SaveNumbers, TheNearestMonsterAtTheEdgesOfItsWidths) {
    checkWidthEdges({monster, first("the monster count", monsterCountRecord())});
}

TEST_F(SaveNumbers, ThePlayersRangesHoldTheirEnds) {
    checkRangeEdges(first("the player", playerRecord()), boundsOf(playerNumberRanges()));
    checkRangeEdges(mainWeapon, boundsOf(itemNumberRanges()));
}

TEST_F(SaveNumbers, TheFloorsAndSagesRangesHoldTheirEnds) {
    expectEveryRangeWrittenOut("a cell", cellNumberRanges(), cellRecordRanges);
    expectEveryRangeWrittenOut("a sage", sageNumberRanges(), sageRecordRanges);
    checkRangeEdges(playersCell, cellRecordRanges);
    checkRangeEdges(itemOnTheFloor, boundsOf(itemNumberRanges()));
    checkRangeEdges(first("the first sage", sageRecord()), sageRecordRanges);
}

TEST_F(SaveNumbers, TheMonstersRangesHoldTheirEnds) { checkRangeEdges(monster, boundsOf(monsterNumberRanges())); }

}  // namespace save_numbers_tests

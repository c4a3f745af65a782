// A generated game's save cut short or with one byte changed: a cut save is
// refused as damaged with nothing changed and the file kept; a changed index
// or count is refused or loads cleanly, and never reads out of bounds. A
// game loads only before it starts, so the running game of these tests has
// its dungeon blank, and a refused load leaves it so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "monsters/monster_save.h"
#include "tests/lifecycle/played_game.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/support/dungeon_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

namespace damaged_save_tests {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Seed = 4;
// A prime step, so that the cuts fall at every kind of place.
constexpr std::size_t CutStep = 9973;

Bytes pack(const Bytes& image) {
    Bytes packed;
    rleEncode(image.data(), image.size(), packed);
    return packed;
}

bool refused(ImageVerdict verdict) {
    return verdict == ImageVerdict::Damaged || verdict == ImageVerdict::MonstersDamaged;
}

class DamagedSave : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startPlayedGame(Seed, creationKeys('1', "2", "Tess"), 0);
        // Walls the game drew would come back undrawn from a load.
        for (Floor& floor : dungeon) floor.clearWallDrawnFlags();
        image = buildSaveImage();
        blankTheDungeon();
        running = buildSaveImage();
        hash = dungeonHash();
    }
    static void blankTheDungeon() {
        for (Floor& floor : dungeon) floor = Floor{};
    }
    // The running game as it was before a load that was let through.
    void putBack() const {
        SavedGame game;
        ASSERT_EQ(parseSaveImage(image.data(), image.size(), game), ImageVerdict::Loaded);
        commitSavedGame(game);
        blankTheDungeon();
    }
    // Parses the bytes as the load does, after packing and unpacking them.
    static ImageVerdict parsePacked(const Bytes& packed) {
        Bytes unpacked;
        if (!rleDecode(packed.data(), packed.size(), unpacked, MaxUnpackedSaveSize)) return ImageVerdict::Damaged;
        SavedGame game;
        return parseSaveImage(unpacked.data(), unpacked.size(), game);
    }
    // The running game is the one the image was taken from, its dungeon
    // blank.
    void expectUnchanged() const {
        EXPECT_TRUE(buildSaveImage() == running);
        EXPECT_EQ(dungeonHash(), hash);
    }

    Bytes image;
    Bytes running;
    std::uint64_t hash = 0;
};

TEST_F(DamagedSave, EveryCutIsRefusedAndChangesNothing) {
    std::set<std::size_t> cuts;
    for (std::size_t cut = CutStep; cut < image.size(); cut += CutStep) cuts.insert(cut);
    const std::vector<ImageSection> sections = imageSections(image);
    for (const ImageSection& section : sections) {
        for (std::size_t cut : {section.start - 1, section.start, section.start + 1}) {
            if (section.start > 0 && cut < image.size()) cuts.insert(cut);
        }
    }
    cuts.insert(0);
    ASSERT_GT(sections.size(), 40u);
    for (std::size_t cut : cuts) {
        SavedGame game;
        const ImageVerdict verdict = parseSaveImage(image.data(), cut, game);
        if (!refused(verdict)) ADD_FAILURE() << "the image cut at " << describePlace(image, cut) << " was not refused";
    }
    // The packed file cut short unpacks to the start of the image.
    const Bytes packed = pack(image);
    for (std::size_t cut = CutStep; cut < packed.size(); cut += CutStep) {
        SCOPED_TRACE("the packed file cut at byte " + std::to_string(cut));
        EXPECT_TRUE(refused(parsePacked(Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut)))));
    }
    expectUnchanged();
}

// The real load of a cut save from the title menu: the damage screen, the way
// back to the menu with the running game as it was, and the file as it was,
// at the start of each kind of section.
TEST_F(DamagedSave, ACutSaveIsRefusedOnTheLoadScreenAndKept) {
    std::vector<std::pair<std::string, std::size_t>> cuts;
    for (const ImageSection& section : imageSections(image)) {
        const bool firstOfItsKind =
            std::none_of(cuts.begin(), cuts.end(), [&](const auto& cut) {
                return cut.first.substr(0, cut.first.find(' ')) == section.name.substr(0, section.name.find(' '));
            });
        if (firstOfItsKind && section.name != "version" && section.name != "end") cuts.emplace_back(section.name, section.start);
    }
    for (const auto& [name, cut] : cuts) {
        SCOPED_TRACE("cut at the start of " + name);
        const Bytes packed = pack(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut)));
        scratch->write("Tess.shd", packed);
        const bool inMonsters = name.rfind("monster", 0) == 0;
        memterm::reset();
        memterm::pushKey('k');
        EXPECT_FALSE(loadGame("Tess"));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(memterm::printed(inMonsters ? MonsterBlockDamagedText : "The saved game's data is damaged!",
                                     inMonsters ? 19 : 23, 5, 4));
        EXPECT_TRUE(memterm::printed("Press a key to return to the main menu", 19, 6, 4));
        expectUnchanged();
        EXPECT_TRUE(readFileBytes("Tess.shd") == packed);
    }
}

// Damage that only a read of the whole save finds: in a floor in the middle
// or at the end, in the monster block after the last floor, or the file cut
// in the middle. The floors read before the damage was met are blanked
// again.
TEST_F(DamagedSave, DamageInTheMiddleOrLaterIsRefusedWithTheDungeonLeftBlank) {
    const std::vector<std::size_t> cells = recordStarts(image, cellRecord());
    const std::vector<std::size_t> floorWords = recordStarts(image, floorWordsRecord());
    const std::size_t cellsPerFloor = static_cast<std::size_t>(MapWidth * MapHeight);
    const std::size_t middleCell = cells.at(17 * cellsPerFloor + 600);
    const std::size_t monsters = recordStarts(image, monsterRecord()).at(0);
    struct Damage {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        std::size_t cut;  // the image's length, or where it is cut
    };
    const Damage damages[] = {
        {"a trap kind of no trap in floor 17", middleCell + fieldOffset(cellRecord(), "trapKind") + 3, 0x40,
         image.size()},
        {"a weather of no kind after floor 17", floorWords.at(17) + fieldOffset(floorWordsRecord(), "weather"), 0x7f,
         image.size()},
        {"a layout of no builder on the last floor", floorWords.at(FloorCount - 1) + 8, 0x7f, image.size()},
        {"a monster off the dungeon", monsters + fieldOffset(monsterRecord(), "floor"), 0x7f, image.size()},
        {"the file cut in floor 17", middleCell, image[middleCell], middleCell},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        Bytes changed(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(damage.cut));
        if (damage.offset < changed.size()) changed[damage.offset] = damage.value;
        const Bytes packed = pack(changed);
        EXPECT_TRUE(refused(loadPackedSaveImage(packed.data(), packed.size(), MaxUnpackedSaveSize)));
        expectUnchanged();
    }
}

// The save read from its file a stretch at a time, cut or with a byte
// changed at each edge of a stretch and inside one, comes to the verdict of
// the same bytes unpacked whole in memory; a refusal leaves the running game
// and the file as they were.
TEST_F(DamagedSave, AFileCutOrChangedInAnyStretchIsJudgedAsInMemory) {
    const Bytes packed = pack(image);
    constexpr std::size_t Stretch = RunLengthReader::FileStretchSize;
    ASSERT_GT(packed.size(), 4 * Stretch);
    std::vector<std::size_t> places;
    for (std::size_t edge = 0; edge < packed.size(); edge += Stretch) {
        for (std::size_t place : {edge - 1, edge, edge + 1, edge + Stretch / 2}) {
            if (place < packed.size()) places.push_back(place);
        }
    }
    int refusals = 0;
    for (std::size_t place : places) {
        for (const bool cut : {true, false}) {
            SCOPED_TRACE((cut ? "cut at byte " : "byte changed at ") + std::to_string(place));
            Bytes file = packed;
            if (cut) {
                file.resize(place);
            } else {
                file[place] ^= 0x21;
            }
            const ImageVerdict inMemory = parsePacked(file);
            writeFileBytes("Tess.shd", file);
            const int fd = ::open("Tess.shd", O_RDONLY);
            ASSERT_GE(fd, 0);
            RunLengthReader source(fd, MaxUnpackedSaveSize);
            SavedGameButFloors head;
            const ImageVerdict verdict = readPackedSaveIntoDungeon(source, head);
            ::close(fd);
            EXPECT_EQ(verdict, inMemory);
            EXPECT_TRUE(readFileBytes("Tess.shd") == file);
            if (verdict != ImageVerdict::Loaded) {
                ++refusals;
                expectUnchanged();
                continue;
            }
            // A change the checks let through: the game is put back.
            putBack();
            expectUnchanged();
        }
    }
    // Every cut is refused, and most changes.
    EXPECT_GT(refusals, static_cast<int>(places.size() * 3 / 2));
}

// One byte of an index or a count changed to values at the edges of its
// range: the load refuses the save or puts a game in force that can be
// drawn and saved again.
TEST_F(DamagedSave, AChangedIndexOrCountIsRefusedOrLoadsCleanly) {
    ASSERT_FALSE(player.carriedItems.empty());
    ASSERT_NE(monsterList, nullptr);
    struct Target {
        std::string what;
        std::size_t offset;
        std::size_t width;
    };
    const std::size_t playerStart = recordStarts(image, playerRecord()).at(0);
    auto inPlayer = [&](const char* field) {
        return Target{std::string("the player's ") + field, playerStart + fieldOffset(playerRecord(), field), 4};
    };
    std::vector<Target> targets = {
        inPlayer("mainWeapon"),
        inPlayer("amulet"),
        inPlayer("floorIndex"),
        inPlayer("deepestFloorIndex"),
        inPlayer("pack count"),
        {"the sage count", recordStarts(image, sageCountRecord()).at(0), 4},
        {"the first pack item's type", recordStarts(image, itemRecord()).at(0), 4},
        {"the monster count", recordStarts(image, monsterCountRecord()).at(0), 4},
        {"the first monster's floor", recordStarts(image, monsterRecord()).at(0) + fieldOffset(monsterRecord(), "floor"),
         4},
    };
    if (!sages.empty()) {
        targets.push_back({"the first sage's floor", recordStarts(image, sageRecord()).at(0) + 8, 4});
    }
    // A cell with items and one without, on the floors, and its first item.
    const std::vector<std::size_t> cells = recordStarts(image, cellRecord());
    const std::size_t itemCount = fieldOffset(cellRecord(), "item count");
    auto countOf = [&](std::size_t cell) { return image[cell + itemCount]; };
    const auto withItems = std::find_if(cells.begin(), cells.end(), [&](std::size_t c) { return countOf(c) > 0; });
    ASSERT_NE(withItems, cells.end());
    targets.push_back({"a cell's item count", *withItems + itemCount, 4});
    targets.push_back({"the type of a cell's item", *withItems + CellImageSize, 4});
    targets.push_back({"an empty cell's item count", cells.at(0) + itemCount, 4});

    int loads = 0;
    for (const Target& target : targets) {
        for (std::size_t byte = 0; byte < target.width; ++byte) {
            const std::size_t at = target.offset + byte;
            for (int value : {0x00, 0x01, 0x7f, 0x80, 0xff, (image[at] + 1) & 0xff}) {
                if (value == image[at]) continue;
                SCOPED_TRACE(target.what + ", byte " + std::to_string(byte) + " set to " + std::to_string(value) +
                             " at " + describePlace(image, at));
                Bytes changed = image;
                changed[at] = static_cast<std::uint8_t>(value);
                SavedGame game;
                const ImageVerdict verdict = parseSaveImage(changed.data(), changed.size(), game);
                if (verdict != ImageVerdict::Loaded) {
                    EXPECT_TRUE(refused(verdict));
                    continue;
                }
                ++loads;
                commitSavedGame(game);
                refreshGameScreen();
                const Bytes again = buildSaveImage();
                SavedGame reread;
                EXPECT_EQ(parseSaveImage(again.data(), again.size(), reread), ImageVerdict::Loaded);
            }
        }
    }
    // Some of the changes are harmless (a lower index, a count below 1).
    EXPECT_GT(loads, 0);
}

}  // namespace damaged_save_tests

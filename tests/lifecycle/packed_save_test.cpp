// The load parses a packed save while it unpacks it, a window at a time: it
// must come to the verdict and the game that unpacking the whole image first
// gives, for sound, cut, changed and oversized saves alike, wherever the
// window's edges fall; and so must the game's own load, which checks each
// cell as it reads the floors into the dungeon, and leaves the running game
// as it was on a refusal, its dungeon blank, as it is before any load. And
// the floors' writer, which gathers cells in a buffer, writes what the cells
// write one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "lifecycle/save_ranges.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/file_bytes.h"
#include "tests/support/monster_places.h"
#include "world/trap_kind.h"

namespace packed_save_tests {

Bytes pack(const Bytes& image) {
    Bytes packed;
    rleEncode(image.data(), image.size(), packed);
    return packed;
}

// The ways of parsing the packed bytes; on Loaded, the games write the same
// image, and the game's load puts in force what committing the whole gives.
// One staging copy at a time: two at once cost the test more in fresh
// memory than in parsing.
::testing::AssertionResult parsesAlike(const Bytes& packed, std::size_t limit = MaxUnpackedSaveSize) {
    ImageVerdict wholeVerdict = ImageVerdict::Damaged;
    Bytes wholeGame;
    Bytes committed;
    {
        Bytes image;
        if (rleDecode(packed.data(), packed.size(), image, limit)) {
            SavedGame whole;
            wholeVerdict = parseSaveImage(image.data(), image.size(), whole);
            if (wholeVerdict == ImageVerdict::Loaded) {
                wholeGame = buildSaveImage(whole);
                commitSavedGame(whole);
                committed = buildSaveImage();
            }
        }
    }
    {
        SavedGame streamed;
        const ImageVerdict streamedVerdict = parsePackedSaveImage(packed.data(), packed.size(), limit, streamed);
        if (streamedVerdict != wholeVerdict) {
            return ::testing::AssertionFailure() << "verdict " << static_cast<int>(streamedVerdict)
                                                 << " while unpacking, " << static_cast<int>(wholeVerdict)
                                                 << " unpacked whole";
        }
        if (wholeVerdict == ImageVerdict::Loaded) {
            if (auto same = sameImage(wholeGame, buildSaveImage(streamed)); !same) return same;
        }
    }
    // A game loads only before it starts, when its dungeon is blank.
    for (Floor& floor : dungeon) floor = Floor{};
    const Bytes before = buildSaveImage();
    const ImageVerdict loadVerdict = loadPackedSaveImage(packed.data(), packed.size(), limit);
    if (loadVerdict != wholeVerdict) {
        return ::testing::AssertionFailure() << "verdict " << static_cast<int>(loadVerdict) << " of the load, "
                                             << static_cast<int>(wholeVerdict) << " unpacked whole";
    }
    if (wholeVerdict == ImageVerdict::Loaded) return sameImage(committed, buildSaveImage());
    if (auto same = sameImage(before, buildSaveImage()); !same) return same << " after a refused load";
    return ::testing::AssertionSuccess();
}

using PackedSave = SaveTest;

TEST_F(PackedSave, SoundCutAndChangedSavesParseAsUnpackedWhole) {
    // A cell holding more items than a window of unpacked bytes, and many
    // small stacks, put fields on both sides of many window edges.
    ItemData pebble;
    pebble.type = 3;
    pebble.quantity = 1;
    dungeon[1].at(40, 9).items.assign(6000, pebble);
    for (int x = 0; x < MapWidth; ++x) dungeon[2].at(x, 7).items.assign(static_cast<std::size_t>(1 + x % 5), pebble);
    const Bytes image = SaveTest::image();
    const Bytes packed = pack(image);
    ASSERT_TRUE(parsesAlike(packed));
    {
        SavedGame game;
        ASSERT_EQ(parsePackedSaveImage(packed.data(), packed.size(), MaxUnpackedSaveSize, game), ImageVerdict::Loaded);
        EXPECT_TRUE(sameImage(image, buildSaveImage(game)));
    }
    // Cut short in the packed bytes (a count may be the next byte due) and
    // in the image, at steps that fall at every kind of place.
    for (std::size_t cut = 0; cut < packed.size(); cut += 4099) {
        EXPECT_TRUE(parsesAlike(Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut))))
            << "packed cut at " << cut;
    }
    for (std::size_t cut = 0; cut < image.size(); cut += 29989) {
        EXPECT_TRUE(parsesAlike(pack(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut)))))
            << "image cut at " << cut;
    }
    // Counts and fields changed: a wild item count, a wrong version, a
    // monster off the map, and bytes after the monster block.
    struct Change {
        const char* name;
        std::size_t offset;
        int width;
        std::int64_t value;
    };
    const Change changes[] = {
        {"a wild count of carried items", SaveTest::playerOffset() + PlayerImageSize - 4, 4, 0x7fffffff},
        {"a negative count of carried items", SaveTest::playerOffset() + PlayerImageSize - 4, 4, -5},
        {"a wild count of a cell's items", SaveTest::floorsOffset() + 32, 4, 100000000},
        {"the version", 0, 4, 104},
        {"a monster's x", SaveTest::monstersOffset(image) + 4, 4, 80},
        {"the monster count", SaveTest::monstersOffset(image), 4, 1000},
    };
    for (const Change& change : changes) {
        Bytes changed = image;
        SaveTest::setField(changed, change.offset, change.width, change.value);
        EXPECT_TRUE(parsesAlike(pack(changed))) << change.name;
    }
    Bytes longer = image;
    longer.insert(longer.end(), 5000, 7);
    EXPECT_TRUE(parsesAlike(pack(longer))) << "bytes after the monster block";
}

// What unpacks past the limit is damaged, whatever the parse would have
// made of the bytes that fit, and a limit that holds the whole lets the
// save load.
TEST_F(PackedSave, UnpackingPastTheLimitIsDamagedWhateverTheImageSays) {
    Bytes image = SaveTest::image();
    const Bytes packed = pack(image);
    SavedGame game;
    EXPECT_EQ(parsePackedSaveImage(packed.data(), packed.size(), image.size(), game), ImageVerdict::Loaded);
    for (std::size_t limit : {std::size_t{0}, std::size_t{3}, image.size() / 2, image.size() - 1}) {
        SavedGame cut;
        EXPECT_EQ(parsePackedSaveImage(packed.data(), packed.size(), limit, cut), ImageVerdict::Damaged) << limit;
        EXPECT_TRUE(parsesAlike(packed, limit)) << limit;
    }
    // A version of another game, which alone would be WrongVersion.
    SaveTest::setField(image, 0, 4, 104);
    const Bytes otherVersion = pack(image);
    SavedGame wrong;
    EXPECT_EQ(parsePackedSaveImage(otherVersion.data(), otherVersion.size(), image.size(), wrong),
              ImageVerdict::WrongVersion);
    EXPECT_EQ(parsePackedSaveImage(otherVersion.data(), otherVersion.size(), image.size() - 1, wrong),
              ImageVerdict::Damaged);
}

// The load checks each cell where its bytes stand, apart from the parse
// that fills the cells and checks them after: a cell's numbers and its
// items' numbers at the ends of their ranges, and just past them, and a trap
// kind of none, must come to the verdict the whole parse gives.
TEST_F(PackedSave, TheFloorsCheckInPlaceAgreesWithTheParseAtEveryRangesEnds) {
    ItemData stone;
    stone.type = 12;
    stone.quantity = 2;
    dungeon[9].at(30, 4).items.assign(2, stone);
    const Bytes image = SaveTest::image();
    const std::vector<std::size_t> cells = recordStarts(image, cellRecord());
    const std::size_t itemCount = fieldOffset(cellRecord(), "item count");
    const auto withItems = std::find_if(cells.begin(), cells.end(), [&](std::size_t c) { return image[c + itemCount]; });
    ASSERT_NE(withItems, cells.end());
    struct Edge {
        std::string what;
        std::size_t offset;
        std::int64_t value;
    };
    std::vector<Edge> edges;
    auto addEnds = [&](const std::string& where, std::size_t offset, std::int64_t low, std::int64_t top) {
        for (std::int64_t value : {low - 1, low, top, top + 1}) edges.push_back({where, offset, value});
    };
    for (const NumberRange<Cell>& range : cellNumberRanges()) {
        addEnds(std::string("a cell's ") + range.field, *withItems + fieldOffset(cellRecord(), range.field), range.bottom(),
                range.top());
    }
    addEnds("a cell's trapKind", *withItems + fieldOffset(cellRecord(), "trapKind"), 0, 18);
    // The second item of the cell: one that is not first in its list.
    const std::size_t item = *withItems + CellImageSize + ItemDataImageSize;
    for (const NumberRange<ItemData>& range : itemNumberRanges()) {
        addEnds(std::string("a cell item's ") + range.field, item + fieldOffset(itemRecord(), range.field), range.bottom(),
                range.top());
    }
    addEnds("a cell item's type", item + fieldOffset(itemRecord(), "type"), 0, ItemTypeCount - 1);
    for (const Edge& edge : edges) {
        Bytes changed = image;
        SaveTest::setField(changed, edge.offset, 4, edge.value);
        EXPECT_TRUE(parsesAlike(pack(changed))) << edge.what << " = " << edge.value;
    }
}

// Where the byte at offset of the unpacked image comes from in the packed
// bytes: the place of its data byte, or of the count of the run it is in.
std::size_t packedPlaceOf(const Bytes& packed, std::size_t offset) {
    std::uint8_t previous = 0;
    std::size_t unpacked = 0;
    for (std::size_t at = 0; at < packed.size(); ++at) {
        const std::uint8_t byte = packed[at];
        if (unpacked++ == offset) return at;
        if (byte == previous && at + 1 < packed.size()) {
            const std::size_t count = packed[++at];
            if (offset < unpacked + count) return at;
            unpacked += count;
        }
        previous = byte;
    }
    return packed.size();
}

// The offset in the unpacked image of the first byte that the packed byte at
// place gives: its own, or the first copy of a count.
std::size_t unpackedOffsetAt(const Bytes& packed, std::size_t place) {
    std::uint8_t previous = 0;
    std::size_t unpacked = 0;
    for (std::size_t at = 0; at < packed.size() && at <= place; ++at) {
        const std::uint8_t byte = packed[at];
        if (at == place) return unpacked;
        ++unpacked;
        if (byte == previous && at + 1 < packed.size()) {
            if (++at == place) return unpacked;
            unpacked += packed[at];
        }
        previous = byte;
    }
    return unpacked;
}

// A cell of the image to damage and load: a fixed one, or the one nearest
// an edge whose bytes come from both sides of it once the value is set.
struct CellToLoad {
    std::string what;
    std::size_t cell;  // its index among all the floors' cells
    // When the cell is to stand astride an edge: whether the edge is one of
    // the packed file (else of the unpacked image), and where.
    bool astride = false;
    bool ofTheFile = false;
    std::size_t edge = 0;
};

// The load reads the file once, a stretch of its packed bytes at a time, and
// checks each cell where its bytes stand in the window of unpacked bytes as
// it puts the floors into the dungeon. Every range's ends of a cell's numbers
// and its last item's, set in the first floor, in the first and the last cell
// of the last floor, in a cell astride the edge of a stretch of the file and
// in one astride the end of the image's first 64 KiB (where the first window
// ends): each out-of-range value is refused as damaged, with the dungeon
// left blank; each in-range end loads, and the cell holds it.
TEST_F(PackedSave, TheLoadChecksEveryCellInPlaceToTheLastFloorAndAcrossStretchEdges) {
    constexpr int LastFloor = FloorCount - 1;
    ItemData stone;
    stone.type = 12;
    stone.quantity = 2;
    dungeon[LastFloor].at(MapWidth - 1, MapHeight - 1).items.assign(2, stone);
    const Bytes image = SaveTest::image();
    const std::vector<std::size_t> cells = recordStarts(image, cellRecord());
    const auto indexOf = [](int floor, int x, int y) {
        return static_cast<std::size_t>(floor * MapWidth * MapHeight + x * MapHeight + y);
    };
    const Bytes packed = pack(image);
    constexpr std::size_t Edge = std::size_t{64} << 10;
    ASSERT_EQ(RunLengthReader::FileStretchSize, Edge);
    ASSERT_GT(packed.size(), Edge);
    // The cell that holds the first byte past an edge in the image as it is.
    const auto nearestCell = [&](std::size_t edge, bool ofTheFile) {
        const std::size_t offset = ofTheFile ? unpackedOffsetAt(packed, edge) : edge;
        return static_cast<std::size_t>(std::upper_bound(cells.begin(), cells.end(), offset) - cells.begin()) - 1;
    };
    const std::vector<CellToLoad> places = {
        {"the first floor's cell (10, 10)", indexOf(0, 10, 10)},
        {"the last floor's first cell", indexOf(LastFloor, 0, 0)},
        {"the last floor's last cell", indexOf(LastFloor, MapWidth - 1, MapHeight - 1)},
        {"a cell astride the end of the file's first stretch", nearestCell(Edge, true), true, true, Edge},
        {"a cell astride the image's first 64 KiB", nearestCell(Edge, false), true, false, Edge},
    };
    struct End {
        std::string what;
        std::size_t offset;  // within the cell's image
        std::int64_t value;
        bool inRange;
    };
    const auto endsOf = [](std::vector<End>& ends, const std::string& what, std::size_t offset, std::int64_t low,
                           std::int64_t top) {
        ends.push_back({what, offset, low - 1, false});
        ends.push_back({what, offset, low, true});
        ends.push_back({what, offset, top, true});
        ends.push_back({what, offset, top + 1, false});
    };
    // The running game of a load: nothing but the version.
    resetGameState();
    dataVersion = 105;
    const Bytes blank = SaveTest::image();
    for (const CellToLoad& place : places) {
        const std::size_t itemCount = static_cast<std::size_t>(
            SaveTest::field(image, cells[place.cell] + fieldOffset(cellRecord(), "item count"), 4));
        std::vector<End> ends;
        for (const NumberRange<Cell>& range : cellNumberRanges()) {
            endsOf(ends, range.field, fieldOffset(cellRecord(), range.field), range.bottom(), range.top());
        }
        endsOf(ends, "trapKind", fieldOffset(cellRecord(), "trapKind"), NoTrap, TrapKindCount);
        if (itemCount > 0) {
            const std::size_t lastItem = CellImageSize + (itemCount - 1) * ItemDataImageSize;
            for (const NumberRange<ItemData>& range : itemNumberRanges()) {
                endsOf(ends, std::string("its last item's ") + range.field,
                       lastItem + fieldOffset(itemRecord(), range.field), range.bottom(), range.top());
            }
            endsOf(ends, "its last item's type", lastItem + fieldOffset(itemRecord(), "type"), 0, ItemTypeCount - 1);
        }
        for (const End& end : ends) {
            // Setting the value changes how the cell packs: the cell astride
            // the edge is sought again, from the nearest outwards.
            std::size_t cell = place.cell;
            Bytes changed;
            Bytes changedPacked;
            for (std::size_t step = 0;; ++step) {
                ASSERT_LT(step, 16u) << "no cell astride the edge for " << place.what << ", " << end.what;
                cell = place.cell + (step % 2 ? step / 2 + 1 : 0) - (step % 2 ? 0 : step / 2);
                changed = image;
                SaveTest::setField(changed, cells[cell] + end.offset, 4, end.value);
                changedPacked = pack(changed);
                if (!place.astride) break;
                const auto at = [&](std::size_t offset) {
                    return place.ofTheFile ? packedPlaceOf(changedPacked, offset) : offset;
                };
                if (at(cells[cell]) < place.edge && at(cells[cell] + CellImageSize - 1) >= place.edge) break;
            }
            const std::size_t floorCells = MapWidth * MapHeight;
            SCOPED_TRACE(place.what + " (floor " + std::to_string(cell / floorCells) + ", x " +
                         std::to_string(cell % floorCells / MapHeight) + ", y " + std::to_string(cell % MapHeight) +
                         "): " + end.what + " = " + std::to_string(end.value));
            writeFileBytes("Tess.shd", changedPacked);
            resetGameState();
            dataVersion = 105;
            memterm::reset();
            if (end.inRange) {
                ASSERT_TRUE(loadGame("Tess"));
                EXPECT_EQ(SaveTest::field(SaveTest::image(), cells[cell] + end.offset, 4), end.value);
            } else {
                memterm::pushKey('k');
                EXPECT_FALSE(loadGame("Tess"));
                EXPECT_TRUE(memterm::printed("The saved game's data is damaged!", 23, 5, 4));
                EXPECT_TRUE(sameImage(blank, SaveTest::image()));
            }
        }
    }
}

// Which cells hold monsters comes from the loaded records: the cells'
// occupied flags in the save may say otherwise.
TEST_F(PackedSave, LoadedMonstersAreIndexedFromTheirRecordsNotTheSavedFlags) {
    Bytes image = SaveTest::image();
    const std::vector<std::size_t> cells = recordStarts(image, cellRecord());
    const std::size_t occupied = fieldOffset(cellRecord(), "occupied");
    const auto cellAt = [&](int floor, int x, int y) {
        return cells[static_cast<std::size_t>(floor * MapWidth * MapHeight + x * MapHeight + y)];
    };
    SaveTest::setField(image, cellAt(0, 20, 5) + occupied, 4, 0);  // the rat stands here
    SaveTest::setField(image, cellAt(0, 50, 5) + occupied, 4, 1);  // nobody stands here
    SaveTest::writePackedSave("Tess", image);
    resetGameState();
    dataVersion = 105;
    memterm::reset();
    ASSERT_TRUE(loadGame("Tess"));
    EXPECT_TRUE(isMonsterAt(20, 5, 0));
    EXPECT_FALSE(isMonsterAt(50, 5, 0));
    EXPECT_TRUE(monsterIndexAgreesWithList());
}

// The floor gathers its cells in a buffer of some kilobytes: cells that
// fill it to every edge, and one that alone is larger, are written as
// each cell writes itself.
TEST_F(PackedSave, AFloorWritesWhatItsCellsWriteOneByOne) {
    Floor& floor = dungeon[5];
    ItemData stone;
    stone.type = 12;
    stone.quantity = 2;
    for (int i = 0; i < MapWidth * MapHeight; ++i) {
        floor.cells[i].coins = i;
        floor.cells[i].items.assign(static_cast<std::size_t>(i % 7), stone);
    }
    floor.cells[700].items.assign(400, stone);  // 36 + 400 * 24 bytes
    floor.generatorScratch = 9;
    Bytes cellByCell;
    ImageWriter one(cellByCell);
    for (const Cell& cell : floor.cells) cell.writeTo(one);
    for (std::int32_t word : {floor.generatorScratch, floor.kind, floor.layout, floor.weather}) one.i32(word);
    Bytes whole;
    ImageWriter all(whole);
    floor.writeTo(all);
    EXPECT_TRUE(sameImage(cellByCell, whole));
}

}  // namespace packed_save_tests

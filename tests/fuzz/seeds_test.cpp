// The seeds are what their names say: the fuzzers start from sound files
// that each parser accepts, and from the hostile saves that it must refuse.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/item_type.h"
#include "core/key_bindings.h"
#include "core/monster_type.h"
#include "dungeon/layout_check.h"
#include "dungeon/premade.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "tests/fuzz/fuzz_targets.h"

namespace fs = std::filesystem;

namespace {

// Reads back the seed files that the generator wrote and runs the game's own parsers over them, so
// that a change of layout shows up here. Saves are unpacked before they are parsed, while the
// other seeds go to their parsers as they lie on disk. A seed that is missing fails the test but
// still answers an empty vector, because a function with a result cannot use the ASSERT macros;
// callers must cope with no bytes. The fixture keeps the global data version from leaking out of a
// test.
std::vector<std::uint8_t> seed(const std::string& name) {
    std::ifstream in(fs::path(SKARN_FUZZ_SEED_DIR) / name, std::ios::binary);
    EXPECT_TRUE(in) << "no seed " << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzSeeds : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before prepareFuzzTargets, so that TearDown puts back the value from before any
        // preparation.
        savedVersion_ = dataVersion;
        prepareFuzzTargets();
    }
    void TearDown() override { dataVersion = savedVersion_; }

    static ImageVerdict loadVerdict(const std::string& name) {
        const std::vector<std::uint8_t> packed = seed(name);
        std::vector<std::uint8_t> image;
        // A failed unpacking is reported with the seed's name but does not stop the function; the
        // verdict is then that of whatever image was left.
        EXPECT_TRUE(rleDecode(packed.data(), packed.size(), image, MaxUnpackedSaveSize)) << name;
        SavedGame game;
        return parseSaveImage(image.data(), image.size(), game);
    }

private:
    std::int32_t savedVersion_ = 0;
};

// The generator puts the count 2^31 - 1 into one list of the minimal save at a time. A damaged
// monster list has a verdict of its own, so that row expects a different answer from the other
// three.
TEST_F(FuzzSeeds, SavesLoadAndHugeCountsAreRefused) {
    const struct {
        const char* name;
        ImageVerdict verdict;
    } cases[] = {
        {"save/minimal", ImageVerdict::Loaded},
        {"save/new_game_1", ImageVerdict::Loaded},
        {"save/new_game_2", ImageVerdict::Loaded},
        {"save/huge_count_of_sages", ImageVerdict::Damaged},
        {"save/huge_count_of_carried_items", ImageVerdict::Damaged},
        {"save/huge_count_of_cell_items", ImageVerdict::Damaged},
        {"save/huge_count_of_monsters", ImageVerdict::MonstersDamaged},
    };
    for (const auto& c : cases) EXPECT_EQ(loadVerdict(c.name), c.verdict) << c.name;
}

TEST_F(FuzzSeeds, KindFilesAreRead) {
    std::vector<std::uint8_t> bytes = seed("items/items.shd");
    ItemType items[ItemTypeCount];
    std::int32_t version = 0;
    // The version is passed in as the expected one and also comes back through the last argument,
    // which starts at 0 so that the next check can tell it was filled in.
    EXPECT_EQ(parseItemTypes(bytes.data(), bytes.size(), FuzzDataVersion, items, version), ItemFileVerdict::Read);
    EXPECT_EQ(version, FuzzDataVersion);

    bytes = seed("monsters/monsters.shd");
    MonsterType monsters[MonsterTypeCount];
    EXPECT_EQ(parseMonsterTypes(bytes.data(), bytes.size(), FuzzDataVersion, monsters, version),
              MonsterFileVerdict::Read);
}

TEST_F(FuzzSeeds, BothKeyBindingFilesBindTheSameKeys) {
    const std::vector<std::uint8_t> plain = seed("keybindings/default");
    const std::vector<std::uint8_t> crlf = seed("keybindings/default_crlf");
    KeyBindingTable fromPlain;
    KeyBindingTable fromCrlf;
    ASSERT_EQ(parseKeyBindings(plain.data(), plain.size(), fromPlain), KeyBindingsVerdict::Read);
    ASSERT_EQ(parseKeyBindings(crlf.data(), crlf.size(), fromCrlf), KeyBindingsVerdict::Read);
    // Without this, a second seed that had gained no carriage returns would make the comparisons
    // below pass without testing anything.
    EXPECT_NE(crlf.size(), plain.size());
    EXPECT_EQ(fromCrlf.quickMoveDelay, fromPlain.quickMoveDelay);
    EXPECT_EQ(std::vector<std::uint8_t>(std::begin(fromCrlf.keys), std::end(fromCrlf.keys)),
              std::vector<std::uint8_t>(std::begin(fromPlain.keys), std::end(fromPlain.keys)));
    // Two tables left empty would also be equal; a bound Quit key shows that the parser filled
    // them.
    EXPECT_NE(fromPlain.keys[Quit], 0);
}

TEST_F(FuzzSeeds, FloorSeedsPickTheFirstAndLastLayouts) {
    for (int id : {0, PremadeLayoutsNeeded - 1}) {
        const std::vector<std::uint8_t> bytes = seed("floors/layout_" + std::to_string(id));
        // Guards the two uses of the first byte below: bytes[0] and begin() + 1 both need at least
        // one byte.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], id);
        // The first byte picks the layout and the rest is the unpacked floors text, so the id has
        // to fit in one byte.
        const std::string floors(bytes.begin() + 1, bytes.end());
        std::vector<std::string> rows;
        ASSERT_TRUE(readPremadeLayoutRows(floors, id, rows)) << id;
        EXPECT_TRUE(checkPremadeLayout(rows, id).empty()) << id;
    }
}

TEST_F(FuzzSeeds, ScoreSeedsAreAFullTableAndACutOne) {
    const std::vector<std::uint8_t> full = seed("scores/full_table");
    const std::vector<std::uint8_t> cut = seed("scores/cut_at_500");
    ASSERT_EQ(full.size(), ScoresFileBytes);
    ASSERT_EQ(cut.size(), 500u);
    ScoreEntry table[HallOfFameSize];
    decodeHallOfFame(full.data(), full.size(), table);
    for (int row = 0; row < HallOfFameSize; ++row) EXPECT_EQ(table[row].used, 1) << row;
    // Equal scores may stand next to each other; only a rising score is an error.
    for (int row = 1; row < HallOfFameSize; ++row) EXPECT_GE(table[row - 1].score, table[row].score) << row;
    ScoreEntry cutTable[HallOfFameSize];
    decodeHallOfFame(cut.data(), cut.size(), cutTable);
    // In the full table both rows are marked, so the difference here comes from the cut alone: 500
    // bytes still give the fourth row, but not the fifth.
    EXPECT_EQ(cutTable[3].used, 1);
    EXPECT_EQ(cutTable[4].used, 0);
}

}  // namespace

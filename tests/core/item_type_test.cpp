/*
 * Tests how item types get from the items.shd file into the global table, and what is derived from
 * them afterwards. File images come from the datac encoder or are laid out by hand, go into a
 * scratch directory and are read back with loadItemTypes. For a file it refuses, the loader shows
 * an error and ends the program, so those cases run in a child process whose last screen is
 * compared. The colour mapping and the prefix table are tested at the end without any file.
 */
#include "core/item_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_at_exit.h"
#include "tools/datac/data_tables.h"

namespace item_type_tests {

void putI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    // Writes the lowest byte first: -9 becomes F7 FF FF FF. The cast to unsigned comes before the
    // shift so that negative values shift in a defined way.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Every field of the record distinct, so a field read from the wrong offset
// cannot go unnoticed.
ItemType distinctItem() {
    ItemType row;
    row.inUse = 1;
    row.fileColour = 12;
    row.rare = 1;
    row.price = 123456;
    std::strcpy(row.name, "frost-forged halberd");
    row.glyph = ')';
    row.maxDurability = 77;
    row.weight = 13;
    row.level = 42;
    row.itemClass = ClassWeapon;
    row.subKind = 1;
    // A negative value shows that the sign survives, and 70000 does not fit in 16 bits, so a field
    // read too narrowly shows up as well.
    row.primaryValue = -9;
    row.secondaryValue = 70000;
    return row;
}

// The same record placed by hand at the offsets of the file layout.
std::vector<std::uint8_t> handBuiltItemFile(int row) {
    std::vector<std::uint8_t> bytes = datac::encodeItemFile({});
    // A version word of 4 bytes comes first, then records of 103 bytes each. Row 137 therefore
    // starts at 4 + 137 * 103 = 14115.
    std::size_t at = 4 + static_cast<std::size_t>(row) * 103;
    // Clears what the encoder wrote for the unused row, so that the bytes not set below, such as
    // the rest of the name, are zero.
    std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 103, 0);
    putI32(bytes, at + 0, 12);
    putI32(bytes, at + 4, 77);
    putI32(bytes, at + 8, -9);
    putI32(bytes, at + 12, 70000);
    // Copies the 20 letters without a terminator; the zeros already in the 64-byte name field end
    // the string.
    std::memcpy(&bytes[at + 16], "frost-forged halberd", 20);
    bytes[at + 80] = ')';
    // The record has no padding: the glyph takes one byte at 80, so the numbers after it lie at
    // odd offsets. Two single bytes at 97 and 98 put the last number at 99, which ends the record
    // at 103.
    putI32(bytes, at + 81, 123456);
    putI32(bytes, at + 85, 42);
    putI32(bytes, at + 89, 1);
    putI32(bytes, at + 93, ClassWeapon);
    bytes[at + 97] = 1;
    bytes[at + 98] = 1;
    putI32(bytes, at + 99, 13);
    return bytes;
}

// Compares field by field, so a failure names the field that differs, and names only count up to
// their terminator. The screen colour is not compared; a test that cares about it has to check it
// separately.
void expectSameItem(const ItemType& a, const ItemType& b) {
    EXPECT_EQ(a.inUse, b.inUse);
    EXPECT_EQ(a.fileColour, b.fileColour);
    EXPECT_EQ(a.rare, b.rare);
    EXPECT_EQ(a.price, b.price);
    EXPECT_STREQ(a.name, b.name);
    EXPECT_EQ(a.glyph, b.glyph);
    EXPECT_EQ(a.maxDurability, b.maxDurability);
    EXPECT_EQ(a.weight, b.weight);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.itemClass, b.itemClass);
    EXPECT_EQ(a.subKind, b.subKind);
    EXPECT_EQ(a.primaryValue, b.primaryValue);
    EXPECT_EQ(a.secondaryValue, b.secondaryValue);
}

class ItemTypeFile : public ::testing::Test {
protected:
    void SetUp() override {
        memterm::reset();
        player = Player{};
        // The loader accepts only a file of this version; 104 and 106 are refused further down.
        // The loaded version starts at 0, so that finding 105 there afterwards proves the loader
        // set it.
        dataVersion = 105;
        itemTypesVersion = 0;
        for (ItemType& row : itemTypes) row = ItemType{};
    }
    void TearDown() override {
        // The table is global and outlives the fixture, so the rows are put back to their defaults
        // for whichever test runs next.
        for (ItemType& row : itemTypes) row = ItemType{};
    }
    ScratchDirectory scratch;
};

TEST_F(ItemTypeFile, RecordsSitAtTheirOffsetsAndLoadFieldByField) {
    // The first row, one in the middle and the last one: a wrong record length would still read
    // row 0 correctly but miss the other two.
    for (int row : {0, 137, 249}) {
        SCOPED_TRACE(row);
        std::vector<ItemType> rows(ItemTypeCount);
        rows[static_cast<std::size_t>(row)] = distinctItem();
        std::vector<std::uint8_t> encoded = datac::encodeItemFile(rows);
        // 4 bytes of version and 250 records of 103 bytes: 4 + 25750 = 25754.
        ASSERT_EQ(encoded.size(), 25754u);
        // Without the hand-made image, an offset wrong in both the encoder and the loader would
        // cancel out and go unnoticed.
        EXPECT_EQ(encoded, handBuiltItemFile(row));

        scratch.write("items.shd", encoded);
        loadItemTypes(itemTypes);
        EXPECT_EQ(itemTypesVersion, 105);
        expectSameItem(itemTypes[row], distinctItem());
        // The colour is not in the file; only the mapping sets it.
        EXPECT_EQ(itemTypes[row].colour, 192);
        // Unused rows come back as the record's defaults.
        const ItemType& unused = itemTypes[row == 0 ? 1 : 0];
        expectSameItem(unused, ItemType{});
    }
}

TEST_F(ItemTypeFile, CompiledTableLoadsBack) {
    std::istringstream text(
        "name class sub glyph colour level price weight durability value1 value2 rare\n"
        "arrow Ammunition - { brown 0 1 0 0 0 0 0\n"
        "\"crude willow bow\" Weapon Bow } yellow 5 57 4 35 2 8 1\n");
    datac::ItemTable table = datac::parseItemTable(text, "items.txt");
    scratch.write("items.shd", datac::encodeItemFile(table.rows));
    loadItemTypes(itemTypes);
    for (int r = 0; r < ItemTypeCount; ++r) {
        SCOPED_TRACE(r);
        expectSameItem(itemTypes[r], table.rows[static_cast<std::size_t>(r)]);
    }
    // The loop compares with the parser's own rows and so cannot see a parsing mistake. These
    // literals pin the words down: Bow is kind 2 and yellow is file colour 10.
    EXPECT_STREQ(itemTypes[1].name, "crude willow bow");
    EXPECT_EQ(itemTypes[1].subKind, 2);
    EXPECT_EQ(itemTypes[1].fileColour, 10);
}

TEST_F(ItemTypeFile, NameFullToItsEndIsCutToStayTerminated) {
    std::vector<std::uint8_t> bytes = datac::encodeItemFile({});
    // Fills the whole name field of row 0, bytes 20 to 83 of the file, leaving no room for a
    // terminator. The loader gives up the last letter and keeps 63.
    std::memset(&bytes[4 + 16], 'x', 64);
    scratch.write("items.shd", bytes);
    loadItemTypes(itemTypes);
    EXPECT_EQ(std::string(itemTypes[0].name), std::string(63, 'x'));
}

TEST_F(ItemTypeFile, LongerFileLoadsItsRows) {
    std::vector<ItemType> rows(1, distinctItem());
    std::vector<std::uint8_t> bytes = datac::encodeItemFile(rows);
    // One byte past the full length is ignored, while a file one byte short is refused below. The
    // encoder fills up the missing rows itself, so a single row still makes a complete file.
    bytes.push_back(0xEE);
    scratch.write("items.shd", bytes);
    loadItemTypes(itemTypes);
    expectSameItem(itemTypes[0], distinctItem());
}

struct ItemFileErrorCase {
    const char* what;
    bool present;
    std::int32_t version;
    long length;  // -1: the whole file
    int x;
    const char* text;
};

TEST_F(ItemTypeFile, BadFileShowsItsErrorWaitsForAKeyAndQuits) {
    // A damaged file is reported before a wrong version: three bytes cannot hold the version word,
    // so that case gives the damage message although its version is 104 too. A file of 4 bytes has
    // the right version but no rows, and 25753 is one byte short of complete.
    const ItemFileErrorCase cases[] = {
        {"missing", false, 105, -1, 23, "You don't have the items.shd file!"},
        {"version 104", true, 104, -1, 22, "Item file's version isn't correct."},
        {"version 106", true, 106, -1, 22, "Item file's version isn't correct."},
        {"short version word, wrong", true, 104, 3, 22, "The items.shd file is damaged."},
        {"one byte short", true, 105, 25753, 22, "The items.shd file is damaged."},
        {"header only", true, 105, 4, 22, "The items.shd file is damaged."},
        {"empty", true, 105, 0, 22, "The items.shd file is damaged."},
    };
    for (const ItemFileErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the file of the case before, so the missing-file case does not
        // depend on its place in the table.
        std::remove("items.shd");
        if (c.present) {
            std::vector<std::uint8_t> bytes = datac::encodeItemFile({distinctItem()}, c.version);
            if (c.length >= 0) bytes.resize(static_cast<std::size_t>(c.length));
            scratch.write("items.shd", bytes);
        }
        // The loader does not return here, so the expected screen has to be registered before the
        // call, and the key it waits for has to be queued. The child's error output must then
        // match ScreenAsExpected; a loader that returned would fail the test.
        EXPECT_EXIT(
            {
                expectScreenAtExit({{c.x, 20, c.text, Red}, {28, 5, "Press a key to exit.", Red}});
                memterm::pushKey('q');
                loadItemTypes(itemTypes);
            },
            ::testing::ExitedWithCode(1), ScreenAsExpected);
    }
}

// More kinds than the appearance tables have looks would make a new game's
// shuffle search for ever: the loader refuses such a file.
TEST_F(ItemTypeFile, MoreKindsThanLooksIsADamagedFile) {
    auto rowsOf = [](int count, int itemClass, int subKind) {
        std::vector<ItemType> rows(ItemTypeCount);
        // Row 0 is not in use and every second row after it is. Of 31 rows only 15 are in use, so
        // a loader that counted just those would wrongly accept the file.
        for (int r = 0; r < count; ++r) {
            rows[static_cast<std::size_t>(r)].inUse = r % 2;  // rows not in use count as well
            rows[static_cast<std::size_t>(r)].itemClass = itemClass;
            rows[static_cast<std::size_t>(r)].subKind = subKind;
        }
        return rows;
    };
    // The limits are 30 potion kinds and 23 ring kinds, each tested on both sides. The accessory
    // of kind 8 is refused even as a single row that is not in use, so that case is about the kind
    // and not about a count.
    const struct {
        const char* what;
        std::vector<ItemType> rows;
        bool refused;
    } cases[] = {
        {"30 potion kinds", rowsOf(30, ClassPotion, 0), false},
        {"31 potion kinds", rowsOf(31, ClassPotion, 0), true},
        {"31 wand kinds", rowsOf(31, ClassWand, 0), true},
        {"23 ring kinds", rowsOf(23, ClassAccessory, 9), false},
        {"24 ring kinds", rowsOf(24, ClassAccessory, 9), true},
        {"13 amulet kinds", rowsOf(13, ClassAccessory, 10), true},
        {"an accessory worn on the feet", rowsOf(1, ClassAccessory, 8), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.write("items.shd", datac::encodeItemFile(c.rows));
        // An accepted file is loaded in the test process itself, where the loader simply has to
        // return.
        if (!c.refused) {
            loadItemTypes(itemTypes);
            continue;
        }
        EXPECT_EXIT(
            {
                expectScreenAtExit({{22, 20, "The items.shd file is damaged.", Red}, {28, 5, "Press a key to exit.", Red}});
                memterm::pushKey('q');
                loadItemTypes(itemTypes);
            },
            ::testing::ExitedWithCode(1), ScreenAsExpected);
    }
}

TEST(ItemTypeColours, FileCodesMapToScreenColours) {
    const struct {
        std::int32_t code;
        std::uint16_t colour;
    } cases[] = {
        {0, 4},  {1, 1},  {2, 2},   {3, 8},   {4, 6},   {5, 5},  {6, 3},        {7, 12},        {8, 10},
        {9, 9},  {10, 14}, {11, 13}, {12, 11}, {13, 15}, {14, 7}, {15, 8},       {-1, 8},        {1000, 8},
        {INT32_MIN, 8},
    };
    // Codes outside the known range, negative ones included, fall back to colour 8, which is also
    // the colour of code 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(fileColourToColourIndex(c.code), c.colour);
        // A local table keeps the global item types untouched. Rows 7 and 8 get the same code, but
        // only the row in use is mapped; the other keeps the default of 192.
        ItemType table[ItemTypeCount];
        table[7].inUse = 1;
        table[7].fileColour = c.code;
        table[8].fileColour = c.code;  // not in use
        mapItemTypeColours(table);
        EXPECT_EQ(table[7].colour, c.colour);
        EXPECT_EQ(table[8].colour, 192);
    }
}

TEST(ItemPrefixes, RowsHoldTheirNamesAndIds) {
    // Other tests may have filled the table already, so it is emptied first; otherwise the names
    // could be left over from them.
    for (ItemPrefix& row : itemPrefixes) row = ItemPrefix{};
    initItemPrefixes();
    const struct {
        int row;
        const char* name;
        int id;
    } cases[] = {
        {0, "deflecting", 0},     {1, "target painted", 1}, {8, "anti-weight", 8}, {13, "unstable", 13},
        {21, "heart seeking", 21}, {29, "cold draining", 29}, {30, "soulless bane", 30}, {31, "blood bane", 31},
        {32, "Undefined", -1},    {33, "Undefined", -1},     {34, "Undefined", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_STREQ(itemPrefixes[c.row].name, c.name);
        EXPECT_EQ(itemPrefixes[c.row].id, c.id);
    }
    // The cases above sample the names; this covers the ids of all 32 filled rows, which have to
    // equal their index.
    for (int row = 0; row < 32; ++row) EXPECT_EQ(itemPrefixes[row].id, row);
}

}  // namespace item_type_tests

/*
 * Feeds table text held in strings to the item and monster parsers and compares the typed rows, or
 * the exact error text, that come back. Good text is checked field by field, bad text by the one
 * message it must raise as a DataError with file, line and cause. The last test goes one step
 * further: it encodes parsed rows to bytes and writes them to disk. The header and row constants
 * are shared, and each ends with a line break, so the order in which a test joins them decides the
 * line numbers it expects.
 */
#include "tools/datac/data_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_directory.h"

namespace {

// Rows in the tests below list their values in this column order, except where a test brings its
// own header.
const std::string itemHeader = "name class sub glyph colour level price weight durability value1 value2 rare\n";
const std::string monsterHeader =
    "name glyph colour level hp dmin dmax dodge miss speed cost exp regper regamt armour rarmour ability ranged "
    "living spare\n";
// An item table is refused unless it holds a kind named "arrow" of class Ammunition, so item texts
// meant to pass include this row. Monster tables have no such required row.
const std::string arrowRow = "arrow Ammunition - { brown 0 1 0 0 0 0 0\n";
const std::string ratRow = "rat r brown 1 10 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0\n";

// The path is the label that error messages start with; the text itself comes from the stream.
datac::ItemTable parseItems(const std::string& text) {
    std::istringstream in(text);
    return datac::parseItemTable(in, "data/items.txt");
}

datac::MonsterTable parseMonsters(const std::string& text) {
    std::istringstream in(text);
    return datac::parseMonsterTable(in, "data/monsters.txt");
}

// The header names its columns in the reverse of the usual order, so the values can only land in
// the right fields if they are matched by column name. Line ends are mixed on purpose: some lines
// end in CR LF, the indented comment in LF alone.
TEST(DataCompiler, ReadsCommentsQuotesAndLineEndsIntoRowsInOrder) {
    datac::ItemTable items = parseItems(
        "# legend\r\n"
        "\r\n"
        "   # an indented comment\n"
        "rare value2 value1 durability weight price level colour glyph sub class name\r\n"
        "0 0 0 0 0 1 0 brown { - Ammunition arrow\r\n"
        "\t1 31 10 75 6 400 45 white \"\\\"\" Amulet Accessory \"amulet of \\\"frost\\\" \\\\ ice\"  \r\n");
    // The table has 250 rows however few lines fill them; rowLines holds one entry per line that
    // did. Comments and blanks count as lines: legend 1, blank 2, indented comment 3, header 4,
    // rows 5 and 6.
    ASSERT_EQ(items.rows.size(), 250u);
    EXPECT_EQ(items.headerLine, 4);
    EXPECT_EQ(items.rowLines, (std::vector<int>{5, 6}));
    const ItemType& amulet = items.rows[1];
    // Inside quotes a backslash keeps the next quotation mark or backslash as a plain character,
    // and blanks belong to the value.
    EXPECT_STREQ(amulet.name, "amulet of \"frost\" \\ ice");
    EXPECT_EQ(amulet.inUse, 1);
    EXPECT_EQ(amulet.glyph, '"');
    EXPECT_EQ(amulet.itemClass, ClassAccessory);
    // Sub-kinds are numbered from 0 after the dash: in the list of the "unknown sub" message
    // below, OneHanded is 0, Ring 9 and Amulet 10.
    EXPECT_EQ(amulet.subKind, 10);
    // Colours are numbered from 0 in the order of the colour list below: red is 0, white 13,
    // lightgrey 14.
    EXPECT_EQ(amulet.fileColour, 13);
    EXPECT_EQ(amulet.level, 45);
    EXPECT_EQ(amulet.price, 400);
    EXPECT_EQ(amulet.weight, 6);
    EXPECT_EQ(amulet.maxDurability, 75);
    EXPECT_EQ(amulet.primaryValue, 10);
    EXPECT_EQ(amulet.secondaryValue, 31);
    EXPECT_EQ(amulet.rare, 1);
    // Rows that no line fills are unused, with no name.
    const ItemType& unused = items.rows[2];
    EXPECT_EQ(unused.inUse, 0);
    EXPECT_STREQ(unused.name, "");
    // Level 0 is a real level, as on the arrow row, so an unused row carries -1 instead.
    EXPECT_EQ(unused.level, -1);
    EXPECT_EQ(unused.itemClass, -1);

    datac::MonsterTable monsters = parseMonsters(monsterHeader + ratRow +
                                                 "\"floating wall\" # lightgrey 25 118 20 27 95 250 600 1000 "
                                                 "4294967296 20 3 12 13 DeflectsMissiles 1 0 255\n");
    const MonsterType& wall = monsters.rows[1];
    EXPECT_STREQ(wall.name, "floating wall");
    EXPECT_EQ(wall.glyph, '#');
    EXPECT_EQ(wall.fileColour, 14);
    // 4294967296 is 2 to the 32nd, one more than an unsigned 32-bit number holds, so a narrower
    // field would fail here.
    EXPECT_EQ(wall.experience, 4294967296LL);
    // Abilities count the dash as 0, unlike sub-kinds: CausesConfusion is 1 and DeflectsMissiles
    // 13.
    EXPECT_EQ(wall.ability, 13);
    EXPECT_EQ(wall.meleeArmour, 12);
    EXPECT_EQ(wall.rangedArmour, 13);
    EXPECT_EQ(wall.hasRangedAttack, 1);
    EXPECT_EQ(wall.livingBeing, 0);
    EXPECT_EQ(wall.spareFlag, 255);
    // Two lines fill rows 0 and 1, so row 2 is the first one left empty.
    EXPECT_EQ(monsters.rows[2].hitPoints, 0);
    EXPECT_STREQ(monsters.rows[2].name, "");
}

TEST(DataCompiler, NamesMayFillTheirLimit) {
    // 63 characters is the longest item name that fits; the bad-row test shows 64 being refused.
    std::string item(63, 'i');
    std::string monster(60, 'm');
    datac::ItemTable items = parseItems(itemHeader + arrowRow + item + " Food - % red 0 1 1 0 0 100 0\n");
    // Comparing the whole string catches a name that was cut short or lost its terminator.
    EXPECT_EQ(std::string(items.rows[1].name), item);
    datac::MonsterTable monsters =
        parseMonsters(monsterHeader + monster + " m red 1 10 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0\n");
    EXPECT_EQ(std::string(monsters.rows[0].name), monster);
}

TEST(DataCompiler, HoldsAtMostTwoHundredFiftyRows) {
    std::string rows;
    // Names must be unique, hence the number in each. With ratRow in front, 249 rows make exactly
    // 250.
    for (int i = 0; i < 249; ++i) rows += "\"rat " + std::to_string(i) + "\" r brown 1 10 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0\n";
    std::string full = monsterHeader + ratRow + rows;
    EXPECT_EQ(parseMonsters(full).rowLines.size(), 250u);
    try {
        parseMonsters(full + "\"one too many\" r brown 1 10 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0\n");
        FAIL() << "a 251st row was accepted";
    } catch (const datac::DataError& error) {
        EXPECT_STREQ(error.what(), "data/monsters.txt:252: more than 250 rows");
    }
}

struct BadTable {
    const char* what;
    // Chooses the parser: true for the item table, false for the monster table.
    bool items;
    std::string text;
    std::string message;
};

TEST(DataCompiler, BadRowStopsWithFileLineAndMessage) {
    const std::string legend = "# a legend line\n";
    const std::string colours =
        "red blue green darkgrey brown magenta cyan lightred lightgreen lightblue yellow lightmagenta lightcyan white "
        "lightgrey";
    const BadTable cases[] = {
        {"unknown class", true, legend + itemHeader + arrowRow + "dagger Sword - ) red 0 1 1 0 1 2 0\n",
         "data/items.txt:4: \"dagger\": unknown class \"Sword\" (one of: Armour Weapon Potion Accessory Ammunition "
         "Food Valuable Cloth Wand Material)"},
        {"unknown sub-kind", true, legend + itemHeader + arrowRow + "cap Cloth Hat ( red 0 1 1 20 1 0 0\n",
         "data/items.txt:4: \"cap\": unknown sub \"Hat\" (one of: - OneHanded TwoHanded Bow Shield Head Hands Legs "
         "Feet Chest Ring Amulet)"},
        {"unknown colour", true, legend + itemHeader + arrowRow + "cap Cloth Head ( pink 0 1 1 20 1 0 0\n",
         "data/items.txt:4: \"cap\": unknown colour \"pink\" (one of: " + colours + ")"},
        {"glyph of two characters", true, legend + itemHeader + arrowRow + "cap Cloth Head (( red 0 1 1 20 1 0 0\n",
         "data/items.txt:4: \"cap\": glyph \"((\" must be one printable character"},
        {"level not a number", true, legend + itemHeader + arrowRow + "cap Cloth Head ( red ten 1 1 20 1 0 0\n",
         "data/items.txt:4: \"cap\": level \"ten\" is not a whole number"},
        {"level out of range", true, legend + itemHeader + arrowRow + "cap Cloth Head ( red 101 1 1 20 1 0 0\n",
         "data/items.txt:4: \"cap\": level 101 is outside 0..100"},
        {"number beyond 64 bits", true,
         legend + itemHeader + arrowRow + "cap Cloth Head ( red 99999999999999999999 1 1 20 1 0 0\n",
         "data/items.txt:4: \"cap\": level 99999999999999999999 is outside 0..100"},
        {"rare not a flag", true, legend + itemHeader + arrowRow + "cap Cloth Head ( red 0 1 1 20 1 0 2\n",
         "data/items.txt:4: \"cap\": rare 2 is outside 0..1"},
        {"item name too long", true, legend + itemHeader + arrowRow + std::string(64, 'n') + " Food - % red 0 1 1 0 0 1 0\n",
         "data/items.txt:4: name \"" + std::string(64, 'n') + "\" has 64 characters, at most 63 fit"},
        {"empty name", true, legend + itemHeader + arrowRow + "\"\" Food - % red 0 1 1 0 0 1 0\n",
         "data/items.txt:4: a kind needs a name"},
        {"name with a control character", true, legend + itemHeader + arrowRow + "\"a\tb\" Food - % red 0 1 1 0 0 1 0\n",
         "data/items.txt:4: name \"a\tb\" may only hold printable ASCII characters"},
        {"duplicate name", true,
         legend + itemHeader + arrowRow + "dart Ammunition - { red 5 1 0 0 2 5 0\n\ndart Ammunition - { red 5 1 0 0 2 5 0\n",
         "data/items.txt:6: \"dart\": name used twice (first on line 4)"},
        {"too few values", true, legend + itemHeader + arrowRow + "dart Ammunition - { red 5 1 0 0 2 5\n",
         "data/items.txt:4: row has 11 values, the header names 12 columns"},
        {"unterminated quote", true, legend + itemHeader + arrowRow + "\"long dart Ammunition - { red 5 1 0 0 2 5 0\n",
         "data/items.txt:4: a quoted value has no closing quotation mark"},
        {"quote glued to a value", true, legend + itemHeader + arrowRow + "\"long\"dart Ammunition - { red 5 1 0 0 2 5 0\n",
         "data/items.txt:4: a closing quotation mark must be followed by a blank"},
        {"unknown column", true, legend + "name class sub glyph colour level price weight durability value1 value2 rare "
                                          "colour2\n",
         "data/items.txt:2: unknown column \"colour2\""},
        {"missing column", true, legend + "name class sub glyph colour level price weight durability value1 value2\n",
         "data/items.txt:2: missing column \"rare\""},
        {"column named twice", true, legend + "name class sub glyph colour level price weight durability value1 "
                                              "value2 rare level\n",
         "data/items.txt:2: column \"level\" is named twice"},
        {"no arrow", true, legend + itemHeader + "dart Ammunition - { red 5 1 0 0 2 5 0\n",
         "data/items.txt:2: required kind \"arrow\" is missing"},
        {"arrow of the wrong class", true, legend + itemHeader + "dart Ammunition - { red 5 1 0 0 2 5 0\n"
                                                               "arrow Weapon Bow } brown 0 1 0 0 0 0 0\n",
         "data/items.txt:4: \"arrow\" must be Ammunition"},
        {"no header", true, legend + "\n# only comments\n", "data/items.txt:3: no header line of column names"},
        {"empty file", true, "", "data/items.txt:1: no header line of column names"},
        {"least damage above greatest", false,
         legend + monsterHeader + ratRow + "ogre O brown 22 105 24 18 86 256 1000 1000 161 20 3 11 11 - 0 1 0\n",
         "data/monsters.txt:4: \"ogre\": dmin 24 is above dmax 18"},
        {"unknown ability", false,
         legend + monsterHeader + "ogre O brown 22 105 18 24 86 256 1000 1000 161 20 3 11 11 Roars 0 1 0\n",
         "data/monsters.txt:3: \"ogre\": unknown ability \"Roars\" (one of: - CausesConfusion DrainsLife Blinks "
         "ContagiousSickness Poisonous ColdTouch WarmTouch Knockbacks CausesBleeding Paralyzes Reincarnates Explodes "
         "DeflectsMissiles SummonsHelp BurnsEnergy SlowingTouch Frostbites Immobilizes CausesClumsiness "
         "DeterioratesItems CrumblesWalls TerrainSpecific Spiky Stalker Chameleon PackCreature ThreeStrikes Charges "
         "CounterAttacks StillDeciding CausesFear SoaksClothes)"},
        {"ranged not a flag", false,
         legend + monsterHeader + "ogre O brown 22 105 18 24 86 256 1000 1000 161 20 3 11 11 - 2 1 0\n",
         "data/monsters.txt:3: \"ogre\": ranged 2 is outside 0..1"},
        {"duplicate monster", false, legend + monsterHeader + ratRow + ratRow,
         "data/monsters.txt:4: \"rat\": name used twice (first on line 3)"},
    };
    for (const BadTable& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            if (c.items) {
                parseItems(c.text);
            } else {
                parseMonsters(c.text);
            }
            // Records the failure and goes on, so one accepted table does not hide the cases after
            // it.
            ADD_FAILURE() << "the table was accepted";
        } catch (const datac::DataError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(DataCompiler, WritesWholeFilesOrNothing) {
    ScratchDirectory scratch;
    std::vector<std::uint8_t> bytes = datac::encodeItemFile(parseItems(itemHeader + arrowRow).rows);
    // An old file is laid down first, so the write has to replace something; its three bytes
    // cannot be mistaken for the size expected below.
    scratch.write("items.shd", std::string("old"));
    datac::writeFileReplacing("items.shd", bytes);
    EXPECT_EQ(std::filesystem::file_size("items.shd"), 25754u);
    // No temporary file may stay behind after a successful write.
    EXPECT_FALSE(std::filesystem::exists("items.shd.tmp"));

    // A missing folder is an error; the writer must not create it.
    EXPECT_THROW(datac::writeFileReplacing("no-such-folder/items.shd", bytes), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

}  // namespace

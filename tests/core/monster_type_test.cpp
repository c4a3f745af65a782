/*
 * Checks how monsters.shd becomes the global monsterTypes table: where each field lies, how
 * colours are worked out on loading, how names are cut and which error screens come before the
 * program quits. Rows go through the datac encoder into a scratch file, and loadMonsterTypes reads
 * them back for a field by field comparison. A record laid out by hand checks the encoder on its
 * own, since a mistake made alike in encoder and loader would cancel out.
 */
#include "core/monster_type.h"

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

namespace monster_type_tests {

// Writes value lowest byte first: 1500, or 0x5DC, becomes DC 05 00 00. The cast to unsigned gives
// negative values a well-defined bit pattern to shift. The caller must leave room for four bytes
// from at on, as the index is not checked.
void putI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Every field distinct; the experience needs more than 32 bits.
MonsterType distinctMonster() {
    // colour stays unset, because the loader derives it from fileColour.
    MonsterType row;
    row.meleeArmour = 11;
    row.rangedArmour = 12;
    row.fileColour = 3;
    row.dodge = 140;
    row.experience = 0x123456789ALL;
    row.hitPoints = 231;
    row.damageMax = 59;
    row.damageMin = 35;
    row.missChance = 201;
    std::strcpy(row.name, "frost devil");
    row.glyph = 'D';
    row.hasRangedAttack = 1;
    row.livingBeing = 1;
    row.regenAmount = 6;
    row.regenPeriod = 21;
    row.ability = 17;
    row.speed = 1500;
    row.actionCost = 999;
    row.spareFlag = 0xA5;
    row.level = 50;
    return row;
}

std::vector<std::uint8_t> handBuiltMonsterFile(int row) {
    std::vector<std::uint8_t> bytes = datac::encodeMonsterFile({});
    // Records of 138 bytes follow a version word of 4 bytes, so row 101 starts at 4 + 13938 =
    // 13942, and 250 rows end at 34504.
    std::size_t at = 4 + static_cast<std::size_t>(row) * 138;
    putI32(bytes, at + 0, 11);
    putI32(bytes, at + 4, 12);
    putI32(bytes, at + 8, 3);
    putI32(bytes, at + 12, 140);
    // The 64-bit experience 0x123456789A is split in two, low half first.
    putI32(bytes, at + 16, 0x3456789A);
    putI32(bytes, at + 20, 0x12);
    putI32(bytes, at + 24, 231);
    putI32(bytes, at + 28, 59);
    putI32(bytes, at + 32, 35);
    putI32(bytes, at + 36, 201);
    // Copies the 11 characters without a terminator; the rest of the 64 bytes keeps what the
    // encoder gave the empty row.
    std::memcpy(&bytes[at + 40], "frost devil", 11);
    bytes[at + 104] = 'D';
    // The glyph takes a single byte, so the integers right after it lie at odd offsets, with no
    // padding to align them.
    putI32(bytes, at + 105, 1);
    putI32(bytes, at + 109, 1);
    putI32(bytes, at + 113, 6);
    putI32(bytes, at + 117, 21);
    putI32(bytes, at + 121, 17);
    putI32(bytes, at + 125, 1500);
    putI32(bytes, at + 129, 999);
    bytes[at + 133] = 0xA5;
    putI32(bytes, at + 134, 50);
    return bytes;
}

// Leaves out colour, which only the loader works out; the tests check it apart.
void expectSameMonster(const MonsterType& a, const MonsterType& b) {
    EXPECT_EQ(a.fileColour, b.fileColour);
    EXPECT_STREQ(a.name, b.name);
    EXPECT_EQ(a.glyph, b.glyph);
    EXPECT_EQ(a.damageMin, b.damageMin);
    EXPECT_EQ(a.damageMax, b.damageMax);
    EXPECT_EQ(a.hitPoints, b.hitPoints);
    EXPECT_EQ(a.dodge, b.dodge);
    EXPECT_EQ(a.missChance, b.missChance);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.actionCost, b.actionCost);
    EXPECT_EQ(a.experience, b.experience);
    EXPECT_EQ(a.regenPeriod, b.regenPeriod);
    EXPECT_EQ(a.regenAmount, b.regenAmount);
    EXPECT_EQ(a.meleeArmour, b.meleeArmour);
    EXPECT_EQ(a.rangedArmour, b.rangedArmour);
    EXPECT_EQ(a.spareFlag, b.spareFlag);
    EXPECT_EQ(a.ability, b.ability);
    EXPECT_EQ(a.hasRangedAttack, b.hasRangedAttack);
    EXPECT_EQ(a.livingBeing, b.livingBeing);
}

class MonsterTypeFile : public ::testing::Test {
protected:
    void SetUp() override {
        memterm::reset();
        player = Player{};
        dataVersion = 105;
        // With 0 here, a 105 after loading can only have come from the load.
        monsterTypesVersion = 0;
        for (MonsterType& row : monsterTypes) row = MonsterType{};
    }
    void TearDown() override {
        for (MonsterType& row : monsterTypes) row = MonsterType{};
    }
    ScratchDirectory scratch;
};

TEST_F(MonsterTypeFile, RecordsSitAtTheirOffsetsAndLoadWithTheirColours) {
    // Row 0 alone would not reveal a wrong record size; 249 is the last row and ends with the
    // file.
    for (int row : {0, 101, 249}) {
        SCOPED_TRACE(row);
        std::vector<MonsterType> rows(MonsterTypeCount);
        rows[static_cast<std::size_t>(row)] = distinctMonster();
        std::vector<std::uint8_t> encoded = datac::encodeMonsterFile(rows);
        ASSERT_EQ(encoded.size(), 34504u);
        EXPECT_EQ(encoded, handBuiltMonsterFile(row));

        scratch.write("monsters.shd", encoded);
        loadMonsterTypes(monsterTypes);
        EXPECT_EQ(monsterTypesVersion, 105);
        expectSameMonster(monsterTypes[row], distinctMonster());
        // File colour 3 is dark grey on screen.
        EXPECT_EQ(monsterTypes[row].colour, 8);
        // An empty row is loaded and coloured too: file colour 0 is red.
        const MonsterType& empty = monsterTypes[row == 0 ? 1 : 0];
        expectSameMonster(empty, MonsterType{});
        EXPECT_EQ(empty.colour, 4);
    }
}

TEST_F(MonsterTypeFile, CompiledTableLoadsBack) {
    std::istringstream text(
        "name glyph colour level hp dmin dmax dodge miss speed cost exp regper regamt armour rarmour ability ranged "
        "living spare\n"
        "rat r brown 1 10 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0\n"
        "\"ice walker\" W lightcyan 23 109 18 26 89 254 1000 1000 203 20 3 11 11 TerrainSpecific 1 0 7\n");
    datac::MonsterTable table = datac::parseMonsterTable(text, "monsters.txt");
    scratch.write("monsters.shd", datac::encodeMonsterFile(table.rows));
    loadMonsterTypes(monsterTypes);
    // Goes over all MonsterTypeCount rows, so it relies on the parser handing back a full table
    // although the text names two monsters.
    for (int r = 0; r < MonsterTypeCount; ++r) {
        SCOPED_TRACE(r);
        expectSameMonster(monsterTypes[r], table.rows[static_cast<std::size_t>(r)]);
    }
    EXPECT_STREQ(monsterTypes[1].name, "ice walker");
    EXPECT_EQ(monsterTypes[1].ability, 22);
    EXPECT_EQ(monsterTypes[1].colour, 11);
    EXPECT_EQ(monsterTypes[0].colour, 6);
}

TEST_F(MonsterTypeFile, NameFullToItsEndIsCutToStayTerminated) {
    std::vector<std::uint8_t> bytes = datac::encodeMonsterFile({});
    // Fills the whole name of row 0, bytes 44 to 107, leaving no zero to end it. The loader keeps
    // 63 of the 64 letters, since the last place is needed for the terminator.
    std::memset(&bytes[4 + 40], 'z', 64);
    scratch.write("monsters.shd", bytes);
    loadMonsterTypes(monsterTypes);
    EXPECT_EQ(std::string(monsterTypes[0].name), std::string(63, 'z'));
}

std::vector<ExpectedText> missingFileHelp() {
    return {
        {22, 2, "You don't have the monsters.shd file!", Red},
        {0, 4, "Windows:", Red},
        {1, 5, "If you're using the pre-configured shortcut for the first time now, you didn't", Red},
        {1, 6, "enter the working directory correctly to the shortcut. The first line in the", Red},
        {1, 7, "shortcut should point to the .exe, you did this correctly, but the second line", Red},
        {1, 8, "needs to point to the folder where the data files are: this folder. Go back", Red},
        {1, 9, "and make sure the first line is for example \"C:\\...\\SH\\Skarn Hollows.exe\"", Red},
        {1, 10, "and the second is \"C:\\...\\SH\\ This should fix it.    ", Red},
        {0, 12, "Linux/OS X/General:", Red},
        {1, 13, "If you're sure you have the file next to this executable file, make sure that", Red},
        {1, 14, "your working directory is set to the folder where the files are. Your computer", Red},
        {1, 15, "could be looking for the files from your home folder. Consult Google or try", Red},
        {1, 16, "running the executable from the terminal instead of double clicking the file.", Red},
        {28, 18, "Press a key to exit.", Red},
    };
}

struct MonsterFileErrorCase {
    const char* what;
    bool present;
    std::int32_t version;
    long length;  // -1: the whole file
    std::vector<ExpectedText> screen;
};

TEST_F(MonsterTypeFile, BadFileShowsItsErrorWaitsForAKeyAndQuits) {
    const std::vector<ExpectedText> wrongVersion = {{20, 4, "The monster file's version isn't correct.", Red},
                                                    {28, 5, "Press a key to exit.", Red}};
    const std::vector<ExpectedText> damaged = {{20, 4, "The monsters.shd file is damaged.", Red},
                                               {28, 5, "Press a key to exit.", Red}};
    // The version must match exactly, so 104 and 106 both fail. A file too short even for the
    // version word counts as damaged, not as a wrong version.
    const MonsterFileErrorCase cases[] = {
        {"missing", false, 105, -1, missingFileHelp()},
        {"version 104", true, 104, -1, wrongVersion},
        {"version 106", true, 106, -1, wrongVersion},
        {"version 0", true, 0, -1, wrongVersion},
        {"one byte short", true, 105, 34503, damaged},
        {"half a version word", true, 105, 2, damaged},
    };
    for (const MonsterFileErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away a file left by an earlier case, so that a case without a file finds none,
        // whatever its place in the table.
        std::remove("monsters.shd");
        if (c.present) {
            std::vector<std::uint8_t> bytes = datac::encodeMonsterFile({distinctMonster()}, c.version);
            if (c.length >= 0) bytes.resize(static_cast<std::size_t>(c.length));
            scratch.write("monsters.shd", bytes);
        }
        // EXPECT_EXIT runs the block in a child process, because a loader that quits would take
        // the test program with it; the key and the expected screen exist only there. The screen
        // has to be registered first, since loadMonsterTypes does not return. ScreenAsExpected is
        // matched against what the child writes to stderr.
        EXPECT_EXIT(
            {
                expectScreenAtExit(c.screen);
                memterm::pushKey('\n');
                loadMonsterTypes(monsterTypes);
            },
            ::testing::ExitedWithCode(1), ScreenAsExpected);
    }
}

}  // namespace monster_type_tests

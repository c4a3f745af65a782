/*
 * Draws the status panel into an in-memory terminal and reads back the text and colours of rows 22
 * to 24: the separator, the line of points and attributes, and the line of counters followed by
 * the condition tags. The panel takes its input from globals, above all player, so a test sets
 * fields, calls drawStatusPanel and then inspects cells. The fixture resets those globals before a
 * test, and the table-driven tests renew player and the terminal again for each case. Where a test
 * draws twice without a reset, it checks what the second drawing overwrites or leaves alone.
 */
#include "core/status_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "tests/support/memory_terminal.h"

namespace status_panel_tests {

// Indexes into itemTypes. SetUp fills these entries, and carry takes them as the type of an item.
enum : int { Bow = 0, Arrow = 1, Sword = 2 };

// Where the tags begin for a default player: right after
// "$: 0 Xp: 0% CL: 1 DL: 1 T: 0 ".
constexpr int DefaultTagColumn = 29;

class StatusPanelTest : public ::testing::Test {
protected:
    // The globals outlive a test, so whatever the panel reads is put back here: a leftover
    // condition or item type would change the expected rows.
    void SetUp() override {
        memterm::reset();
        player = Player{};
        messageLog = MessageLog{};
        // With this at zero the panel leaves row 22 alone, so a test that wants the separator has
        // to call clearScreen first.
        fullRedraw = 0;
        for (ItemType& type : itemTypes) type = ItemType{};
        itemTypes[Bow].inUse = 1;
        itemTypes[Bow].itemClass = ClassWeapon;
        // Bow and Sword are both weapons and differ here only in subKind. That difference is what
        // turns the arrow field on and off in the bow test.
        itemTypes[Bow].subKind = 2;
        itemTypes[Arrow].inUse = 1;
        itemTypes[Arrow].itemClass = ClassAmmunition;
        itemTypes[Sword].inUse = 1;
        itemTypes[Sword].itemClass = ClassWeapon;
        itemTypes[Sword].subKind = 0;
        arrowItemType = Arrow;
    }

    // Appends an item and returns its index, the form in which player.mainWeapon refers to it. The
    // index stays right only while nothing before that item is removed.
    static int carry(int type, int quantity = 1) {
        ItemData item;
        item.type = type;
        item.quantity = quantity;
        player.carriedItems.push_back(item);
        return static_cast<int>(player.carriedItems.size()) - 1;
    }
    // Returns the rest of the row up to column 79, trailing blanks included, so a comparison also
    // notices stray text behind the tags.
    static std::string row24From(int x) { return memterm::rowText(24).substr(static_cast<std::size_t>(x)); }
};

TEST_F(StatusPanelTest, NewPlayerAfterAClear) {
    clearScreen();
    drawStatusPanel();
    EXPECT_EQ(memterm::rowText(22), std::string(80, '-'));
    // Stops at the first wrong column instead of reporting up to 80 failures for one missing line.
    for (int x = 0; x < 80; ++x) ASSERT_EQ(memterm::colourAt(x, 22), Blue) << x;
    // Drawing the panel uses up the redraw request, so the next panel does not paint the separator
    // again.
    EXPECT_EQ(fullRedraw, 0);

    const std::string line1 = "HP: 28/28 SP: 10/10 Style: Norm Str: 12 Vit: 11 Dex: 9 Agi: 9 Sta: 9";
    EXPECT_EQ(memterm::rowText(23), line1 + std::string(80 - line1.size(), ' '));
    // Column 79 is never written by a marked-up print.
    EXPECT_EQ(memterm::colourAt(79, 23), -1);
    const std::string line2 = "$: 0 Xp: 0% CL: 1 DL: 1 T: 0 ";
    // Ties the constant to the text it is derived from: the fields take 5 + 7 + 6 + 6 + 5 = 29
    // columns. If the default line changes, this fails before the tag tests have to be puzzled
    // out.
    ASSERT_EQ(static_cast<int>(line2.size()), DefaultTagColumn);
    EXPECT_EQ(memterm::rowText(24), line2 + std::string(80 - line2.size(), ' '));

    struct Colour {
        int x, y, colour;
    };
    // Cells picked at the borders between label and value. In "HP: 28/28" the numbers at 4 and 7
    // are light red but the slash at 6 has the label's light blue, as does the percent sign at
    // column 10 of row 24.
    const Colour colours[] = {
        {0, 23, LightBlue},   {4, 23, LightRed},   {6, 23, LightBlue},  {7, 23, LightRed},   {10, 23, LightBlue},
        {14, 23, LightGreen}, {20, 23, LightBlue}, {27, 23, LightCyan}, {32, 23, LightBlue}, {37, 23, LightCyan},
        {45, 23, LightCyan},  {67, 23, LightCyan}, {0, 24, LightBlue},  {3, 24, LightCyan},  {9, 24, LightCyan},
        {10, 24, LightBlue},  {16, 24, LightCyan}, {22, 24, LightCyan}, {27, 24, LightCyan},
    };
    for (const Colour& c : colours) EXPECT_EQ(memterm::colourAt(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(StatusPanelTest, SeparatorOnlyAfterAClear) {
    drawStatusPanel();  // no clear since the last panel
    EXPECT_EQ(memterm::colourAt(0, 22), -1);
    clearScreen();
    drawStatusPanel();
    // Marks the separator so that a repaint would show. The next panel comes without a clear, so
    // the four letters must survive beside the dashes of the earlier one.
    printTextAt("XXXX", 0, 22, Magenta);
    drawStatusPanel();
    EXPECT_EQ(memterm::rowText(22).substr(0, 5), "XXXX-");
}

TEST_F(StatusPanelTest, EachTagInItsColour) {
    struct Case {
        const char* text;
        std::function<void()> set;
        int colour;
    };
    // The warmth cases sit on both sides of each limit: up to 0 is Freezing, to 2000 Cold, to 4000
    // Cool, to 6000 no tag, to 8000 Warm, to 10000 Hot, and above that Boiling. The other cases
    // rely on a new player's warmth showing no tag.
    const std::vector<Case> cases = {
        {"Par ", [] { player.paralysisTurns = 1; }, Blue},
        {"Sle ", [] { player.sleepTurns = 1; }, LightBlue},
        {"Con ", [] { player.confusionTurns = 1; }, LightMagenta},
        {"Sic ", [] { player.sicknessTurns = 1; }, Green},
        {"Imm ", [] { player.immobilisedTurns = 1; }, White},
        {"Fea ", [] { player.horrorTurns = 1; }, Magenta},
        {"Ble ", [] { player.bleedingTurns = 1; }, LightRed},
        {"Poi ", [] { player.poisonTurns = 1; }, LightGreen},
        {"Clu ", [] { player.clumsinessTurns = 1; }, Yellow},
        {"Slo ", [] { player.slownessTurns = 1; }, LightGrey},
        {"Fro ", [] { player.frostbite = 1; }, LightCyan},
        {"Mask ", [] { player.berserkState = MaskAbsorbed; }, Red},
        {"Ber ", [] { player.berserkState = BerserkStronger; }, Red},
        {"Ber ", [] { player.berserkState = BerserkSwifter; }, Red},
        {"Spd+ ", [] { player.speedBoost = 1; }, LightGreen},
        {"Armr+ ", [] { player.stoneSkin = 1; }, Brown},
        {"Burd ", [] { player.burdened = 1; }, Brown},
        {"Freezing ", [] { player.warmth = 0; }, Cyan},
        {"Freezing ", [] { player.warmth = -50; }, Cyan},
        {"Cold ", [] { player.warmth = 1; }, LightCyan},
        {"Cold ", [] { player.warmth = 2000; }, LightCyan},
        {"Cool ", [] { player.warmth = 2001; }, White},
        {"Cool ", [] { player.warmth = 4000; }, White},
        {"", [] { player.warmth = 4001; }, -1},
        {"", [] { player.warmth = 6000; }, -1},
        {"Warm ", [] { player.warmth = 6001; }, Yellow},
        {"Warm ", [] { player.warmth = 8000; }, Yellow},
        {"Hot ", [] { player.warmth = 8001; }, LightRed},
        {"Hot ", [] { player.warmth = 10000; }, LightRed},
        {"Boiling ", [] { player.warmth = 10001; }, Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The fresh player has to come before c.set, which would otherwise be undone. The terminal
        // is reset too, so that a tag from the previous case cannot satisfy this one.
        player = Player{};
        memterm::reset();
        c.set();
        drawStatusPanel();
        const std::string tag = c.text;
        EXPECT_EQ(row24From(DefaultTagColumn), tag + std::string(80 - DefaultTagColumn - tag.size(), ' '));
        // The cases without a tag have no cell to check, and their size of 0 would put the second
        // position before the tag column.
        if (!tag.empty()) {
            EXPECT_EQ(memterm::colourAt(DefaultTagColumn, 24), c.colour);
            // Size minus 2 is the last letter, as the tag ends in a blank: for "Par " it is offset
            // 2, the r. First and last letter together show that the colour covers the word.
            EXPECT_EQ(memterm::colourAt(DefaultTagColumn + static_cast<int>(tag.size()) - 2, 24), c.colour);
        }
    }
}

TEST_F(StatusPanelTest, TagsComeInTheirOrderAsFarAsTheyFit) {
    struct Case {
        const char* what;
        int gold;
        int turns;
        std::function<void()> set;
        int column;  // where the tags begin
        const char* tags;
    };
    // Shared by the first two cases, so that only the width of the counters decides whether
    // "Freezing " still fits.
    auto crowd = [] {
        player.paralysisTurns = 3;
        player.sleepTurns = 3;
        player.confusionTurns = 3;
        player.bleedingTurns = 3;
        player.poisonTurns = 3;
        player.burdened = 1;
        player.warmth = -10;
    };
    // The starting column is 29 plus the extra digits. Gold and turns of 1000000000 have ten
    // digits instead of one, giving 29 + 9 + 9 = 47; a turn count of 100000000 has nine, giving 29
    // + 9 + 8 = 46. The order of tags is the panel's own, not that of the assignments: Imm is set
    // before the last two yet comes after Poi.
    const std::vector<Case> cases = {
        {"everything fits", 0, 0, crowd, 29, "Par Sle Con Ble Poi Burd Freezing "},
        // 47 + 25 = 72; "Freezing " would end at 81.
        {"the last one no longer fits", 1000000000, 1000000000, crowd, 47, "Par Sle Con Ble Poi Burd "},
        // 46 + 7 x 4 = 74: "Armr+ " would pass column 79, the shorter "Burd " after it still fits.
        {"a later shorter tag is still tried", 1000000000, 100000000,
         [] {
             player.paralysisTurns = 1;
             player.sleepTurns = 1;
             player.confusionTurns = 1;
             player.sicknessTurns = 1;
             player.feverTurns = 0;
             player.bleedingTurns = 1;
             player.poisonTurns = 1;
             player.immobilisedTurns = 1;
             player.stoneSkin = 1;
             player.burdened = 1;
         },
         46, "Par Sle Con Sic Ble Poi Imm Burd "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        memterm::reset();
        player.gold = c.gold;
        player.turnCount = c.turns;
        c.set();
        drawStatusPanel();
        const std::string tags = c.tags;
        const std::string row = memterm::rowText(24);
        EXPECT_EQ(row.substr(static_cast<std::size_t>(c.column - 1), 1), " ");
        // Comparing through to the end of the row also proves that a tag without room is left out
        // whole, not cut off.
        EXPECT_EQ(row.substr(static_cast<std::size_t>(c.column)),
                  tags + std::string(80 - static_cast<std::size_t>(c.column) - tags.size(), ' '));
    }
}

TEST_F(StatusPanelTest, TagsThatHaveGoneAreWiped) {
    player.paralysisTurns = 1;
    player.poisonTurns = 1;
    drawStatusPanel();
    EXPECT_EQ(row24From(DefaultTagColumn).substr(0, 8), "Par Poi ");
    player.paralysisTurns = 0;
    // The terminal is not reset in between, so the panel itself has to clear the old text. Poi
    // moves from column 33 to 29, and its former place must be blank.
    drawStatusPanel();
    EXPECT_EQ(row24From(DefaultTagColumn), "Poi " + std::string(80 - DefaultTagColumn - 4, ' '));
}

TEST_F(StatusPanelTest, ArrowFieldWithABowInTheMainHand) {
    player.mainWeapon = carry(Bow);
    // Added after the bow, so the pop_back further down removes the arrows and leaves mainWeapon's
    // index valid.
    carry(Arrow, 23);
    player.sleepTurns = 1;
    drawStatusPanel();
    const std::string line2 = "Arw: 23 $: 0 Xp: 0% CL: 1 DL: 1 T: 0 Sle ";
    EXPECT_EQ(memterm::rowText(24).substr(0, line2.size()), line2);
    EXPECT_EQ(memterm::colourAt(0, 24), Green);
    EXPECT_EQ(memterm::colourAt(5, 24), LightCyan);
    // "Arw: 23 " takes 8 columns, which moves the tags from 29 to 37.
    EXPECT_EQ(memterm::colourAt(37, 24), LightBlue);  // the tag, right after the line

    player.carriedItems.pop_back();  // no arrows left
    drawStatusPanel();
    EXPECT_EQ(memterm::rowText(24).substr(0, 7), "Arw: 0 ");

    // Changes the type in place, so mainWeapon still refers to the same item and only the kind of
    // weapon differs. The field then vanishes altogether, whereas a bow without arrows shows 0.
    player.carriedItems[0].type = Sword;  // not a bow: no field
    drawStatusPanel();
    EXPECT_EQ(memterm::rowText(24).substr(0, 5), "$: 0 ");
}

TEST_F(StatusPanelTest, NumberFields) {
    struct Case {
        const char* what;
        std::function<void()> set;
        int row;
        const char* text;
        int x;
        int colour;  // of the value after the label
    };
    // Values shown differ from those stored in places: 999 of 1000 gives 99%, a threshold of 0
    // gives 0%, and floorIndex 3 reads DL: 4. Boosts are added to the attribute, so 12 + 3 shows
    // as 15 and 9 - 2 as 7, in magenta whether they raise or lower it. An unknown style leaves an
    // empty word, hence the two blanks before Str.
    const std::vector<Case> cases = {
        {"no experience", [] {}, 24, "Xp: 0%", 5, LightCyan},
        {"999 of 1000 is truncated",
         [] {
             player.experience = 999;
             player.experienceForNextLevel = 1000;
         },
         24, "Xp: 99%", 5, LightCyan},
        {"half way", [] { player.experience = 21; }, 24, "Xp: 50%", 5, LightCyan},
        {"next level unknown",
         [] {
             player.experience = 5;
             player.experienceForNextLevel = 0;
         },
         24, "Xp: 0%", 5, LightCyan},
        {"gold, level, floor and turn",
         [] {
             player.gold = 120;
             player.level = 3;
             player.floorIndex = 3;
             player.turnCount = 812;
         },
         24, "$: 120 Xp: 0% CL: 3 DL: 4 T: 812 ", 0, LightCyan},
        {"strength boost", [] { player.strengthBoost = 3; }, 23, "Str: 15", 32, Magenta},
        {"dexterity boost", [] { player.dexterityBoost = -2; }, 23, "Dex: 7", 48, Magenta},
        {"agility boost", [] { player.agilityBoost = 1; }, 23, "Agi: 10", 55, Magenta},
        {"aggressive style", [] { player.fightingStyle = StyleAggressive; }, 23, "Style: Aggr", 20, LightCyan},
        {"fast style", [] { player.fightingStyle = StyleFast; }, 23, "Style: Fast", 20, LightCyan},
        {"no style word", [] { player.fightingStyle = 9; }, 23, "Style:  Str: 12", 20, LightCyan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        memterm::reset();
        c.set();
        drawStatusPanel();
        const std::string text = c.text;
        const std::size_t at = memterm::rowText(c.row).find(text);
        // The position is used as a column below, so a text that was not found has to end the test
        // here, with the row shown for diagnosis.
        ASSERT_NE(at, std::string::npos) << memterm::rowText(c.row);
        EXPECT_EQ(static_cast<int>(at), c.x);
        // The label is light blue, the value after it in its own colour.
        const int valueX = c.x + static_cast<int>(text.find(' ')) + 1;
        EXPECT_EQ(memterm::colourAt(c.x, c.row), LightBlue);
        // The value starts after the text's first blank: in "Str: 15" at column 32 that blank is
        // at offset 4, so the cell checked is 37.
        EXPECT_EQ(memterm::colourAt(valueX, c.row), c.colour);
    }
    // After the boost runs out the plain value comes back in light cyan.
    player = Player{};
    player.strengthBoost = 3;
    drawStatusPanel();
    player.strengthBoost = 0;
    drawStatusPanel();
    // No reset came between the two drawings, so both the 15 and its magenta had to be
    // overwritten. The trailing blank shows that no old digit is left behind.
    EXPECT_EQ(memterm::textAt(32, 23, 8), "Str: 12 ");
    EXPECT_EQ(memterm::colourAt(37, 23), LightCyan);
}

TEST_F(StatusPanelTest, FeverShowsFevAndHot) {
    player.feverTurns = 5;
    // On its own a warmth of 0 would show "Freezing " in cyan. With a fever the panel shows Hot
    // instead, next to the fever's own tag.
    player.warmth = 0;  // the fever wins over the cold
    drawStatusPanel();
    EXPECT_EQ(row24From(DefaultTagColumn).substr(0, 9), "Fev Hot  ");
    EXPECT_EQ(memterm::colourAt(DefaultTagColumn, 24), Cyan);
    EXPECT_EQ(memterm::colourAt(DefaultTagColumn + 4, 24), LightRed);
}

TEST_F(StatusPanelTest, ALongFirstLineStopsBeforeTheLastColumn) {
    player.hitPoints = -2000000000;
    player.maxHitPoints = 2000000000;
    player.specialPoints = 2000000000;
    player.maxSpecialPoints = 2000000000;
    // The earlier fields now fill 27 + 26 + 12 = 65 columns, so "Str: 2000000000" would run from
    // 65 to 79 and put its last digit in the final column.
    player.strength = 2000000000;
    drawStatusPanel();
    EXPECT_EQ(memterm::rowText(23).substr(0, 16), "HP: -2000000000/");
    // A colour of -1 means that nothing was written to the cell, so the line was cut before it.
    EXPECT_EQ(memterm::colourAt(79, 23), -1);
}

}  // namespace status_panel_tests

// The rows of the item lists, the pager and the list cursor.
#include "items/item_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "items/list_cursor.h"
#include "tests/items/item_list_fixture.h"

namespace item_rows_tests {

using namespace itemlist;

// Draws item rows into the in-memory terminal and reads back their text and colours, from one row
// up to the page and the cursor that moves over it. A page shows 20 items on screen rows 4 to 23,
// below the label on row 3, and row 24 is kept blank; an item's index is page times 20 plus row.
// The pack row and the pick-up row have different columns but both start the name at column 34.
// The pack and the cell are shared state, so loops empty them before each case to put the drawn
// item at index 0.
class ItemRows : public ItemListTest {
protected:
    // Column 0 stands for the whole row here; how far the highlight reaches is checked in its own
    // test.
    static bool highlighted(int screenRow) {
        return memterm::attrAt(0, screenRow) == onHighlight(LightCyan);
    }
};

// One pack item and the stretches of its row that matter. Blanks inside or at the end of a text
// are compared too, so they pin where a column ends.
struct RowCase {
    const char* what;
    int type;
    int quantity;
    int durability;
    int identified;
    int blessState;
    // Holds a weapon's prefix or the wetness of cloth, depending on the type; the cases without
    // either pass -1.
    int prefixOrWetness;
    std::vector<std::pair<int, std::string>> texts;  // column and the text shown from it
    // A negative value skips the colour check.
    int nameColour;                                   // the colour at column 34
};

TEST_F(ItemRows, CarriedRowColumnsAndColours) {
    const std::string name41(41, 'x');
    const std::string name40(40, 'y');
    // Kinds 30 and 31 sit on both sides of a length limit: a 40-character name still gets its "1H
    // " in front, while a 41-character one is shown without it.
    defineKind(30, name41.c_str(), ClassWeapon, GripOneHanded, 1, 2);
    defineKind(31, name40.c_str(), ClassWeapon, GripOneHanded, 1, 2);
    itemTypes[30].maxDurability = itemTypes[31].maxDurability = 30;
    defineKind(32, "chain mail", ClassArmour, WearChest, 6, 0);
    // With a one-digit maximum the slash still stands at column 13 and the base value at 19, so a
    // short maximum has to be padded.
    itemTypes[32].maxDurability = 8;
    itemTypes[32].weight = 2;
    // Potions are known by kind, so the blue one shows its real name although the item itself is
    // passed as unidentified.
    player.identifiedTypes[BluePotion] = 1;

    // Weight is for one piece: a sword shows 2 at quantity 1 and at 1000. Identified equipment is
    // red when cursed and yellow when blessed, and unidentified equipment is grey whatever its
    // blessing; potions stay light blue even when cursed. At quantity 1000 with durability 100 the
    // name slides from column 34 to 36, so that row skips the colour check.
    const std::vector<RowCase> cases = {
        {"weapon", Sword, 1, 10, 1, 0, -1,
         {{0, "     1     10/30   5.5    2       1H sword"}}, LightBlue},
        {"quantity 9", Sword, 9, 10, 1, 0, -1, {{5, "9     10/30"}}, LightBlue},
        {"quantity 10", Sword, 10, 10, 1, 0, -1, {{5, "10    10/30"}}, LightBlue},
        {"quantity 100", Sword, 100, 10, 1, 0, -1, {{5, "100   10/30"}}, LightBlue},
        {"quantity 1000 pushes the row", Sword, 1000, 100, 1, 0, -1,
         {{5, "1000   100/30   5.5    2       1H sword"}}, -2},
        {"durability 5 of 30", Sword, 1, 5, 1, 0, -1, {{10, "  5/30   5.5"}}, LightBlue},
        {"armour of maximum 8", 32, 1, 8, 1, 0, -1, {{10, "  8/8    6.0    2"}}, LightBlue},
        {"shield", Buckler, 1, 10, 1, 0, -1, {{19, "1.5 "}}, LightBlue},
        {"two-handed", GreatAxe, 1, 10, 1, 0, -1, {{19, "8.5    2       2H great axe"}}, LightBlue},
        {"arrows: no base value", Arrow, 30, 0, 1, 0, -1, {{5, "30 "}, {10, std::string(16, ' ')}, {26, "2 "}, {34, "arrow"}}, LightBlue},
        {"thrown ammunition", Dart, 5, 0, 1, 0, -1, {{5, "5 "}, {19, "3.0 "}, {26, "2 "}, {34, "dart"}}, LightBlue},
        {"heavy", Sword, 1, 10, 1, 0, PrefixHeavy, {{26, "12      1H heavy sword"}}, LightBlue},
        {"anti-weight", Sword, 1, 10, 1, 0, PrefixAntiWeight, {{26, "0       1H anti-weight sword"}}, LightBlue},
        {"wet cloth keeps its weight", Shirt, 1, 10, 1, 0, 300, {{19, "3.0    2       wet linen shirt"}}, LightBlue},
        {"unidentified weapon", Sword, 1, 10, 0, 1, -1, {{34, "1H sword"}}, DarkGrey},
        {"cursed weapon", Sword, 1, 10, 1, -1, -1, {{34, "1H sword"}}, LightRed},
        {"blessed armour", Plate, 1, 10, 1, 1, -1, {{34, "plate mail"}}, Yellow},
        {"unknown potion", RedPotion, 2, 0, 0, -1, -1, {{5, "2 "}, {10, std::string(16, ' ')}, {26, "2 "}, {34, "purple potion"}}, LightBlue},
        {"known potion", BluePotion, 1, 0, 0, 1, -1, {{34, "potion of energy"}}, LightBlue},
        {"unidentified ring", Ring, 1, 0, 0, 0, -1, {{34, "jade ring"}}, DarkGrey},
        {"identified cursed ring", Ring, 1, 0, 1, -1, -1, {{34, "jade ring"}}, LightRed},
        {"wand", Wand, 1, 3, 0, 0, -1, {{5, "1 "}, {10, std::string(16, ' ')}, {26, "2 "}, {34, "oak wand"}}, LightBlue},
        {"food, valuable, material", Gem, 3, 0, 0, 1, -1, {{34, "ruby"}}, LightBlue},
        {"41-character weapon name", 30, 1, 10, 1, 0, -1, {{34, name41.substr(0, 44)}}, LightBlue},
        {"40-character weapon name", 31, 1, 10, 1, 0, -1, {{34, "1H " + name40.substr(0, 41)}}, LightBlue},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        memterm::reset();
        // carryWorn returns a reference to the item in the pack, which lets the quantity be set
        // after it was added.
        carryWorn(c.type, c.durability, c.identified, c.blessState, c.prefixOrWetness).quantity = c.quantity;
        player.drawItemRow(false, 7, 0);
        for (const auto& [column, text] : c.texts) {
            EXPECT_EQ(memterm::textAt(column, 7, static_cast<int>(text.size())), text) << "from column " << column;
        }
        // The figures keep one colour whatever the blessing; the name alone carries that
        // information.
        for (int column : {0, 5, 11, 19, 26}) EXPECT_EQ(memterm::colourAt(column, 7), LightCyan);
        if (c.nameColour >= 0) {
            EXPECT_EQ(memterm::colourAt(34, 7), c.nameColour);
        }
    }
}

TEST_F(ItemRows, EmptyWandsEquippedMarksAndTheHighlight) {
    ItemData& wand = carryWorn(Wand, 0);
    // Once the wand is known to be empty, "Empty" fills the durability column, which is blank for
    // the wand in the table above.
    wand.knownEmpty = 1;
    player.drawItemRow(false, 5, 0);
    EXPECT_EQ(rowFrom(5), "     1     Empty          2       oak wand");

    // Every slot marks its item, the readied swap slots too.
    for (int slot = 0; slot < EquipmentSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        // Slots hold pack indices and -1 means nothing worn. All are cleared first, so the star
        // can come just from the slot under test.
        for (std::int32_t& s : player.equipment) s = -1;
        player.equipment[slot] = 0;
        player.drawItemRow(false, 5, 0);
        EXPECT_EQ(memterm::charAt(0, 5), '*');
    }
    // The loop ends with item 0 still in the last slot. It has to be emptied, or the star would
    // remain and the next check would fail.
    player.equipment[SlotSecondHandSwap] = -1;
    player.drawItemRow(true, 5, 0);
    EXPECT_EQ(memterm::charAt(0, 5), ' ');
    // Columns 0 and 11 lie in the figures and 40 and 78 in the name part, hence the change of
    // colour at 34. The name ends at column 41, so column 78 tests the padding.
    for (int column : {0, 11, 40, 78}) {
        EXPECT_EQ(memterm::attrAt(column, 5).pair, onHighlight(column < 34 ? LightCyan : LightBlue).pair)
            << "the highlight reaches the right margin, column " << column;
    }
}

// The columns are quantity at 0, durability at 11, the picked star at 24 and the name at 34.
// Unlike the pack row, this one shows neither the maximum durability nor the grip.
TEST_F(ItemRows, PickUpRowColumns) {
    const struct {
        const char* what;
        int type;
        int quantity;
        int durability;
        int identified;
        int blessState;
        bool picked;
        std::string text;  // the whole row
        int nameColour;
    } cases[] = {
        {"weapon, picked", Sword, 1, 5, 1, 0, true, "1          5            *         sword", LightBlue},
        {"durability 10", Sword, 1, 10, 1, 1, false, "1          10                     sword", Yellow},
        {"cursed armour", Plate, 12, 30, 1, -1, false, "12         30                     plate mail", LightRed},
        {"unidentified", Sword, 100, 7, 0, 1, true, "100        7            *         sword", DarkGrey},
        {"potions", RedPotion, 3, 0, 0, 0, true, "3                       *         purple potion", LightBlue},
        {"arrows", Arrow, 30, 0, 1, 0, false, "30                                arrow", LightBlue},
        {"unidentified ring", Ring, 1, 0, 0, 1, false, "1                                 jade ring", DarkGrey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // drawPickUpRow is given index 0, so an item left from the last case would be drawn
        // instead of the new one.
        clearCell();
        memterm::reset();
        ItemData& item = lay(c.type, c.quantity, c.durability, c.identified);
        item.blessState = c.blessState;
        drawPickUpRow(player, false, 6, 0, c.picked);
        EXPECT_EQ(rowFrom(6), c.text);
        EXPECT_EQ(memterm::colourAt(0, 6), LightCyan);
        EXPECT_EQ(memterm::colourAt(34, 6), c.nameColour);
    }

    clearCell();
    lay(Wand, 1, 2, 0).knownEmpty = 1;
    drawPickUpRow(player, true, 6, 0, false);
    EXPECT_EQ(rowFrom(6), "1          Empty                  oak wand");
    EXPECT_TRUE(memterm::attrAt(78, 6) == onHighlight(LightBlue));
}

TEST_F(ItemRows, PagerLabelsAndBlanksItsRows) {
    // Twenty items fill one page exactly, which must not open an empty second one.
    for (int i = 0; i < 20; ++i) carry(Sword, 0, -1, 1);
    memterm::pushKeys("");
    // The row is filled with 'x' first, so finding it blank proves that the pager wiped it and did
    // not merely leave it unwritten.
    printTextAt(std::string(80, 'x'), 0, 24, White);
    player.drawItemListPage(0);
    EXPECT_EQ(memterm::textAt(69, 3, 10), "Page: 1/1 ");
    EXPECT_EQ(memterm::colourAt(69, 3), Cyan);
    EXPECT_EQ(rowFrom(24), "");
    EXPECT_EQ(rowFrom(23, 34), "1H sword");

    // The 21st item opens a second page and is alone there at row 4, so the rows of the first page
    // have to be blanked below it.
    carry(Plate, 0, -1, 1);
    for (int row = 4; row <= 24; ++row) printTextAt(std::string(80, 'x'), 0, row, White);
    player.drawItemListPage(0);
    EXPECT_EQ(memterm::textAt(69, 3, 9), "Page: 1/2");
    player.drawItemListPage(1);
    EXPECT_EQ(memterm::textAt(69, 3, 9), "Page: 2/2");
    EXPECT_EQ(rowFrom(4, 34), "plate mail");
    for (int row = 5; row <= 24; ++row) EXPECT_EQ(rowFrom(row), "") << "row " << row;

    // Any other mode only labels the page and blanks row 24.
    for (int row = 4; row <= 24; ++row) printTextAt(std::string(80, 'x'), 0, row, White);
    player.drawItemListPage(0, 1);
    EXPECT_EQ(memterm::textAt(69, 3, 9), "Page: 1/2");
    EXPECT_EQ(rowFrom(24), "");
    EXPECT_EQ(memterm::textAt(0, 4, 3), "xxx");
}

// Up and down wrap around the whole list, while the page keys stop at both ends and leave the row
// alone there. A page change by key goes to row 0. With 25 items the last is index 24, page 1 row
// 4; with 20 it is row 19 of page 0, so down wraps and does not open page 1.
TEST_F(ItemRows, ListCursorRules) {
    const struct {
        const char* what;
        int count;
        int page, row;  // where the cursor starts
        int key;
        int toPage, toRow;
    } cases[] = {
        {"down on the last item wraps to page 0", 25, 1, 4, '2', 0, 0},
        {"down on the last item of one page", 5, 0, 4, keys::Down, 0, 0},
        {"down within a page", 25, 0, 3, '2', 0, 4},
        {"down on row 19 shows the next page", 25, 0, 19, '2', 1, 0},
        {"down on row 19 of the last full page wraps", 20, 0, 19, '2', 0, 0},
        {"up on item 0 goes to the last item of the last page", 25, 0, 0, '8', 1, 4},
        {"up on item 0 of one page", 5, 0, 0, keys::Up, 0, 4},
        {"up on row 0 of page 1", 25, 1, 0, '8', 0, 19},
        {"up within a page", 25, 1, 3, '8', 1, 2},
        {"next page", 45, 0, 7, '+', 1, 0},
        {"next page by its key", 45, 1, 7, keys::NextPage, 2, 0},
        {"no page after the last", 45, 2, 2, '+', 2, 2},
        {"previous page", 45, 2, 3, '-', 1, 0},
        {"previous page by its key", 45, 1, 3, keys::PreviousPage, 0, 0},
        {"no page before the first", 45, 0, 3, '-', 0, 3},
        {"a single item never moves down", 1, 0, 0, '2', 0, 0},
        {"a single item never moves up", 1, 0, 0, '8', 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.carriedItems.clear();
        for (int i = 0; i < c.count; ++i) carry(Sword, 0, -1, 1);
        memterm::reset();
        ListCursor cursor = openItemList(player);
        cursor.page = c.page;
        cursor.row = c.row;
        // The cursor was set by hand, so the list is redrawn to put the highlight where the cursor
        // says before the move is tested.
        redrawItemList(player, cursor);
        // True means the key was a cursor key, even when it moved nothing, as with '+' on the last
        // page.
        EXPECT_TRUE(moveListCursor(player, cursor, c.key));
        EXPECT_EQ(cursor.page, c.toPage);
        EXPECT_EQ(cursor.row, c.toRow);
        // Rounds the page count up: 20 items give 19 / 20 + 1 = 1, 25 give 2 and 45 give 3.
        const std::string label =
            "Page: " + std::to_string(c.toPage + 1) + "/" + std::to_string((c.count - 1) / 20 + 1);
        // The label is right-aligned and ends at column 77; "Page: 1/2" has 9 characters and so
        // starts at 69.
        EXPECT_EQ(memterm::textAt(78 - static_cast<int>(label.size()), 3, static_cast<int>(label.size())), label);
        // All 20 rows are checked, so a highlight left on the old row fails as well as a missing
        // one on the new row.
        for (int row = 0; row < 20; ++row) {
            EXPECT_EQ(highlighted(4 + row), row == c.toRow) << "screen row " << 4 + row;
        }
    }
    ListCursor cursor;
    // False tells the caller that the key is not a cursor key.
    EXPECT_FALSE(moveListCursor(player, cursor, 'x'));
}

}  // namespace item_rows_tests

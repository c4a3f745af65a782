/*
 * Moves a highlight through the carried items, twenty to a page, and draws what each move changes.
 * A key goes through moveListCursor, which either repaints two rows of the page on screen or draws
 * a different page whole. The cursor holds just a page and a row, and the pack size is read afresh
 * on each move, so a caller that shortens the pack must bring the cursor back in range itself.
 */
#include "items/list_cursor.h"

#include "core/globals.h"
#include "core/message_rows.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "items/item_rows.h"

namespace {

int itemCount(const Player& p) { return static_cast<int>(p.carriedItems.size()); }

void highlight(const Player& p, const ListCursor& cursor, bool on) {
    p.drawItemRow(on, ItemListFirstRow + cursor.row, cursor.index());
}

// Moves the highlight to another row of the page on screen.
void moveOnPage(const Player& p, ListCursor& cursor, int row) {
    // The old row is repainted before cursor.row changes, because highlight takes both the screen
    // row and the item from the cursor.
    highlight(p, cursor, false);
    cursor.row = row;
    highlight(p, cursor, true);
}

// Draws another page and highlights a row of it.
void turnTo(const Player& p, ListCursor& cursor, int page, int row) {
    cursor.page = page;
    cursor.row = row;
    redrawItemList(p, cursor);
}

void moveUp(const Player& p, ListCursor& cursor) {
    const int count = itemCount(p);
    if (cursor.row > 0) {
        moveOnPage(p, cursor, cursor.row - 1);
    } else if (cursor.page > 0) {
        // A page that has another after it is full, so its last row always holds an item.
        turnTo(p, cursor, cursor.page - 1, ItemListPageRows - 1);
    } else if (count >= 2) {
        // Wraps from the first item to the last. With 45 items the last page is 44 / 20 = 2 and
        // the last row 44 - 40 = 4; a single item stays where it is.
        const int lastPage = (count - 1) / ItemListPageRows;
        const int lastRow = count - 1 - ItemListPageRows * lastPage;
        if (lastPage > 0) {
            turnTo(p, cursor, lastPage, lastRow);
        } else {
            moveOnPage(p, cursor, lastRow);
        }
    }
}

void moveDown(const Player& p, ListCursor& cursor) {
    const int count = itemCount(p);
    const int selected = cursor.index();
    // The last item is tested first, since it may sit on any row of its page.
    if (selected == count - 1 && count >= 2) {
        if (cursor.page == 0) {
            moveOnPage(p, cursor, 0);
        } else {
            turnTo(p, cursor, 0, 0);
        }
    } else if (cursor.row < ItemListPageRows - 1 && selected < count - 1) {
        moveOnPage(p, cursor, cursor.row + 1);
    } else if (cursor.row == ItemListPageRows - 1 && selected < count - 1 &&
               (cursor.page + 1) * ItemListPageRows <= count - 1) {
        turnTo(p, cursor, cursor.page + 1, 0);
    }
}

}  // namespace

int ListCursor::index() const { return page * ItemListPageRows + row; }

ListCursor openItemList(const Player& p) {
    clearScreen();
    ListCursor cursor;
    redrawItemList(p, cursor);
    return cursor;
}

void drawItemListTitles(const char* firstLine, const char* secondLine) {
    printTextAt(firstLine, 0, 0, Cyan);
    printTextAt(secondLine, 0, 1, Cyan);
    // Drawn after the texts, so the marks replace whatever a key line has in columns 0 and 79.
    for (int row = 0; row <= 1; ++row) {
        printCharAt('|', 0, row, Cyan);
        printCharAt('|', 79, row, Cyan);
    }
    printTextAt(std::string(80, '-'), 0, 2, Cyan);
    printTextAt("Eq.  Qty.  Durab.  Base+  Weight  Name", 0, 3, Cyan);
}

void redrawItemList(const Player& p, const ListCursor& cursor) {
    p.drawItemListPage(cursor.page);
    highlight(p, cursor, true);
}

bool moveListCursor(const Player& p, ListCursor& cursor, int key) {
    switch (key) {
        case '8':
        case keys::Up: moveUp(p, cursor); return true;
        case '2':
        case keys::Down: moveDown(p, cursor); return true;
        case '-':
        case keys::PreviousPage:
            // A list key that cannot move still answers true, so the caller does not take it for
            // an unknown key.
            if (cursor.page > 0) turnTo(p, cursor, cursor.page - 1, 0);
            return true;
        case '+':
        case keys::NextPage:
            // The next page exists if its first index is in the pack: from page 1, index 40 needs
            // at least 41 items.
            if ((cursor.page + 1) * ItemListPageRows <= itemCount(p) - 1) turnTo(p, cursor, cursor.page + 1, 0);
            return true;
        default: return false;
    }
}

void showListNotice(const std::string& text, int column) {
    // Row 24 lies just below the last list row, 23, so the list needs no redraw after the notice.
    blankScreenRow(24);
    printTextAt(text, column, 24, LightCyan);
    waitForSpaceKey();
    blankScreenRow(24);
}

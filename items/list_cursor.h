#pragma once
// The cursor of every paged list of carried items (the inventory and the
// item pickers), and the one-line notice such a list shows on row 24.
//
// A list keeps a page (from 0) and a row on it (0 to 19); the selected item
// is page x 20 + row, shown on screen row 4 + row. Moving redraws the row
// left without and the new row with the highlight; a move to another page
// draws that page with the pager first.

#include <string>

#include "core/player.h"

struct ListCursor {
    int page = 0;
    int row = 0;
    int index() const;
};

// Clears the screen, draws page 0 and highlights its first item; the screen
// then prints its own title rows. The pack must not be empty.
ListCursor openItemList(const Player& p);

// Moves the cursor by one of the list keys and answers true, or answers
// false and does nothing for any other key:
// - '8' or the up arrow: up one item; from the first item to the last;
// - '2' or the down arrow: down one item; from the last item to the first;
// - '-' or page up: the first row of the previous page;
// - '+' or page down: the first row of the next page.
bool moveListCursor(const Player& p, ListCursor& cursor, int key);

// The title rows of a carried-item list: its two key lines in cyan between
// '|' marks at columns 0 and 79, a line of '-' and the column heads.
void drawItemListTitles(const char* firstLine, const char* secondLine);

// Draws the page the cursor is on and highlights the selected row.
void redrawItemList(const Player& p, const ListCursor& cursor);


// Shows the text on row 24 in light cyan from the column, waits for the
// space bar and blanks the row again.
void showListNotice(const std::string& text, int column);

/*
 * Both printing paths end in printTextAt at column 0, which cuts text at the right edge, and the
 * log's history stays untouched.
 */
#include "core/message_rows.h"

#include "core/globals.h"
#include "core/output.h"

void blankScreenRow(int row) { printTextAt(messageLog.blankLine, 0, row, Black); }

void blankScreenRows(int first, int last) {
    for (int row = first; row <= last; ++row) blankScreenRow(row);
}

void blankMessageRows() { blankScreenRows(19, 21); }

void printMessageText(const std::string& text, int row) { printTextAt(text, 0, row, LightCyan); }

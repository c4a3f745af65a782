#pragma once
// Printing outside the message log: blanking whole rows of the screen (the
// three message rows 19-21 or any other) and a line of text at the left edge
// of a row in the message colour. A row is blanked with one print of a blank
// line, rows from the top down; a print in a rage draws its colour, so the
// number and order of the prints count.

#include <string>

// Blanks the whole row in black.
void blankScreenRow(int row);
// Blanks the rows first..last, from the top down.
void blankScreenRows(int first, int last);
// Blanks the three message rows 19-21.
void blankMessageRows();

// Prints text from the left edge of the row in light cyan, the colour of
// the game's messages, without passing through the log.
void printMessageText(const std::string& text, int row);

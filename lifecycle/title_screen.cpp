/*
 * Paints the title picture at fixed screen positions, with the menu inside a doorway and stars
 * outside it. The pieces cover separate cells, so the order in which drawTitleScreen calls them is
 * free. Nothing here clears the screen or reads a key; that is left to the caller.
 */
#include "lifecycle/title_screen.h"

#include <string>

#include "core/output.h"

namespace {

// The doorway: its lintel on row 3, the pillars down to row 19 and the
// threshold on row 18.
constexpr int LeftPillar = 11;
// Both constants are leftmost columns: a pillar is four characters wide, so the left one covers 11
// to 14 and the right one 60 to 63.
constexpr int RightPillar = 60;

void drawHornedFace() {
    // Two spiky shapes with the horned face between them, above the lintel.
    printTextAt("/\\    /\\", 20, 0, LightBlue);
    printTextAt(")\\   /(", 35, 0, LightBlue);
    printTextAt("/\\    /\\", 49, 0, LightBlue);
    printTextAt("/  \\/\\/  \\", 19, 1, LightBlue);
    printTextAt("\\ \\_/ /", 35, 1, LightBlue);
    printTextAt("/  \\/\\/  \\", 48, 1, LightBlue);
    printTextAt("<==========>", 18, 2, LightBlue);
    printTextAt("(  v  )", 35, 2, LightBlue);
    printTextAt("<==========>", 47, 2, LightBlue);
}

void drawDoorway() {
    // The bar is 60 + 2 - 11 = 51 characters, 53 with its brackets, and so runs from column 11 to
    // 63, the outer edges of the pillars.
    printTextAt("[" + std::string(RightPillar + 2 - LeftPillar, '=') + "]", LeftPillar, 3, Brown);
    // These two replace characters of the bar, so they must be printed after it.
    printCharAt('o', 37, 3, LightRed);
    printCharAt('o', 39, 3, LightRed);
    for (int row = 4; row <= 19; ++row) {
        printTextAt("|##|", LeftPillar, row, Brown);
        printTextAt("|##|", RightPillar, row, Brown);
    }
    printTextAt(std::string(RightPillar - LeftPillar - 4, '_'), LeftPillar + 4, 18, Brown);
}

void drawDrops() {
    printCharAt('\'', 35, 5, LightBlue);
    printCharAt('\'', 38, 5, LightBlue);
    printCharAt('.', 36, 6, LightBlue);
    printCharAt(',', 38, 7, LightCyan);
    printCharAt('.', 35, 8, LightBlue);
}

void drawStars() {
    struct Star {
        int row;
        int leftColumn;
        int rightColumn;
        ColourIndex colour;
    };
    const Star stars[] = {
        {2, 8, 66, Green},      {4, 9, 65, LightGreen}, {18, 8, 66, LightCyan},
        {20, 9, 65, Cyan},      {11, 6, 68, Magenta},   {11, 9, 65, LightMagenta},
    };
    for (const Star& star : stars) {
        printCharAt('*', star.leftColumn, star.row, star.colour);
        printCharAt('*', star.rightColumn, star.row, star.colour);
    }
}

void drawIcicles() {
    // Longer near the middle of the threshold, shorter towards the pillars.
    for (int column = LeftPillar + 6; column <= RightPillar - 3; column += 3) {
        // Column 17 is 20 from the middle and gets length 2, column 23 is 14 away and gets 3,
        // column 32 is 5 away and gets 4. The last row, 18 + length, takes the 'v'.
        const int fromMiddle = column > 37 ? column - 37 : 37 - column;
        const int length = fromMiddle < 8 ? 4 : fromMiddle < 16 ? 3 : 2;
        for (int row = 19; row < 19 + length; ++row) printCharAt(row == 18 + length ? 'v' : '|', column, row, LightBlue);
    }
}

void drawMenu() {
    printTextAt("Welcome to the", 21, 9, White);
    printCharAt('S', 36, 9, LightCyan);
    printTextAt("karn Hollows!", 37, 9, White);
    printTextAt("What would you like to do now?", 21, 10, White);
    const char* const entries[] = {"Start a new adventure", "Load a saved game", "Show the hall of fame",
                                   "Show the first timer tutorial", "Quit"};
    for (int entry = 0; entry < 5; ++entry) {
        const int row = 12 + entry;
        printCharAt('(', 17, row, LightCyan);
        // The digits must agree with TitleMenuChoice, which runTitleMenu compares with the key
        // read: entry 0 shows '1'.
        printCharAt(static_cast<char>('1' + entry), 18, row, Cyan);
        printCharAt(')', 19, row, LightCyan);
        printTextAt(entries[entry], 21, row, LightCyan);
    }
}

}  // namespace

void drawTitleScreen() {
    drawHornedFace();
    drawDoorway();
    drawDrops();
    drawStars();
    drawIcicles();
    drawMenu();
}

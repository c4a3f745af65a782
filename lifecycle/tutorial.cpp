/*
 * Shows three pages of advice, one after the other, each held until its own digit is pressed.
 * showTutorial owns the texts and hands each page to showPage, which prints the lines, puts the
 * player's current keys over the default letters, waits and clears. The positions of those keys
 * are fixed by hand, so texts and positions have to be changed together.
 */
#include "lifecycle/tutorial.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/output.h"
#include "core/screen_copy.h"

namespace {

// A bound key printed over the default letter of the text.
struct KeyOver {
    // Index into keyBindings, looked up when the page is shown, so a changed binding appears in
    // the text.
    CommandCode command;
    // Screen position of the default letter, not an index into the string: colour letters take up
    // no column, and the first text line is on row 2.
    int x;
    int y;
};

// One text line from column 0, padded to cover the row: a line starting
// with '@' carries colour letters, any other is light cyan.
void printTutorialLine(const std::string& text, int y, int width) {
    std::string padded = text;
    // The subtraction is unsigned and would wrap round for a text longer than width; the test
    // leaves such a text as it is. The count includes colour letters. An empty line becomes width
    // spaces.
    if (static_cast<int>(padded.size()) < width) padded.append(width - padded.size(), ' ');
    if (!text.empty() && text[0] == '@') {
        printMarkupAt(padded.c_str(), 0, y, 0);
    } else {
        printTextAt(padded, 0, y, LightCyan);
    }
}

// Rows 2 onward; an empty line is a blank row.
void showPage(const char* prompt, int promptX, const std::vector<std::string>& lines, int width, int firstRowWidth,
              std::initializer_list<KeyOver> keysOver, char digit) {
    printTextAt("Tutorial", 35, 0, Cyan);
    printMarkupAt(prompt, promptX, 24, 0);
    // The row is the index plus 2, so 22 lines reach row 23; a 23rd would print over the prompt,
    // which is already on row 24.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const int y = 2 + i;
        // Row 3 holds the second line of the page; firstRowWidth applies only there, and page 1
        // alone asks for a different value, 80 against 79.
        printTutorialLine(lines[i], y, y == 3 ? firstRowWidth : width);
    }
    // Has to come after the lines, which would otherwise put the default letters back.
    for (const KeyOver& key : keysOver) printCharAt(static_cast<char>(keyBindings[key.command]), key.x, key.y, White);
    terminalRefresh();
    // digit has to be the key the prompt names, as the two are passed separately. The pages use
    // '1', '2' and '3' in turn.
    waitForOneOfKeys(std::string(1, digit));
    // The next page does not clear for itself, and the last one, with 20 lines, would not cover
    // rows 22 and 23 of the page before it.
    clearScreen();
}

}  // namespace

void showTutorial(bool fromMenu) {
    const std::vector<std::string> page1 = {
        fromMenu ? "@C  Welcome to the short beginner tutorial of @WSkarn Hollows@C! Here's a few tips"
                 : "@C  This seems to be your first time playing @WSkarn Hollows@C! Here's a few tips",
        "  that will help you get started more quickly and perhaps survive the dungeon.",
        "",
        "@c  First a few words about the commands and UI:",
        "     -You can move using the arrow keys, but a more flexible way is to use the",
        "@C      numpad. To use the numpad keys, your numlock has to be @Won@C.",
        "     -To move fast through empty corridors and rooms, use the 'w' key and then",
        "      choose a direction. You'll then auto-move until you find something.",
        "",
        "@C     -To wait or rest, use the '5' or '@W.@C' key. Resting like this increases the",
        "      speed at which you regenerate health and energy.",
        "     -To quick rest, use the 'w' key like you would when moving fast, but now",
        "@C      choose '5' or '@W.@C' as the direction. This way you rest for 50 turns, or",
        "      stop when you're fully healed, or when something interesting happens.",
        "",
        "     -Most menus have a help bar at the top with a list of available commands.",
        "@C      The unmentioned @Warrow keys@C, @Wenter@C and @Wesc@C work in these menus as well.",
        "     -The equipment screen is a bit special. As items can break in this game,",
        "@C      their @Wdurability@C number is shown next to their name. You can also see if",
        "@C      you could equip a better item over your current one: There's a blue '@B*@C'",
        "      next to upgradeable slots in the equipment screen.",
        "",
    };
    // QuickMove at column 63, row 8 falls on the 'w' of the line with index 6. Rest goes over the
    // '5' on rows 11 and 14; the '.' beside it is fixed text. Moving a line, or rewording it
    // before the letter, calls for new numbers here.
    showPage("@c Read the page, then press '@W1@c' to continue the tutorial. ", 11, page1, 79, 80,
             {{QuickMove, 63, 8}, {QuickMove, 30, 13}, {Rest, 32, 11}, {Rest, 14, 14}}, '1');

    const std::vector<std::string> page2 = {
        "     -All equippable items except throwing weapons have a color-coded status:",
        "@C      They can be either blessed (@Yyellow text@C), uncursed (@Bblue text@C), cursed",
        "@C      (@Rred text@C) or unknown to you (@Igray text@C). The text color appears in the",
        "      inventory and equipment screens. Blessed items are more powerful while",
        "      cursed items are worse than regular items, and they can't be unequipped.",
        "",
        "     -When in doubt, you can use the 'l' key to look and examine things in the",
        "      dungeon. You can also examine items in the inventory screen to see what",
        "@C      they do. The effects of @Wprefixed@C and @Widentified@C items can be obscure.",
        "     -Be sure to use the '?' key to check the full in-game command list later!",
        "",
        "@C     -You can change the default keybindings by editing the @WKeybindings.txt@C",
        "      file to suit your preferences. You can also change there how fast the",
        "      quick move works in-game, in case the default is too fast or slow.",
        "",
        "@cHere's a few more survival tips you should know:",
        "     -You need to keep an eye on your body temperature since the dungeon is",
        "@C      cold and full of hazards. @WClothes@C help you against the environment by",
        "      protecting you passively from the coldness, like armor against damage.",
        "@C      They don't warm you, though, so you'll need to eat @Wwarm food@C items when",
        "@C      your temperature starts dropping too low. Staying at '@YWarm@C' is good.",
        "",
    };
    // Look falls on the 'l' of the line with index 6 and Help on the '?' of the line with index 9.
    showPage("@c Read the page, then press '@W2@c' to continue the tutorial. ", 11, page2, 79, 79,
             {{Look, 38, 8}, {Help, 26, 11}}, '2');

    const std::vector<std::string> page3 = {
        "     -You will want to learn skills to survive the dungeon. Here's how they",
        "      work: First you have to meet the requirements of a skill to learn it.",
        "@C      Then you can learn the skill by spending a @Wskill point@C in the learning",
        "      menu. Next you can either use the skill from the skill usage menu, or",
        "      set it as a quick skill and use the quick skill key.",
        "",
        "@C     -Most strike/shot skills are first @Wprepared@C, and then executed the next",
        "      time you hit something. You can move and explore with a skill prepared.",
        "",
        "     -You may want to plan which skill you're trying to learn next. Use the",
        "@C      '@Wsort by attainability@C' command in the skill learning menu as a guide.",
        "",
        "@C     -The most important basic strategy for survival is ample @Wregeneration@C of",
        "      health. If you want to survive, quick rest after every combat encounter",
        "      until you're fully healed! You need a very good reason not to.",
        "",
        "@C     -If you need more guidance, read the @WManual.txt@C as it contains a lengthier",
        "      explanation of how to play the game. You can also refresh your memory at",
        "      anytime by reading the tutorial again from the main menu.",
        "",
    };
    if (fromMenu) {
        // The column centres the prompt on an 80-column row, colour letters not counted: 50
        // characters start at (80 - 50) / 2 = 15, the 57 of the other wording at 11.
        showPage("@c     Read the page, then press '@W3@c' to return.     ", 15, page3, 80, 80, {}, '3');
    } else {
        showPage("@c     Read the page, then press '@W3@c' to start playing.     ", 11, page3, 80, 80, {}, '3');
    }
}

/*
 * Puts up the title screen and turns key presses into a game to play or the end of the program.
 * The loop ignores keys outside the menu, and its two returns tell the caller whether the game is
 * new or loaded.
 */
#include "lifecycle/title_menu.h"

#include <string>

#include "core/globals.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "lifecycle/character_creation.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/save_game.h"
#include "lifecycle/title_screen.h"
#include "lifecycle/tutorial.h"

bool runTitleMenu() {
    drawTitleScreen();
    for (;;) {
        switch (readKey()) {
            case MenuNewAdventure: createCharacter(); return true;
            case MenuLoadGame:
                if (promptLoadGame()) return false;
                // A load that fails comes back to the menu; drawTitleScreen draws over what is
                // there, so the screen has to be cleared first.
                clearScreen();
                drawTitleScreen();
                break;
            case MenuHallOfFame: showHallOfFame(hallOfFame); break;
            case MenuTutorial: {
                clearScreen();
                // Reading the tutorial here counts as the first run: the
                // folder it creates keeps a later game from showing it again.
                std::string unusedPath;
                int unusedFirstRun = -1;
                buildPostMortemPath(unusedPath, unusedFirstRun);
                showTutorial(true);
                drawTitleScreen();
                break;
            }
            case MenuQuit: fatalQuit();
            default: break;
        }
    }
}

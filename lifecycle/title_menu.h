#pragma once
// The title menu of a normal start.

// The title screen's five entries: keys '1' to '5'.
enum TitleMenuChoice {
    MenuNewAdventure = '1',
    MenuLoadGame = '2',
    MenuHallOfFame = '3',
    MenuTutorial = '4',
    MenuQuit = '5',
};

// Shows the title screen and its menu until a game is ready: true after a
// new character was created, false after a saved game was loaded. Quitting
// ends the program.
bool runTitleMenu();

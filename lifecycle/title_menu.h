#pragma once
// The title menu and character creation.

// The title screen: true after a new character was created, false after a
// saved game was loaded.
bool runTitleMenu();
// Fills the player record for a new game.
void createCharacter();

#pragma once
// Drawing the map and composing the game screen.

// Repaints the remembered cells of a floor after the screen was cleared.
void drawRememberedFloor(int floorIndex);
// Composes the whole game screen: map, monsters, sages, player, status panel
// and message lines.
void refreshGameScreen();

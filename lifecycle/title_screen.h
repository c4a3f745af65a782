#pragma once
// The title picture with the five entries of the title menu.

// Draws over what the screen holds, without clearing it first, so that the
// version text printed at start-up stays on the first title screen.
void drawTitleScreen();

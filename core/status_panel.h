#pragma once
// The separator and the two status lines at the bottom of the game screen.

void drawStatusPanel();

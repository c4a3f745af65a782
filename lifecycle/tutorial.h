#pragma once
// The tutorial pages: three pages of advice for a beginner, shown at the
// first game in a folder and from the title menu.

// Expects a cleared screen and returns with the screen cleared. fromMenu
// chooses the wording of the title menu's entry over that of the first run.
void showTutorial(bool fromMenu);

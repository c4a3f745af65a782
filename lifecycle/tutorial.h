#pragma once
// The tutorial pages.

void showTutorial(bool fromMenu);

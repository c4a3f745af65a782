#pragma once
// The campfires of the abandoned camps: the first burning camp of the
// player's floor burns its fuel down, eats clothes and arrows dropped on it
// and now and then singes a cloth the player wears while standing in it.

struct MessageLog;

void updateCampfires(MessageLog& log);
